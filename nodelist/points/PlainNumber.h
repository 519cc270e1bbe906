#pragma once

#include "common/Ascii.h"
#include "nodelist/lines/RecordFields.h"

#include <QByteArrayView>

#include <algorithm>
#include <optional>

// The number a field of a pointlist or nodelist record stands for when it is plain: one to nine
// decimal digits, with blanks around them at most. Nothing for any other field.
inline std::optional<qint32> plainNumber(QByteArrayView field)
{
    const QByteArrayView digits = RecordFields::trimBlanks(field);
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
