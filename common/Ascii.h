#pragma once

#include <QByteArrayView>

#include <algorithm>

// Characters of the ASCII range, as nodelists write their keywords, numbers, flags and addresses.
// These look at bytes alone: a byte of 0x80 or more is no letter or digit, whatever the file's
// encoding, and keeps its value through toUpper and toLower.
namespace Ascii {

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

constexpr bool isLetter(char c)
{
    return isUpper(c) || isLower(c);
}

constexpr bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

constexpr char toUpper(char c)
{
    return isLower(c) ? char(c - 'a' + 'A') : c;
}

constexpr char toLower(char c)
{
    return isUpper(c) ? char(c - 'A' + 'a') : c;
}

// The text is one or more digits and nothing else.
inline bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

// The two texts are the same but for the case of their ASCII letters.
inline bool equalsCaseBlind(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (toLower(a[i]) != toLower(b[i]))
            return false;
    }
    return true;
}

// The text begins with `prefix`, the case of their ASCII letters aside.
inline bool startsWithCaseBlind(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && equalsCaseBlind(text.first(prefix.size()), prefix);
}

} // namespace Ascii
