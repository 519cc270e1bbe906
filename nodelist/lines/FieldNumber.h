#pragma once

#include "common/Ascii.h"
#include "nodelist/lines/RecordFields.h"

#include <QByteArrayView>

#include <algorithm>
#include <optional>

// The numbers a record's fields stand for, read one way by every subject: the tree, the search,
// pointlists, the compare and the history.
//
// A plain number is one to nine decimal digits, with blanks around them at most: how lists write
// a zone's, net's, node's or point's number. A signed number may have a "-" before its digits, as
// the compare and the history read an address part, so that a list's "-1" is filed as the number it
// says. Nine digits always fit 32 bits; any other field stands for no number.

namespace FieldNumber {

// The number of a text of one to nine digits and nothing else.
inline std::optional<qint32> ofDigits(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    qint32 number = 0;
    for (const char c : digits) {
        if (!Ascii::isDigit(c))
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// What digitsValue answers for a text that is no digits, and for one of more than nine digits.
inline constexpr qint32 NotDigits = -1;
inline constexpr qint32 BeyondNineDigits = 1'000'000'000;

// The value of a text of one or more digits and nothing else, as ofDigits reads it but of any length,
// leading zeros and all: BeyondNineDigits for a value past nine digits, NotDigits for any other
// text. A plain integer rather than an optional, for the paths that read numbers of every line
// (the compiler passes an optional through memory).
inline qint32 digitsValue(QByteArrayView digits)
{
    if (digits.isEmpty())
        return NotDigits;
    qint64 number = 0;
    for (const char c : digits) {
        if (!Ascii::isDigit(c))
            return NotDigits;
        // Past BeyondNineDigits the value stays there, however many digits follow.
        number = number * 10 + (c - '0');
        if (number >= BeyondNineDigits)
            number = BeyondNineDigits;
    }
    return qint32(number);
}

} // namespace FieldNumber

// The plain number `field` stands for.
inline std::optional<qint32> plainNumber(QByteArrayView field)
{
    return FieldNumber::ofDigits(RecordFields::trimBlanks(field));
}

// The signed number `field` stands for: a plain number, or one with a "-" right before its digits.
inline std::optional<qint32> signedNumber(QByteArrayView field)
{
    const QByteArrayView trimmed = RecordFields::trimBlanks(field);
    if (!trimmed.startsWith('-'))
        return FieldNumber::ofDigits(trimmed);
    const std::optional<qint32> number = FieldNumber::ofDigits(trimmed.sliced(1));
    return number ? std::optional<qint32>(-*number) : std::nullopt;
}

// Field 2 of a record, where a node's, a net's or a point's number stands: what follows its first
// comma, up to the next. The same field as RecordFields(record).field(2) as plainNumber reads it
// (the blanks it leaves at the line's end, plainNumber drops), found without the line's other
// fields: a pointlist beside its nodelist reads it on every line.
inline QByteArrayView numberFieldOf(QByteArrayView record)
{
    const char *const end = record.data() + record.size();
    const char *const comma = std::find(record.data(), end, ',');
    if (comma == end)
        return {};
    return QByteArrayView(comma + 1, std::find(comma + 1, end, ',') - (comma + 1));
}
