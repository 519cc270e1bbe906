#include "common/NumberFunctions.h"

#include "common/Ascii.h"
#include "common/TextFunctions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace modCommonFunctions {

namespace {

// The characters of a text as the number reader sees them: blanks, tabs and line feeds count for
// nothing wherever they stand, and a character beyond ASCII (which charAt answers as -2) is none
// of the characters a number is made of.
template <typename CharAt>
class NumberCursor
{
public:
    NumberCursor(qsizetype size, CharAt charAt)
        : m_size(size)
        , m_charAt(charAt)
    {
    }

    // Takes the next character when it is one of `characters`, and answers it; 0 when it is not.
    int takeOneOf(std::string_view characters)
    {
        const int c = peek();
        if (c <= 0 || characters.find(char(c)) == std::string_view::npos)
            return 0;
        ++m_at;
        return c;
    }

    // Takes the next character when it is a digit of the base (10, 16 or 8), and answers its
    // value; -1 when it is not.
    int takeDigit(int base = 10)
    {
        const int c = peek();
        int digit = -1;
        if (Ascii::isDigit(char(c)))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= base)
            return -1;
        ++m_at;
        return digit;
    }

private:
    // The next character after the blanks; -1 at the end of the text.
    int peek()
    {
        skipBlanks();
        return m_at < m_size ? m_charAt(m_at) : -1;
    }

    void skipBlanks()
    {
        for (; m_at < m_size; ++m_at) {
            const int c = m_charAt(m_at);
            if (c != ' ' && c != '\t' && c != '\n')
                return;
        }
    }

    qsizetype m_at = 0;
    qsizetype m_size;
    CharAt m_charAt;
};

// "&H" or "&O" and the digits that follow them: a hexadecimal or octal number, 0 when "&" is
// followed by anything else. Nothing when the text does not begin with "&".
template <typename Cursor>
std::optional<double> readRadixNumber(Cursor &cursor)
{
    if (!cursor.takeOneOf("&"))
        return std::nullopt;
    const int kind = cursor.takeOneOf("HhOo");
    if (kind == 0)
        return 0.0;
    const int base = (kind == 'H' || kind == 'h') ? 16 : 8;
    double value = 0;
    for (int digit = cursor.takeDigit(base); digit >= 0; digit = cursor.takeDigit(base))
        value = value * base + digit;
    return value;
}

// Takes a "+" or "-"; true when it was a minus.
template <typename Cursor>
bool readMinus(Cursor &cursor)
{
    return cursor.takeOneOf("+-") == '-';
}

// The decimal digits of a number, as from_chars reads them, and what tells a number too large
// for a double from one too small when from_chars finds it out of range.
struct Mantissa
{
    // The integer part without its leading zeros ("0" when that leaves nothing), then "." and the
    // fraction's digits when there is a fraction.
    std::string digits;
    // The digits of the integer part, its leading zeros not counted.
    qsizetype integerDigits = 0;
    // When the integer part is 0: the zeros after the point before its first other digit.
    qsizetype leadingFractionZeros = 0;
    // Whether there was a digit before or after the point.
    bool anyDigit = false;
};

template <typename Cursor>
void readIntegerPart(Cursor &cursor, Mantissa &mantissa)
{
    for (int digit = cursor.takeDigit(); digit >= 0; digit = cursor.takeDigit()) {
        mantissa.anyDigit = true;
        if (digit == 0 && mantissa.integerDigits == 0)
            continue;
        mantissa.digits.push_back(char('0' + digit));
        ++mantissa.integerDigits;
    }
    if (mantissa.integerDigits == 0)
        mantissa.digits.push_back('0');
}

template <typename Cursor>
void readFraction(Cursor &cursor, Mantissa &mantissa)
{
    if (!cursor.takeOneOf("."))
        return;
    mantissa.digits.push_back('.');
    bool significant = mantissa.integerDigits > 0;
    for (int digit = cursor.takeDigit(); digit >= 0; digit = cursor.takeDigit()) {
        mantissa.anyDigit = true;
        significant = significant || digit != 0;
        if (!significant)
            ++mantissa.leadingFractionZeros;
        mantissa.digits.push_back(char('0' + digit));
    }
}

// The power of ten after "E" or "D" and an optional sign; 0 when there is none, or no digit
// follows. Digits beyond any double's range stop adding to it.
template <typename Cursor>
long long readExponent(Cursor &cursor)
{
    if (!cursor.takeOneOf("EeDd"))
        return 0;
    const bool negative = readMinus(cursor);
    long long exponent = 0;
    for (int digit = cursor.takeDigit(); digit >= 0; digit = cursor.takeDigit()) {
        if (exponent < 100000)
            exponent = exponent * 10 + digit;
    }
    return negative ? -exponent : exponent;
}

// The mantissa times ten to the exponent: infinity when too large for a double, 0 when too small.
double scaledValue(Mantissa mantissa, long long exponent)
{
    std::string &number = mantissa.digits;
    number.push_back('e');
    number.append(std::to_string(exponent));
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Tell the two apart by the decimal magnitude.
        const long long magnitude = mantissa.integerDigits > 0 ? mantissa.integerDigits + exponent
                                                               : exponent - mantissa.leadingFractionZeros;
        return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return error == std::errc() ? value : 0.0;
}

// Reads a number the way Basic's Val does, from any text whose characters can be read as ASCII:
// a hexadecimal or octal number, or a sign, digits, a fraction and an exponent.
template <typename CharAt>
double readLeadingNumber(qsizetype size, CharAt charAt)
{
    NumberCursor cursor(size, charAt);
    if (const std::optional<double> radixNumber = readRadixNumber(cursor))
        return *radixNumber;
    const bool negative = readMinus(cursor);
    Mantissa mantissa;
    readIntegerPart(cursor, mantissa);
    readFraction(cursor, mantissa);
    if (!mantissa.anyDigit)
        return 0;
    const double value = scaledValue(std::move(mantissa), readExponent(cursor));
    return negative ? -value : value;
}

} // namespace

double LeadingNumber(const QString &text)
{
    return readLeadingNumber(text.size(), [&text](qsizetype i) {
        const char16_t c = text.at(i).unicode();
        return c < 0x80 ? int(c) : -2;
    });
}

double LeadingNumber(QByteArrayView text)
{
    return readLeadingNumber(text.size(), [text](qsizetype i) {
        const auto c = static_cast<unsigned char>(text[i]);
        return c < 0x80 ? int(c) : -2;
    });
}

std::optional<qint32> roundToInt32(double value)
{
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(rounded);
}

qint32 NumberAtSpace(const QString &text, bool before)
{
    const qsizetype blank = text.indexOf(Blank);
    QString part = text;
    if (blank >= 0)
        part = before ? text.first(blank) : text.sliced(blank + 1);
    return roundToInt32(LeadingNumber(part)).value_or(0);
}

std::optional<qint32> leadingInt32(QByteArrayView asciiText)
{
    qsizetype i = 0;
    while (i < asciiText.size() && asciiText[i] == ' ')
        ++i;
    qint64 value = 0;
    qsizetype digits = 0;
    while (i < asciiText.size() && Ascii::isDigit(asciiText[i]) && digits < 10) {
        value = value * 10 + (asciiText[i] - '0');
        ++i;
        ++digits;
    }
    // The digits are the whole number unless what follows them, blanks aside, could carry it on.
    qsizetype end = i;
    while (end < asciiText.size() && asciiText[end] == ' ')
        ++end;
    const bool ended = end == asciiText.size()
        || (asciiText[end] != '\0' && std::strchr("0123456789.eEdD\t\n", asciiText[end]) == nullptr);
    if (digits > 0 && ended)
        return value <= std::numeric_limits<qint32>::max() ? std::optional<qint32>(qint32(value)) : std::nullopt;
    if (digits == 0 && i == asciiText.size())
        return 0;
    return roundToInt32(LeadingNumber(asciiText));
}

} // namespace modCommonFunctions
