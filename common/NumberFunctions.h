#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The number functions of modCommonFunctions: the number a text begins with, and its rounding to
// a 32-bit integer.
namespace modCommonFunctions {

// The number a text begins with, as Basic's Val reads it: blanks, tabs and line feeds are skipped
// wherever they stand; an optional sign, digits, a decimal point and an exponent (E or D) are read,
// "&H" and "&O" introduce hexadecimal and octal numbers. 0 when the text begins with no number.
double LeadingNumber(const QString &text);
double LeadingNumber(QByteArrayView text);

// Rounds to the nearest 32-bit integer, halves to the even neighbour; nothing when the value does
// not fit (or is not a number).
std::optional<qint32> roundToInt32(double value);

// roundToInt32(LeadingNumber(asciiText)) for a text of ASCII bytes, with a field of plain digits,
// by far the most common, read at once.
std::optional<qint32> leadingInt32(QByteArrayView asciiText);

// The number at the start of the part of text after its first blank (before == false) or before
// it (before == true); the whole text when it holds no blank. 0 when the number does not fit.
qint32 NumberAtSpace(const QString &text, bool before);

} // namespace modCommonFunctions
