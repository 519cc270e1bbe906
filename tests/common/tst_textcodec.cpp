/*
 * Checks TextCodec: UTF-8 validation and the automatic choice between UTF-8 and Windows-1252, and
 * decoding of the single-byte code pages 1252, 437 and 866. It also covers how decodeFile and
 * encode treat a leading byte-order mark, how a choice and its name map to an encoding, and the
 * readsAsRussianIn866 guess. For that last check, the input bytes are made at run time with the
 * system's iconv from text written as Unicode.
 */
#include "common/TextCodec.h"
#include "tests/support/TestCase.h"

#include <QSet>
#include <QTest>

#include <iconv.h>

#include <optional>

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
    void dosCodePages_data();
    void dosCodePages();
    void everyByteOfACodePageIsACharacterOfItsOwn_data();
    void everyByteOfACodePageIsACharacterOfItsOwn();
    void choices_data();
    void choices();
    void choiceNames_data();
    void choiceNames();
    void russianIn866_data();
    void russianIn866();
};

namespace {

// `text` in the code page iconv names `codePage`; empty when iconv cannot write it so.
QByteArray encodedIn(const char *codePage, const QString &text)
{
    const iconv_t converter = iconv_open(codePage, "UTF-8");
    if (converter == iconv_t(-1))
        return {};
    QByteArray in = text.toUtf8();
    // Four output bytes per input byte leave room to spare. The single-byte code pages and UTF-8
    // itself never take more bytes than the UTF-8 input.
    QByteArray out(in.size() * 4, Qt::Uninitialized);
    char *from = in.data();
    char *to = out.data();
    size_t fromLeft = size_t(in.size());
    size_t toLeft = size_t(out.size());
    // iconv returns (size_t)-1 when it fails, for instance on a character the target code page
    // lacks, and the function then returns an empty array.
    const bool converted = iconv(converter, &from, &fromLeft, &to, &toLeft) != size_t(-1);
    iconv_close(converter);
    // toLeft is what stayed unused at the end of the buffer, so this keeps only the bytes written.
    return converted ? out.first(out.size() - qsizetype(toLeft)) : QByteArray();
}

} // namespace

void TestTextCodec::validUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    // clang-format off
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII, longer than a block") << QByteArray("Zone,1,Europe,Somewhere") << true;
    // NUL is valid UTF-8, and the explicit length keeps it and the byte after it in the array.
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
    // The fault comes after eight plain bytes, so the check must look at every byte up to the end.
    QTest::newRow("cut short at the end") << QByteArray("abcdefgh\xE2\x82") << false;
    QTest::newRow("bad byte after eight good ones") << QByteArray("abcdefgh\xFF") << false;
    // clang-format on
}

void TestTextCodec::validUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(TextCodec::isValidUtf8(bytes), valid);
    // detect gives UTF-8 exactly for the valid rows, the empty one included, and Windows-1252 for
    // every other row.
    QCOMPARE(TextCodec::detect(bytes), valid ? TextCodec::Encoding::Utf8 : TextCodec::Encoding::Windows1252);
}

void TestTextCodec::windows1252KeepsEveryByte()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString text = TextCodec::decode(all, TextCodec::Encoding::Windows1252);
    QCOMPARE(text.size(), 256);
    // 0x80 and 0x9F are among the bytes Windows-1252 maps outside Latin-1, here to U+20AC and
    // U+0178.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    // The five bytes the code page leaves undefined keep their own value.
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(text.at(undefined).unicode(), char16_t(undefined));
    // Above 0x9F the code page matches Latin-1, so 0xFC keeps its value.
    QCOMPARE(text.at(0xFC), QChar(0xFC));
    // Distinct bytes give distinct characters, so nothing is lost.
    QSet<QChar> distinct(text.begin(), text.end());
    QCOMPARE(distinct.size(), 256);
}

void TestTextCodec::decodeFileDropsTheMark()
{
    // A leading mark is dropped when the whole file is valid UTF-8.
    QCOMPARE(TextCodec::decodeFile("\xEF\xBB\xBF"
                                   "abc"),
             u"abc"_s);
    // Not valid UTF-8 as a whole: the mark's bytes are Windows-1252 characters like any other.
    QCOMPARE(TextCodec::decodeFile("\xEF\xBB\xBF"
                                   "\xFC"),
             QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xBC"));
    // encode writes UTF-8, and for this text nothing goes before it.
    QCOMPARE(TextCodec::encode(QString::fromUtf8("\xE2\x82\xAC")), QByteArray("\xE2\x82\xAC"));
}

void TestTextCodec::markInsideTheTextIsACharacter()
{
    // U+FEFF is the character that the mark's three bytes decode to.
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
    // The round trips above need encode to put a mark before a text that starts with U+FEFF, for
    // decodeFile to drop. A text without one, as here, is written with no mark.
    QCOMPARE(TextCodec::encode(u"a=1"_s), QByteArray("a=1"));
}

void TestTextCodec::dosCodePages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextCodec::Encoding>("encoding");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("437: box drawing") << QByteArray("\xC9\xCD\xBB\xBA\xC8\xCD\xBC") << TextCodec::Encoding::Cp437 << "╔═╗║╚═╝";
    QTest::newRow("437: shades and blocks") << QByteArray("\xB0\xB1\xB2\xDB") << TextCodec::Encoding::Cp437 << "░▒▓█";
    QTest::newRow("437: Latin letters") << QByteArray("M\x81nchen, Stra\xE1" "e, \x9Clan") << TextCodec::Encoding::Cp437 << "München, Straße, £lan";
    QTest::newRow("437: Greek and mathematics") << QByteArray("\xE0\xE3\xF1\xF8\xFB") << TextCodec::Encoding::Cp437 << "απ±°√";
    // In 437 even 0xFF decodes to a character of its own, U+00A0.
    QTest::newRow("437: the last byte") << QByteArray("\xFF") << TextCodec::Encoding::Cp437 << "\u00A0";
    QTest::newRow("866: Cyrillic name") << QByteArray("\x88\xA2\xA0\xAD_\x8F\xA5\xE2\xE0\xAE\xA2") << TextCodec::Encoding::Cp866 << "Иван_Петров";
    QTest::newRow("866: yo in both cases") << QByteArray("\xF0\xA6\xA8\xAA\xAE\xA2, \x8F\xF1\xE2\xE0") << TextCodec::Encoding::Cp866 << "Ёжиков, Пётр";
    // 866 keeps 437's box-drawing bytes, so the same bytes give the same frame.
    QTest::newRow("866: box drawing as in 437") << QByteArray("\xC9\xCD\xBB") << TextCodec::Encoding::Cp866 << "╔═╗";
    QTest::newRow("866: numero sign") << QByteArray("\xFC" "5") << TextCodec::Encoding::Cp866 << "№5";
    // Bytes below 0x80 keep their values in the DOS code pages, control bytes included.
    QTest::newRow("ASCII and control bytes stay") << QByteArray("a\x01\x7F", 3) << TextCodec::Encoding::Cp437 << u"a\x01\x7F"_s;
    // The literals' length of two keeps the NUL in both the bytes and the expected text.
    QTest::newRow("NUL stays") << QByteArray("\0z", 2) << TextCodec::Encoding::Cp866 << u"\0z"_s;
    // clang-format on
}

void TestTextCodec::dosCodePages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextCodec::Encoding, encoding);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decode(bytes, encoding), text);
}

void TestTextCodec::everyByteOfACodePageIsACharacterOfItsOwn_data()
{
    QTest::addColumn<TextCodec::Encoding>("encoding");
    QTest::newRow("437") << TextCodec::Encoding::Cp437;
    QTest::newRow("866") << TextCodec::Encoding::Cp866;
}

void TestTextCodec::everyByteOfACodePageIsACharacterOfItsOwn()
{
    QFETCH(TextCodec::Encoding, encoding);
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString text = TextCodec::decode(all, encoding);
    QCOMPARE(text.size(), 256);
    // 256 distinct characters mean that no two bytes decode alike.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    // The upper half is read, not kept as it is: bytes that keep their value are at most a few.
    int kept = 0;
    for (int byte = 0x80; byte < 0x100; ++byte)
        kept += text.at(byte).unicode() == byte;
    // A decoder that passed the upper half through as Latin-1 would keep all 128 bytes and fail
    // here. The count goes into the failure message.
    QVERIFY2(kept < 8, qPrintable(QString::number(kept)));
}

void TestTextCodec::choices_data()
{
    QTest::addColumn<TextCodec::Choice>("choice");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextCodec::Encoding>("encoding");

    // clang-format off
    QTest::newRow("automatic, UTF-8") << TextCodec::Choice::Automatic << QByteArray("Z\xC3\xBCrich") << TextCodec::Encoding::Utf8;
    QTest::newRow("automatic, other bytes") << TextCodec::Choice::Automatic << QByteArray("Z\xFCrich") << TextCodec::Encoding::Windows1252;
    QTest::newRow("437 over valid UTF-8") << TextCodec::Choice::Cp437 << QByteArray("Z\xC3\xBCrich") << TextCodec::Encoding::Cp437;
    QTest::newRow("866") << TextCodec::Choice::Cp866 << QByteArray("\x88") << TextCodec::Encoding::Cp866;
    QTest::newRow("1252 over valid UTF-8") << TextCodec::Choice::Windows1252 << QByteArray("Z\xC3\xBCrich") << TextCodec::Encoding::Windows1252;
    QTest::newRow("UTF-8 over other bytes") << TextCodec::Choice::Utf8 << QByteArray("Z\xFCrich") << TextCodec::Encoding::Utf8;
    // clang-format on
}

void TestTextCodec::choices()
{
    QFETCH(TextCodec::Choice, choice);
    QFETCH(QByteArray, bytes);
    QFETCH(TextCodec::Encoding, encoding);
    QCOMPARE(TextCodec::encodingOf(choice, bytes), encoding);
}

void TestTextCodec::choiceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<TextCodec::Choice>>("choice");

    // clang-format off
    QTest::newRow("437") << "437" << std::optional(TextCodec::Choice::Cp437);
    QTest::newRow("866") << "866" << std::optional(TextCodec::Choice::Cp866);
    QTest::newRow("1252") << "1252" << std::optional(TextCodec::Choice::Windows1252);
    QTest::newRow("utf-8") << "utf-8" << std::optional(TextCodec::Choice::Utf8);
    QTest::newRow("UTF-8, any case") << "UTF-8" << std::optional(TextCodec::Choice::Utf8);
    QTest::newRow("Utf-8, any case") << "Utf-8" << std::optional(TextCodec::Choice::Utf8);
    QTest::newRow("empty") << "" << std::optional<TextCodec::Choice>();
    // Automatic has no name: neither the empty name nor "automatic" gives a choice.
    QTest::newRow("automatic has no name") << "automatic" << std::optional<TextCodec::Choice>();
    QTest::newRow("a code page's other name") << "cp866" << std::optional<TextCodec::Choice>();
    QTest::newRow("utf8 without the dash") << "utf8" << std::optional<TextCodec::Choice>();
    QTest::newRow("a blank around") << " 866" << std::optional<TextCodec::Choice>();
    QTest::newRow("a digit more") << "8666" << std::optional<TextCodec::Choice>();
    // clang-format on
}

void TestTextCodec::choiceNames()
{
    QFETCH(QString, name);
    QFETCH(std::optional<TextCodec::Choice>, choice);
    QCOMPARE(TextCodec::choiceNamed(name), choice);
    // Every name reads back as the choice it names.
    if (choice)
        QCOMPARE(TextCodec::choiceNamed(TextCodec::nameOf(*choice)), choice);
}

void TestTextCodec::russianIn866_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<bool>("russian");

    // The text mixes Russian names and a town with ASCII fields and CR LF line ends. Each row
    // encodes it into the code page named beside it.
    const QString names
        = u"Boss,2:5020/100\r\n,1,\u0421\u0442\u0430\u043D\u0446\u0438\u044F_\u0401\u043B\u043A\u0430,"
          "\u041C\u043E\u0441\u043A\u0432\u0430,\u041F\u0451\u0442\u0440_\u0401\u0436\u0438\u043A\u043E\u0432,"
          "-Unpublished-,300\r\n"_s;
    // clang-format off
    QTest::newRow("Russian names and towns in 866") << names << QByteArray("CP866") << true;
    // Repeating one word still counts.
    QTest::newRow("one town again and again in 866") << u"Москва,Москва,Москва,Москва,Москва"_s << QByteArray("CP866") << true;
    // A box-drawing banner in front does not spoil the result, though box drawing alone does not
    // count.
    QTest::newRow("Russian with a banner of box drawing") << u"╔══════════════════════╗\r\n║ Поинтлист сети ║\r\n╚══════════════════════╝\r\n"_s + names << QByteArray("CP866") << true;
    // A word or two among ASCII lines is not enough.
    QTest::newRow("a word or two of Russian, between lines of text") << u";A the list of points\r\n,1,Иван,Town,Joe,-Unpublished-,300\r\n"_s << QByteArray("CP866") << false;
    // The same names in other encodings that hold Cyrillic must not pass as 866.
    QTest::newRow("Russian in UTF-8") << names << QByteArray("UTF-8") << false;
    QTest::newRow("Russian in Windows-1251") << names << QByteArray("CP1251") << false;
    QTest::newRow("Russian in KOI8-R") << names << QByteArray("KOI8-R") << false;
    // Cyrillic letters set inside Latin words do not count.
    QTest::newRow("Cyrillic inside Latin words") << u"ABCМоскваDEF,abcПетровxyz,Ивановq"_s << QByteArray("CP866") << false;
    // Western text in 437 or 1252 also has upper bytes, and it must not be taken for Russian in
    // 866.
    QTest::newRow("German and French names in 437") << u"Müller,Zürich,Gödel,Straße,François,Québec,Françoise_Lefèvre,Bäckerei_Köln"_s << QByteArray("CP437") << false;
    QTest::newRow("Spanish names in 437") << u"José_García_Pérez,Río,Ñuñoa,Acción,Málaga,Córdoba,Cádiz,Núñez,çà"_s << QByteArray("CP437") << false;
    QTest::newRow("accented names in 1252") << u"Müller,São_Paulo,João,Malmö,Århus,Ørsted,Björn,Señor_Muñoz,Québec,à_la"_s << QByteArray("CP1252") << false;
    QTest::newRow("quotes, dashes and signs of 1252") << u";A Copyright © 2009 – FidoNet’s list “for all”… ® • 25°C\u00A0x\u00A0y"_s << QByteArray("CP1252") << false;
    // These bytes are the same in 437 and 866, so they say nothing about the code page.
    QTest::newRow("box drawing alone") << u"╔═══╗\r\n║ ░▒▓ ║\r\n╚═══╝"_s << QByteArray("CP866") << false;
    // ASCII has no upper bytes at all and gives false.
    QTest::newRow("ASCII") << u"Zone,2,Europe,Moscow,Ivan_Petrov,-Unpublished-,300"_s << QByteArray("CP866") << false;
    // clang-format on
}

// A list of Russia written in 866 reads as such by itself; lists in 437, 1252 and the other
// Russian code pages do not.
void TestTextCodec::russianIn866()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codePage);
    QFETCH(bool, russian);
    // codePage is handed to iconv as its name for the code page.
    const QByteArray bytes = encodedIn(codePage.constData(), text);
    // An empty result means iconv could not convert the text, so the row fails instead of testing
    // empty input.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(TextCodec::readsAsRussianIn866(bytes), russian);
}

VELMORA_TEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
