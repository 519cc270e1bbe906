#include "LineTable.h"
#include "NodelistLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLineTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void noNodelistHoldsOnlyElementZero();
    void decodesPerFile();
    void readsMissingAndUnreadablePathsAsEmpty();
};

namespace {
QStringList allLines(const LineTable &table)
{
    QStringList lines;
    for (qsizetype k = 0; k <= table.upperBound(); ++k)
        lines.append(table.text(k));
    return lines;
}
} // namespace

void TestLineTable::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // element 0 included

    // clang-format off
    QTest::newRow("empty file") << QByteArray() << QStringList{"", ""};
    QTest::newRow("one line, no line end") << QByteArray("Zone,1") << QStringList{"", "Zone,1"};
    QTest::newRow("final line end gives an empty last line") << QByteArray("a\r\n") << QStringList{"", "a", ""};
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{"", "a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb") << QStringList{"", "a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringList{"", "a", "b"};
    QTest::newRow("LF then CR ends two lines") << QByteArray("a\n\rb") << QStringList{"", "a", "", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"", "a", "", "b"};
    QTest::newRow("CR as the very last byte") << QByteArray("a\r") << QStringList{"", "a", ""};
    QTest::newRow("empty lines of every kind") << QByteArray("\r\n\n\r") << QStringList{"", "", "", "", ""};
    QTest::newRow("lines kept unchanged") << QByteArray("  ; comment  \r\n\tZone , 2 ")
                                          << QStringList{"", "  ; comment  ", "\tZone , 2 "};
    QTest::newRow("NUL bytes come through") << QByteArray("a\0b\nc", 5) << QStringList{"", QString::fromUtf8("a\0b", 3), "c"};
    QTest::newRow("UTF-8 mark is no part of line 1") << QByteArray("\xEF\xBB\xBFZone,1\r\n,1")
                                                     << QStringList{"", "Zone,1", ",1"};
    // Not valid UTF-8 as a whole, so read as Windows-1252: the mark is still no part of line 1.
    QTest::newRow("UTF-8 mark before Windows-1252 text") << QByteArray("\xEF\xBB\xBFZone,1\r\n,1,M\xFCnchen")
                                                         << QStringList{"", "Zone,1", QString::fromUtf8(",1,M\xC3\xBCnchen")};
    // Two files with marks joined into one: the second mark is a character of its line.
    QTest::newRow("UTF-8 mark inside the file stays") << QByteArray("\xEF\xBB\xBF;A\r\n\xEF\xBB\xBF;B")
                                                      << QStringList{"", ";A", QChar(0xFEFF) + QString(";B")};
    // clang-format on
}

void TestLineTable::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const LineTable table = LineTable::fromFileBytes(bytes);
    QCOMPARE(table.upperBound(), expected.size() - 1);
    QCOMPARE(allLines(table), expected);
    QCOMPARE(table.text(-1), QString());
    QCOMPARE(table.text(table.upperBound() + 1), QString());
}

void TestLineTable::noNodelistHoldsOnlyElementZero()
{
    const LineTable table;
    QCOMPARE(table.upperBound(), 0);
    QCOMPARE(table.text(0), QString());
}

void TestLineTable::decodesPerFile()
{
    // One byte that is not UTF-8 makes the whole file Windows-1252, every line of it.
    const LineTable ansi = LineTable::fromFileBytes("J\xFCrgen\r\n\xC3\xBC");
    QCOMPARE(ansi.encoding(), TextCodec::Encoding::Windows1252);
    QCOMPARE(ansi.text(1), QString::fromUtf8("J\xC3\xBCrgen"));
    QCOMPARE(ansi.text(2), QString::fromUtf8("\xC3\x83\xC2\xBC"));

    const LineTable utf8 = LineTable::fromFileBytes("J\xC3\xBCrgen\r\n\xE2\x82\xAC");
    QCOMPARE(utf8.encoding(), TextCodec::Encoding::Utf8);
    QCOMPARE(utf8.text(1), QString::fromUtf8("J\xC3\xBCrgen"));
    QCOMPARE(utf8.text(2), QString::fromUtf8("\xE2\x82\xAC"));
}

void TestLineTable::readsMissingAndUnreadablePathsAsEmpty()
{
    QTemporaryDir dir;
    for (const QString &path : {dir.filePath(QStringLiteral("missing")), dir.path(), QString()}) {
        const auto table = readNodelistLines(path);
        QCOMPARE(table->upperBound(), 1);
        QCOMPARE(table->text(1), QString());
    }
    QFile file(dir.filePath(QStringLiteral("list.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Zone,1\nHost,2");
    file.close();
    QCOMPARE(allLines(*readNodelistLines(file.fileName())), (QStringList{"", "Zone,1", "Host,2"}));
}

QTEST_GUILESS_MAIN(TestLineTable)
#include "tst_linetable.moc"
