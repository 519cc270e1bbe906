#include "NumberFunctions.h"

#include "TextFunctions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace modCommonFunctions {

namespace {

// Reads a number the way Basic's Val does, from any text whose characters can be read as ASCII.
template <typename CharAt>
double readLeadingNumber(qsizetype size, CharAt charAt)
{
    qsizetype i = 0;
    auto peek = [&]() -> int {
        while (i < size) {
            const int c = charAt(i);
            if (c != ' ' && c != '\t' && c != '\n')
                return c;
            ++i;
        }
        return -1;
    };
    auto isDigit = [](int c) { return c >= '0' && c <= '9'; };

    if (peek() == '&') {
        ++i;
        const int kind = peek();
        const int base = (kind == 'h' || kind == 'H') ? 16 : (kind == 'o' || kind == 'O') ? 8 : 0;
        if (base == 0)
            return 0;
        ++i;
        double value = 0;
        for (;;) {
            const int c = peek();
            int digit = -1;
            if (isDigit(c))
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digit >= base)
                return value;
            value = value * base + digit;
            ++i;
        }
    }

    std::string number;
    bool negative = false;
    if (peek() == '+' || peek() == '-') {
        negative = peek() == '-';
        ++i;
    }
    qsizetype integerDigits = 0; // significant digits before the point
    qsizetype leadingFractionZeros = 0;
    bool anyDigit = false;
    bool significant = false;
    while (isDigit(peek())) {
        const int c = peek();
        significant = significant || c != '0';
        if (significant) {
            number += char(c);
            ++integerDigits;
        }
        anyDigit = true;
        ++i;
    }
    if (number.empty())
        number.push_back('0');
    if (peek() == '.') {
        ++i;
        number += '.';
        while (isDigit(peek())) {
            const int c = peek();
            if (!significant && c == '0')
                ++leadingFractionZeros;
            significant = significant || c != '0';
            number += char(c);
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0;

    long long exponent = 0;
    const int e = peek();
    if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
        const qsizetype afterMantissa = i;
        ++i;
        bool exponentNegative = false;
        if (peek() == '+' || peek() == '-') {
            exponentNegative = peek() == '-';
            ++i;
        }
        bool exponentDigits = false;
        while (isDigit(peek())) {
            if (exponent < 100000)
                exponent = exponent * 10 + (peek() - '0');
            exponentDigits = true;
            ++i;
        }
        if (!exponentDigits)
            i = afterMantissa;
        if (exponentNegative)
            exponent = -exponent;
    }
    number += 'e';
    number += std::to_string(exponent);

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell the two apart by the decimal magnitude.
        const long long magnitude = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0;
    }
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

qint32 roundToInt32(double value, bool *ok)
{
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    const double rounded = std::isfinite(value) ? std::nearbyint(value) : 0.0;
    const bool fits = std::isfinite(value) && rounded >= std::numeric_limits<qint32>::min()
        && rounded <= std::numeric_limits<qint32>::max();
    if (ok)
        *ok = fits;
    return fits ? static_cast<qint32>(rounded) : 0;
}

qint32 NumberAtSpace(const QString &text, bool before)
{
    const qsizetype blank = text.indexOf(Blank);
    QString part = text;
    if (blank >= 0)
        part = before ? text.first(blank) : text.sliced(blank + 1);
    bool ok = false;
    const qint32 number = roundToInt32(LeadingNumber(part), &ok);
    return ok ? number : 0;
}

} // namespace modCommonFunctions
