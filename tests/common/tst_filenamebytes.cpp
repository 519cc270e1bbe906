/*
 * Checks that a file name read from raw bytes goes back to exactly those bytes through
 * FileNameBytes, whether or not the bytes are valid UTF-8. Each row also fixes how the name is
 * shown, with U+FFFD standing for every byte that cannot be read, and whether holdsRawBytes flags
 * the name.
 */
#include "common/FileNameBytes.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// File names held as text and given back to the system byte for byte, those that are no UTF-8
// too.
class TestFileNameBytes : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
};

void TestFileNameBytes::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // the name as it is shown
    QTest::addColumn<bool>("raw");      // whether it holds bytes that are no UTF-8

    // clang-format off
    QTest::newRow("ASCII") << QByteArray("/tmp/NODELIST.067") << u"/tmp/NODELIST.067"_s << false;
    QTest::newRow("UTF-8") << QByteArray("M\xC3\xBCnchen \xE2\x82\xAC \xF0\x9F\x98\x80") << u"M\u00FCnchen \u20AC \U0001F600"_s << false;
    // The four bytes form one character outside the basic plane, held as a surrogate pair. The row
    // expects no raw bytes, so the pair's second half must not be taken for one.
    QTest::newRow("a pair whose second half looks like a byte") << QByteArray("\xF0\x90\x82\x80") << u"\U00010080"_s << false;
    QTest::newRow("byte 0xFF") << QByteArray("list\xFF.001") << u"list\uFFFD.001"_s << true;
    QTest::newRow("Windows-1252") << QByteArray("M\xFCnchen") << u"M\uFFFDnchen"_s << true;
    // There is one U+FFFD for each byte that cannot be read, not one for each broken sequence, so
    // two bytes here give two.
    QTest::newRow("a sequence cut short") << QByteArray("a\xE2\x82") << u"a\uFFFD\uFFFD"_s << true;
    QTest::newRow("an overlong slash") << QByteArray("a\xC0\xAF") << u"a\uFFFD\uFFFD"_s << true;
    QTest::newRow("a surrogate written in UTF-8") << QByteArray("\xED\xB3\xBF") << u"\uFFFD\uFFFD\uFFFD"_s << true;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s << true;
    QTest::newRow("a raw byte after a pair") << QByteArray("\xF0\x9F\x98\x80\xB3") << u"\U0001F600\uFFFD"_s << true;
    // clang-format on
}

void TestFileNameBytes::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(bool, raw);
    const QString name = FileNameBytes::decode(bytes);
    // encode must give the bytes back even where shown has lost them to U+FFFD.
    QCOMPARE(FileNameBytes::encode(name), bytes);
    QCOMPARE(FileNameBytes::holdsRawBytes(name), raw);
    QCOMPARE(FileNameBytes::shown(name), shown);
    // Only valid UTF-8 decodes to the same text as QString::fromUtf8. The raw rows are checked
    // through encode and shown alone.
    if (!raw)
        QCOMPARE(name, QString::fromUtf8(bytes));
}

VELMORA_TEST_GUILESS_MAIN(TestFileNameBytes)
#include "tst_filenamebytes.moc"
