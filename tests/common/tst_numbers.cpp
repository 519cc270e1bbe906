/*
 * Table-driven checks of the shared number helpers. LeadingNumber reads a number from the start of
 * a text, and roundToInt32 rounds a double half to even into a 32-bit integer or gives nothing.
 * NumberAtSpace combines the two around the first blank, and properCase is checked as well.
 * LeadingNumber runs each row twice, on the QString and on its UTF-8 bytes, so both overloads must
 * agree.
 */
#include "common/modCommonFunctions.h"
#include "tests/support/TestCase.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

// The number readers that the details and the search share.
class TestNumbers : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data();
    void leadingNumber();
    void leadingNumberOutOfDoubleRange();
    void roundToInt32_data();
    void roundToInt32();
    void numberAtSpace_data();
    void numberAtSpace();
    void properCase_data();
    void properCase();
};

void TestNumbers::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // clang-format off
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no number") << "Zone" << 0.0;
    QTest::newRow("digits") << "250" << 250.0;
    QTest::newRow("stops at the first other character") << "13 - Station (Hub)" << 13.0;
    QTest::newRow("stops at a comma") << "1,5" << 1.0;
    QTest::newRow("stops at a slash") << "5/13" << 5.0;
    QTest::newRow("leading blanks") << "   42" << 42.0;
    // Spaces, tabs and line feeds inside the number are passed over, so "1 2" reads as 12.
    QTest::newRow("blanks inside are skipped") << "1 2" << 12.0;
    QTest::newRow("tabs and line feeds are skipped") << "\t1\n2" << 12.0;
    // CR is not among the skipped characters, so reading stops at once and gives 0.
    QTest::newRow("CR is not skipped") << "\r5" << 0.0;
    QTest::newRow("underscore is no blank") << "_250" << 0.0;
    QTest::newRow("minus") << "-5" << -5.0;
    QTest::newRow("plus") << "+5" << 5.0;
    QTest::newRow("blank after the sign") << "- 5" << -5.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    // A sign with no digits after it gives 0 rather than a failure.
    QTest::newRow("sign then text") << "- Ghost BBS" << 0.0;
    QTest::newRow("decimal point") << "2.5" << 2.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("exponent with sign") << "25E-1" << 2.5;
    // D serves as an exponent letter like E, so 2d1 is 2 × 10 = 20.
    QTest::newRow("D exponent") << "2d1" << 20.0;
    // An exponent letter, or a letter and sign, with no digits after it is ignored, and the
    // mantissa stands.
    QTest::newRow("exponent without digits") << "7e" << 7.0;
    QTest::newRow("exponent sign without digits") << "7e-" << 7.0;
    QTest::newRow("exponent of a fraction") << ".5e1" << 5.0;
    QTest::newRow("leading zeros") << "007.50" << 7.5;
    QTest::newRow("hexadecimal") << "&H1F" << 31.0;
    QTest::newRow("hexadecimal lower case") << "&hff" << 255.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    // 8 is no octal digit, so "&o78" reads only as far as &o7, which is 7.
    QTest::newRow("octal stops at 8") << "&o78" << 7.0;
    QTest::newRow("blanks inside a hexadecimal number") << "& h 1 f" << 31.0;
    // A sign does not carry over to an ampersand number, and the text reads as 0.
    QTest::newRow("sign before an ampersand") << "-&H10" << 0.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    QTest::newRow("ampersand and another letter") << "&X1" << 0.0;
    // The result is a double, so a value past the 32-bit range is kept whole.
    QTest::newRow("eleven digits") << "12345678901" << 12345678901.0;
    QTest::newRow("non-ASCII digit is no digit") << u"\u0663"_s << 0.0;
    QTest::newRow("non-ASCII letter ends it") << u"5\u00e9"_s << 5.0;
    // clang-format on
}

void TestNumbers::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(LeadingNumber(text), expected);
    QCOMPARE(LeadingNumber(QByteArrayView(text.toUtf8())), expected);
}

void TestNumbers::leadingNumberOutOfDoubleRange()
{
    // Overflow gives an infinity with the number's sign, and underflow gives 0. The mantissa
    // counts as well as the exponent: 0.001e400 is still 1e397 and overflows, while 0e99999 stays
    // 0.
    QVERIFY(std::isinf(LeadingNumber(u"1e400"_s)));
    QVERIFY(std::isinf(LeadingNumber(u"-1e400"_s)));
    QCOMPARE(LeadingNumber(u"1e-400"_s), 0.0);
    // An exponent with more digits than any integer type holds still ends in infinity.
    QVERIFY(std::isinf(LeadingNumber(u"1e99999999999"_s)));
    QVERIFY(std::isinf(LeadingNumber(u"0.001e400"_s)));
    QCOMPARE(LeadingNumber(u"0.000001e-400"_s), 0.0);
    QCOMPARE(LeadingNumber(u"0e99999"_s), 0.0);
}

void TestNumbers::roundToInt32_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");

    // clang-format off
    const double max = std::numeric_limits<qint32>::max();
    const double min = std::numeric_limits<qint32>::min();
    QTest::newRow("whole") << 250.0 << true << 250;
    QTest::newRow("below half") << 2.4 << true << 2;
    QTest::newRow("above half") << 2.6 << true << 3;
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half to even, down") << 2.5 << true << 2;
    QTest::newRow("half to even, up") << 3.5 << true << 4;
    QTest::newRow("half of zero") << 0.5 << true << 0;
    QTest::newRow("negative half to even") << -2.5 << true << -2;
    QTest::newRow("largest") << max << true << std::numeric_limits<qint32>::max();
    QTest::newRow("rounds down to the largest") << max + 0.4 << true << std::numeric_limits<qint32>::max();
    // 2147483647.5 rounds to the even 2147483648, one past the largest value, so nothing fits.
    QTest::newRow("rounds up beyond the largest") << max + 0.5 << false << 0;
    QTest::newRow("smallest") << min << true << std::numeric_limits<qint32>::min();
    // -2147483648.5 rounds to the even -2147483648, which is the smallest value itself.
    QTest::newRow("half below the smallest goes to it, being even") << min - 0.5 << true
                                                                    << std::numeric_limits<qint32>::min();
    QTest::newRow("below the smallest") << min - 1.0 << false << 0;
    QTest::newRow("eleven digits") << 12345678901.0 << false << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << 0;
    // clang-format on
}

void TestNumbers::roundToInt32()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    const std::optional<qint32> rounded = modCommonFunctions::roundToInt32(value);
    QCOMPARE(rounded.has_value(), fits);
    // Rows that do not fit expect 0 through value_or.
    QCOMPARE(rounded.value_or(0), expected);
}

void TestNumbers::numberAtSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("after");  // before == false
    QTest::addColumn<int>("before"); // before == true

    // clang-format off
    QTest::newRow("zone item") << "Zone 2 - Europe" << 2 << 0;
    QTest::newRow("host item") << "Host 250" << 250 << 0;
    QTest::newRow("node item") << "13 - Station (Hub)" << 0 << 13;
    // Without a blank, both sides read the whole text.
    QTest::newRow("no blank: the whole text") << "13" << 13 << 13;
    QTest::newRow("no blank, no number") << "Host" << 0 << 0;
    QTest::newRow("blank first") << " 5" << 5 << 0;
    // The text after the first blank is "250 7", and LeadingNumber skips the inner blank, giving
    // 2507.
    QTest::newRow("only the first blank counts") << "Host 250 7" << 2507 << 0;
    QTest::newRow("nothing after the blank") << "Zone " << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("negative") << "Zone -3" << -3 << 0;
    QTest::newRow("halves to even") << "Zone 2.5" << 2 << 0;
    QTest::newRow("too large gives 0") << "Host 99999999999" << 0 << 0;
    QTest::newRow("too large before the blank gives 0") << "99999999999 - Big" << 0 << 0;
    // A tab does not split the text, but LeadingNumber passes over it, so both sides read 79.
    QTest::newRow("tab is no blank") << "7\t9" << 79 << 79;
    // clang-format on
}

void TestNumbers::numberAtSpace()
{
    QFETCH(QString, text);
    QFETCH(int, after);
    QFETCH(int, before);
    QCOMPARE(NumberAtSpace(text, false), after);
    QCOMPARE(NumberAtSpace(text, true), before);
}

void TestNumbers::properCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("upper") << "HUB" << "Hub";
    QTest::newRow("lower") << "zone" << "Zone";
    QTest::newRow("mixed") << "pVT" << "Pvt";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("every word") << "hold DOWN" << "Hold Down";
    QTest::newRow("blanks kept") << " hub  x " << " Hub  X ";
    // Only blanks start a new word; apostrophes and hyphens do not.
    QTest::newRow("only blanks separate words") << "o'neil-SMITH" << "O'neil-smith";
    QTest::newRow("non-ASCII letters") << u"\u00c9COLE \u00e9t\u00c9"_s << u"\u00c9cole \u00c9t\u00e9"_s;
    // clang-format on
}

void TestNumbers::properCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(modCommonFunctions::properCase(text), expected);
}

VELMORA_TEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
