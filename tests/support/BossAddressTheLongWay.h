#pragma once

// A pointlist's Boss address read the long way, for the fuzzers to check the readers by.

#include "nodelist/lines/RecordFields.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>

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
