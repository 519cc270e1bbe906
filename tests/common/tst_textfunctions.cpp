/*
 * Table-driven checks of the text helpers. They cover ReplaceText with its count and its
 * repeat-until-none-left mode, SplitToTable filling a table from index 1, and NormalizeLineEnds to
 * CR LF. They also cover GetSwitchValue reading a switch from a command line, wholeCommandLine
 * joining arguments, and the blank trimmers. The wholeCommandLine test also calls setCommandLine,
 * so commandLine() must return the same text as the joining function.
 */
#include "common/modCommonFunctions.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

class TestTextFunctions : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void replaceText_data();
    void replaceText();
    void splitToTable_data();
    void splitToTable();
    void normalizeLineEnds_data();
    void normalizeLineEnds();
    void getSwitchValue_data();
    void getSwitchValue();
    void wholeCommandLine_data();
    void wholeCommandLine();
    void trimBlanksKeepsTabs();
};

void TestTextFunctions::replaceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("most");
    QTest::addColumn<bool>("untilNoneLeft");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("underscores become blanks") << "Big_Board_BBS" << "_" << " " << 0 << false << "Big Board BBS";
    // An empty search text leaves the text unchanged.
    QTest::newRow("empty search text") << "abc" << "" << "x" << 0 << false << "abc";
    QTest::newRow("replacement equals search") << "a_b" << "_" << "_" << 0 << false << "a_b";
    QTest::newRow("search text absent") << "abc" << "x" << "y" << 0 << false << "abc";
    QTest::newRow("case-sensitive") << "Abc abc" << "abc" << "X" << 0 << false << "Abc X";
    QTest::newRow("at most two") << "a,a,a,a" << "a" << "b" << 2 << false << "b,b,a,a";
    // A count of zero or below replaces every occurrence, so -5 replaces all three.
    QTest::newRow("count below one means all") << "aaa" << "a" << "b" << -5 << false << "bbb";
    // Scanning goes on after each inserted text, so every & is doubled once and two become four.
    QTest::newRow("no rescan of inserted text") << "&&" << "&" << "&&" << 0 << false << "&&&&";
    // Occurrences are taken left to right without overlap. The first two letters become b and the
    // third is left, giving "ba".
    QTest::newRow("occurrences do not overlap") << "aaa" << "aa" << "b" << 0 << false << "ba";
    // Five blanks become three in the first pass, two in the second and one in the third, after
    // which no pair is left.
    QTest::newRow("runs of blanks collapse") << "a     b  c" << "  " << " " << 0 << true << "a b c";
    QTest::newRow("one pass without repeat") << "a     b" << "  " << " " << 0 << false << "a   b";
    // Each pass can make a new occurrence where the replacement meets what stands before it:
    // "aab" gives "aba" and then "baa" (every pass keeps the number of each letter).
    QTest::newRow("repeats while a pass changes the text") << "aab" << "ab" << "ba" << 0 << true << "baa";
    QTest::newRow("one pass for each step") << "aaaab" << "ab" << "ba" << 0 << true << "baaaa";
    QTest::newRow("longer replacement, until none left") << "aab" << "ab" << "bbb" << 0 << true << "bbbbb";
    // The count of 1 is ignored here, and every run collapses.
    QTest::newRow("count not used with until none left") << "a  b  c" << "  " << " " << 1 << true << "a b c";
    // A replacement that holds the search text would grow for ever: a single pass instead.
    QTest::newRow("replacement contains search") << "xax" << "a" << "aa" << 0 << true << "xaax";
    // Here every pass makes one new occurrence: the passes stop before the text passes twice the
    // length the first pass left (5).
    QTest::newRow("growth without end stops at the bound") << "aab" << "ab" << "bbaa" << 0 << true << "bbabbaaaa";
    // clang-format on
}

void TestTextFunctions::replaceText()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(int, most);
    QFETCH(bool, untilNoneLeft);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceText(text, search, replacement, most, untilNoneLeft), expected);
}

void TestTextFunctions::splitToTable_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QStringList>("expected"); // element 0 included

    // clang-format off
    QTest::newRow("empty text, minimum 0") << "," << "" << 0 << 0 << QStringList{u""_s, u""_s};
    // A minimum of 8 pads to parts 1 to 8, which makes nine elements with element 0.
    QTest::newRow("empty text, minimum 8") << "," << "" << 0 << 8 << QStringList(9, QString());
    QTest::newRow("three parts padded to 8")
        << "," << "a,b,c" << 0 << 8 << QStringList{u""_s, u"a"_s, u"b"_s, u"c"_s, u""_s, u""_s, u""_s, u""_s, u""_s};
    // The minimum only pads; when there are more parts, all of them are kept.
    QTest::newRow("ten parts beyond the minimum") << "," << "1,2,3,4,5,6,7,8,9,10" << 0 << 8
                                                  << QStringList{u""_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
    QTest::newRow("trailing delimiter gives an empty last part") << "," << "a," << 0 << 0 << QStringList{u""_s, u"a"_s, u""_s};
    QTest::newRow("leading delimiter gives an empty part 1") << "," << ",a" << 0 << 0 << QStringList{u""_s, u""_s, u"a"_s};
    // With a limit of 2, splitting stops after the first part, and the second part holds the rest,
    // delimiters included.
    QTest::newRow("limit keeps the rest whole") << "," << "a,b,c,d" << 2 << 0 << QStringList{u""_s, u"a"_s, u"b,c,d"_s};
    // The limit caps the parts and does not pad; here the minimum pads "2" out to two parts.
    QTest::newRow("limit and minimum") << ":" << "2" << 2 << 2 << QStringList{u""_s, u"2"_s, u""_s};
    // The delimiter can be longer than one character, and the trailing CR LF leaves an empty last
    // part.
    QTest::newRow("multi-character delimiter") << "\r\n" << "a\r\nb\r\n" << 0 << 0 << QStringList{u""_s, u"a"_s, u"b"_s, u""_s};
    // An empty delimiter splits nothing.
    QTest::newRow("empty delimiter gives the whole text") << "" << "a,b" << 0 << 0 << QStringList{u""_s, u"a,b"_s};
    QTest::newRow("no delimiter in text") << "," << "abc" << 0 << 0 << QStringList{u""_s, u"abc"_s};
    // clang-format on
}

void TestTextFunctions::splitToTable()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(int, minimum);
    QFETCH(QStringList, expected);

    // The table starts with a stale element, so the test shows that SplitToTable replaces the
    // contents rather than adding to them.
    TextTable table{u"stale"_s};
    // Every row expects a true result.
    QVERIFY(SplitToTable(delimiter, text, table, limit, minimum));
    QCOMPARE(table, expected);
}

void TestTextFunctions::normalizeLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("no line ends") << "abc" << "abc";
    QTest::newRow("CR LF stays") << "a\r\nb" << "a\r\nb";
    QTest::newRow("lone LF") << "a\nb" << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb" << "a\r\nb";
    // LF then CR is two line ends, each made CR LF, not one reversed pair.
    QTest::newRow("LF then CR ends two lines") << "a\n\rb" << "a\r\n\r\nb";
    // A lone CR followed by CR LF gives two line ends.
    QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\r\n\r\nb";
    QTest::newRow("mixed") << "1\r\n2\n3\r4\r\n" << "1\r\n2\r\n3\r\n4\r\n";
    // clang-format on
}

void TestTextFunctions::normalizeLineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(NormalizeLineEnds(text), expected);
}

void TestTextFunctions::getSwitchValue_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("firstWordOnly");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("switch alone") << "/VER" << "/VER" << false << "1";
    QTest::newRow("any case") << "/ver" << "/VER" << false << "1";
    // The name matches with or without its leading slash, in any case.
    QTest::newRow("name without slash") << "/VER" << "VER" << false << "1";
    // The whole word must match, so /VERBOSE is not /VER.
    QTest::newRow("absent") << "/VERBOSE" << "/VER" << false << "";
    QTest::newRow("empty command line") << "" << "/VER" << false << "";
    QTest::newRow("after a path") << "C:/Nodes/NODELIST.123 /VERSION" << "/VERSION" << false << "1";
    // A bare word matches the name when no slash comes before it on the line.
    QTest::newRow("bare word before any slash") << "ver" << "/VER" << false << "1";
    // A path whose last part equals the name is not taken for the switch.
    QTest::newRow("path is not a switch") << "/home/nodes/ver" << "/VER" << false << "";
    QTest::newRow("value") << "/NAME=value" << "/NAME" << false << "value";
    // An empty value after = still counts as present and gives "1".
    QTest::newRow("empty value") << "/NAME=" << "/NAME" << false << "1";
    QTest::newRow("words after the switch are dropped") << "/NAME more words" << "/NAME" << false << "1";
    // A value is read only from an = right after the name; an = in a later word is not used.
    QTest::newRow("blank before the equals sign") << "/NAME x=y" << "/NAME" << false << "1";
    QTest::newRow("quoted value") << "/NAME=\"a b\" rest" << "/NAME" << false << "a b";
    // Without a closing quote, the value runs to the end.
    QTest::newRow("opening quote only") << "/NAME=\"a b" << "/NAME" << false << "a b";
    // With firstWordOnly, the value stops at the first blank.
    QTest::newRow("first word only") << "/NAME=a b c" << "/NAME" << true << "a";
    QTest::newRow("second of two switches") << "/A=1 /B=2" << "/B" << false << "2";
    // clang-format on
}

void TestTextFunctions::getSwitchValue()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, name);
    QFETCH(bool, firstWordOnly);
    QFETCH(QString, expected);
    QCOMPARE(GetSwitchValue(name, firstWordOnly, commandLine), expected);
}

void TestTextFunctions::wholeCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("joined by single blanks") << QStringList{u"a"_s, u"b"_s} << "a b";
    // The arguments are joined with one blank and the result is trimmed: " a " and "b  " give " a
    // b  ", then "a  b".
    QTest::newRow("trimmed") << QStringList{u" a "_s, u"b  "_s} << "a  b";
    QTest::newRow("enclosing quotes dropped") << QStringList{u"\"/my nodes/NODELIST.001\""_s} << "/my nodes/NODELIST.001";
    // The line starts and ends with a quote, yet no quote is dropped here.
    QTest::newRow("inner quotes kept") << QStringList{u"\"a\""_s, u"\"b\""_s} << "\"a\" \"b\"";
    // A single quote character is not an enclosing pair, so it stays.
    QTest::newRow("lone quote kept") << QStringList{u"\""_s} << "\"";
    // clang-format on
}

void TestTextFunctions::wholeCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(modCommonFunctions::wholeCommandLine(arguments), expected);
    setCommandLine(arguments);
    QCOMPARE(modCommonFunctions::commandLine(), expected);
}

void TestTextFunctions::trimBlanksKeepsTabs()
{
    // Only spaces are trimmed; tabs at the ends stay.
    QCOMPARE(trimBlanks(u"  \ta b\t  "_s), u"\ta b\t"_s);
    // The byte-view overload trims the same way.
    QCOMPARE(trimBlanks(QByteArrayView("  x  ")), QByteArrayView("x"));
    QCOMPARE(trimLeadingBlanks(u"  x  "_s), u"x  "_s);
    QCOMPARE(trimTrailingBlanks(u"  x  "_s), u"  x"_s);
    // A text of blanks only trims to an empty string.
    QCOMPARE(trimBlanks(u"    "_s), QString());
}

VELMORA_TEST_GUILESS_MAIN(TestTextFunctions)
#include "tst_textfunctions.moc"
