#pragma once

// Pointlists' records read the long way, for the fuzzers to check the readers by.

#include "nodelist/lines/RecordFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <optional>

// The keyword of a record in upper case, ASCII letters only; nothing for a line that is no record.
inline std::optional<QByteArray> keywordOfRecord(QByteArrayView line)
{
    const RecordFields fields(line);
    if (!fields.isRecord())
        return std::nullopt;
    QByteArray keyword = RecordFields::trimBlanks(fields.field(1)).toByteArray();
    std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return keyword;
}

// Whether a Boss record's number field is an address a block of points stands under: plain
// numbers "zone:net/node" or "net/node", a ".0" (zeros) after it at most, blanks around it aside.
inline bool isReadableBoss(QByteArrayView line)
{
    static const QRegularExpression address(QStringLiteral("^(?:[0-9]{1,9}:)?[0-9]{1,9}/[0-9]{1,9}(?:\\.0{1,9})?$"));
    QByteArrayView field = RecordFields(line).field(2);
    while (!field.isEmpty() && field.front() == ' ')
        field = field.sliced(1);
    while (!field.isEmpty() && field.back() == ' ')
        field.chop(1);
    return address.match(QString::fromLatin1(field)).hasMatch();
}
