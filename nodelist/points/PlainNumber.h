#pragma once

#include "Ascii.h"
#include "RecordFields.h"

#include <QByteArrayView>

#include <optional>

// The number a field of a pointlist or nodelist record stands for when it is plain: one to nine
// decimal digits, with blanks around them at most. Nothing for any other field.
inline std::optional<qint32> plainNumber(QByteArrayView field)
{
    const QByteArrayView digits = RecordFields::trimBlanks(field);
    if (digits.size() > 9 || !Ascii::isDigits(digits))
        return std::nullopt;
    qint32 number = 0;
    for (const char c : digits)
        number = number * 10 + (c - '0');
    return number;
}
