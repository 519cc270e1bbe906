#include "common/modCommonFunctions.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/tree/NodelistLoader.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLineTable : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void noNodelistHoldsOnlyElementZero();
    void decodesPerFile();
    void decodesInTheChosenEncoding_data();
    void decodesInTheChosenEncoding();
    void readsMissingAndUnreadablePathsAsEmpty();
    void agreesWithTheTextFunctions_data();
    void agreesWithTheTextFunctions();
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
    QTest::newRow("empty file") << QByteArray() << QStringList{u""_s, u""_s};
    QTest::newRow("one line, no line end") << QByteArray("Zone,1") << QStringList{u""_s, u"Zone,1"_s};
    QTest::newRow("final line end gives an empty last line") << QByteArray("a\r\n") << QStringList{u""_s, u"a"_s, u""_s};
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringList{u""_s, u"a"_s, u"b"_s};
    QTest::newRow("lone LF") << QByteArray("a\nb") << QStringList{u""_s, u"a"_s, u"b"_s};
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringList{u""_s, u"a"_s, u"b"_s};
    QTest::newRow("LF then CR ends two lines") << QByteArray("a\n\rb") << QStringList{u""_s, u"a"_s, u""_s, u"b"_s};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{u""_s, u"a"_s, u""_s, u"b"_s};
    QTest::newRow("CR as the very last byte") << QByteArray("a\r") << QStringList{u""_s, u"a"_s, u""_s};
    QTest::newRow("empty lines of every kind") << QByteArray("\r\n\n\r") << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s};
    QTest::newRow("lines kept unchanged") << QByteArray("  ; comment  \r\n\tZone , 2 ")
                                          << QStringList{u""_s, u"  ; comment  "_s, u"\tZone , 2 "_s};
    QTest::newRow("NUL bytes come through") << QByteArray("a\0b\nc", 5) << QStringList{u""_s, QString::fromUtf8("a\0b", 3), u"c"_s};
    QTest::newRow("UTF-8 mark is no part of line 1") << QByteArray("\xEF\xBB\xBFZone,1\r\n,1")
                                                     << QStringList{u""_s, u"Zone,1"_s, u",1"_s};
    QTest::newRow("end-of-file mark on a line of its own") << QByteArray("Zone,1\r\n\x1A")
                                                           << QStringList{u""_s, u"Zone,1"_s, u""_s};
    QTest::newRow("end-of-file marks ending the last line") << QByteArray("Zone,1\r\n,2\x1A\x1A")
                                                            << QStringList{u""_s, u"Zone,1"_s, u",2"_s};
    QTest::newRow("end-of-file mark inside the file stays") << QByteArray("a\x1A\r\nb")
                                                            << QStringList{u""_s, u"a\x1A"_s, u"b"_s};
    // Not valid UTF-8 as a whole, so read as Windows-1252: the mark is still no part of line 1.
    QTest::newRow("UTF-8 mark before Windows-1252 text") << QByteArray("\xEF\xBB\xBFZone,1\r\n,1,M\xFCnchen")
                                                         << QStringList{u""_s, u"Zone,1"_s, QString::fromUtf8(",1,M\xC3\xBCnchen")};
    // Two files with marks joined into one: the second mark is a character of its line.
    QTest::newRow("UTF-8 mark inside the file stays") << QByteArray("\xEF\xBB\xBF;A\r\n\xEF\xBB\xBF;B")
                                                      << QStringList{u""_s, u";A"_s, QChar(0xFEFF) + QString(u";B"_s)};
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

void TestLineTable::decodesInTheChosenEncoding_data()
{
    QTest::addColumn<TextCodec::Choice>("choice");
    QTest::addColumn<QString>("sysop"); // line 2, which is not ASCII

    // The same bytes, valid UTF-8 too: the choice wins over what the bytes look like.
    // clang-format off
    QTest::newRow("automatic") << TextCodec::Choice::Automatic << "Пётр";
    QTest::newRow("UTF-8") << TextCodec::Choice::Utf8 << "Пётр";
    QTest::newRow("866") << TextCodec::Choice::Cp866 << "╨Я╤С╤В╤А";
    QTest::newRow("437") << TextCodec::Choice::Cp437 << "╨ƒ╤æ╤é╤Ç";
    QTest::newRow("1252") << TextCodec::Choice::Windows1252 << "ÐŸÑ‘Ñ‚Ñ€";
    // clang-format on
}

void TestLineTable::decodesInTheChosenEncoding()
{
    QFETCH(TextCodec::Choice, choice);
    QFETCH(QString, sysop);
    const QByteArray bytes = "Zone,2\r\n\xD0\x9F\xD1\x91\xD1\x82\xD1\x80";
    const LineTable table = LineTable::fromContent(FileContent::fromBytes(bytes), choice);
    QCOMPARE(table.chosenEncoding(), choice);
    QCOMPARE(table.text(1), u"Zone,2"_s);
    QCOMPARE(table.text(2), sysop);
    QCOMPARE(table.decode(table.bytes(2)), sysop);
    QCOMPARE(table.encodingFor(table.bytes(2)), TextCodec::encodingOf(choice, bytes));
}

void TestLineTable::readsMissingAndUnreadablePathsAsEmpty()
{
    TemporaryFolder dir;
    for (const QString &path : {dir.filePath(u"missing"_s), dir.path(), QString()}) {
        const auto table = readNodelistLines(path);
        QCOMPARE(table->upperBound(), 1);
        QCOMPARE(table->text(1), QString());
    }
    const QString list = dir.write(u"list.txt"_s, "Zone,1\nHost,2");
    QCOMPARE(allLines(*readNodelistLines(list)), (QStringList{u""_s, u"Zone,1"_s, u"Host,2"_s}));
}

// The line table reads a file's bytes in one pass. The program's text functions say what it must
// give: the whole file read as text, every line end turned into CR LF, the text split at CR LF.
// Both decode the file the same way (UTF-8 when it is valid UTF-8, else Windows-1252), so for
// every file they give the same lines, but for a leading byte-order mark in a Windows-1252 file,
// which is never part of a nodelist's line 1 (see linesByTheTextFunctions), and a file of 4 GiB or
// more, where the text functions cannot go and which the line table reads as empty.
void TestLineTable::agreesWithTheTextFunctions_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // clang-format off
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no line end") << QByteArray("Zone,1,Europe");
    QTest::newRow("CR LF") << QByteArray("Zone,1\r\n,2\r\n,3");
    QTest::newRow("lone CR") << QByteArray("Zone,1\r,2\r,3");
    QTest::newRow("lone LF") << QByteArray("Zone,1\n,2\n,3");
    QTest::newRow("LF CR") << QByteArray("Zone,1\n\r,2");
    QTest::newRow("CR CR LF") << QByteArray("Zone,1\r\r\n,2");
    QTest::newRow("LF LF CR CR") << QByteArray("a\n\n\r\rb");
    QTest::newRow("CR LF at the end") << QByteArray("Zone,1\r\n");
    QTest::newRow("CR at the end") << QByteArray("Zone,1\r");
    QTest::newRow("LF at the end") << QByteArray("Zone,1\n");
    QTest::newRow("CR LF split over the end: CR alone") << QByteArray("\r");
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n\r");
    QTest::newRow("every mix") << QByteArray("1\r\n2\n3\r4\n\r5\r\r6\n\n7\r\n\r\n");
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\0\n\0", 7);
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBFZone,1\r\n,2");
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("byte-order mark and a line end") << QByteArray("\xEF\xBB\xBF\r\n");
    QTest::newRow("byte-order mark inside the file") << QByteArray("\xEF\xBB\xBF;A\r\n\xEF\xBB\xBF;B");
    QTest::newRow("byte-order mark in a Windows-1252 file") << QByteArray("\xEF\xBB\xBFM\xFCnchen\r\n,1");
    QTest::newRow("UTF-8 lines") << QByteArray("Zone,2,M\xC3\xBCnchen\r,3,\xE2\x82\xAC\n");
    QTest::newRow("end-of-file mark") << QByteArray("Zone,1\r\n,2\r\n\x1A");
    QTest::newRow("end-of-file marks inside and at the end") << QByteArray("\x1A\r\n,2\x1A\x1A");
    QTest::newRow("Windows-1252 lines") << QByteArray("Zone,2,M\xFCnchen\n,3,\x80\r\n\x81\x8D");
    QTest::newRow("cut UTF-8 at the end") << QByteArray("Zone,2\r\n\xE2\x82");
    // clang-format on
}

void TestLineTable::agreesWithTheTextFunctions()
{
    using namespace modCommonFunctions;
    QFETCH(QByteArray, bytes);
    TemporaryFolder dir;
    const QString path = dir.write(u"NODELIST.001"_s, bytes);

    QCOMPARE(ReadWholeFile(path), TextCodec::decodeFile(bytes)); // the file read as the text functions read it
    const TextTable expected = linesByTheTextFunctions(bytes);
    QCOMPARE(allLines(*readNodelistLines(path)), expected);
    QCOMPARE(allLines(LineTable::fromFileBytes(bytes)), expected);
}

VELMORA_TEST_GUILESS_MAIN(TestLineTable)
#include "tst_linetable.moc"
