#include "TestCase.h"
#include "TextCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextCodec : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void validUtf8_data();
    void validUtf8();
    void windows1252KeepsEveryByte();
    void decodeFileDropsTheMark();
    void markInsideTheTextIsACharacter();
};

void TestTextCodec::validUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    // clang-format off
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII, longer than a block") << QByteArray("Zone,1,Europe,Somewhere") << true;
    QTest::newRow("NUL bytes") << QByteArray("a\0b", 3) << true;
    QTest::newRow("two-byte") << QByteArray("Z\xC3\xBCrich") << true;
    QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("Windows-1252 umlaut") << QByteArray("Z\xFCrich") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut short at the end") << QByteArray("abcdefgh\xE2\x82") << false;
    QTest::newRow("bad byte after eight good ones") << QByteArray("abcdefgh\xFF") << false;
    // clang-format on
}

void TestTextCodec::validUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(TextCodec::isValidUtf8(bytes), valid);
    QCOMPARE(TextCodec::detect(bytes), valid ? TextCodec::Encoding::Utf8 : TextCodec::Encoding::Windows1252);
}

void TestTextCodec::windows1252KeepsEveryByte()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString text = TextCodec::decode(all, TextCodec::Encoding::Windows1252);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    // The five bytes the code page leaves undefined keep their own value.
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(text.at(undefined).unicode(), char16_t(undefined));
    QCOMPARE(text.at(0xFC), QChar(0xFC));
    // Distinct bytes give distinct characters, so nothing is lost.
    QSet<QChar> distinct(text.begin(), text.end());
    QCOMPARE(distinct.size(), 256);
}

void TestTextCodec::decodeFileDropsTheMark()
{
    QCOMPARE(TextCodec::decodeFile("\xEF\xBB\xBF"
                                   "abc"),
             u"abc"_s);
    // Not valid UTF-8 as a whole: the mark's bytes are Windows-1252 characters like any other.
    QCOMPARE(TextCodec::decodeFile("\xEF\xBB\xBF"
                                   "\xFC"),
             QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xBC"));
    QCOMPARE(TextCodec::encode(QString::fromUtf8("\xE2\x82\xAC")), QByteArray("\xE2\x82\xAC"));
}

void TestTextCodec::markInsideTheTextIsACharacter()
{
    const QString zeroWidth(QChar(0xFEFF));
    // The bytes of one line in the middle of a file: no byte-order mark there, a character.
    QCOMPARE(TextCodec::decode("\xEF\xBB\xBF;A", TextCodec::Encoding::Utf8), zeroWidth + u";A"_s);
    // Only the file's first mark is dropped.
    QCOMPARE(TextCodec::decodeFile("\xEF\xBB\xBF\xEF\xBB\xBF"
                                   "a=1"),
             zeroWidth + u"a=1"_s);
    // What is written reads back as it was, U+FEFF at its start included.
    for (const QString &text : {zeroWidth + u"a=1"_s, u"a=1"_s, zeroWidth})
        QCOMPARE(TextCodec::decodeFile(TextCodec::encode(text)), text);
    QCOMPARE(TextCodec::encode(u"a=1"_s), QByteArray("a=1"));
}

VELMORA_TEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
