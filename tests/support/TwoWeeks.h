#pragma once

#include "nodelist/lines/LineTable.h"
#include "nodelist/published/NodelistInfo.h"

#include <QByteArray>
#include <QByteArrayList>

#include <initializer_list>

// Two weeks of a small list with a change of every kind between them, and the NODEDIFF that makes
// the second of the first, for the tests of comparing lists.
namespace TwoWeeks {

inline QByteArray lines(std::initializer_list<const char *> texts)
{
    QByteArray list;
    for (const char *text : texts)
        list += QByteArray(text) + "\r\n";
    return list;
}

// A week and the next, with a change of every kind.
inline const QByteArray OldWeek = lines({
    ";A Testnet Nodelist for Friday, January 2, 2026 -- Day number 002 : 00000",
    ",5,Before_Zone,Nowhere,Early_Bird,-Unpublished-,300",
    "Zone,2,Europe,Europe,Zone_Coord,-Unpublished-,300,CM",
    "Host,250,Net_250,London,Host_Sysop,44-20-555-0100,9600,CM",
    ",1,First,London,One,44-20-555-0101,9600,CM,XA",
    "Point,1,Point_One,London,Pointy,-Unpublished-,300",
    ",4,Fourth,London,Four,44-20-555-0104,9600,CM,XA,V34",
    ",8,Gone,London,Gone_Sysop,-Unpublished-,300",
    ",9,Tab\x09In,London,Nine,-Unpublished-,300,CM",
});
inline const QByteArray NewWeekRecords = lines({
    ",5,Before_Zone,Nowhere,Early_Bird,-Unpublished-,300",
    "Zone,2,Europe,Europe,Zone_Coord,-Unpublished-,300,CM",
    "Host,250,Net_250,London,Host_Sysop,44-20-555-0100,9600,CM",
    ",1,First,London,One,44-20-555-0199,9600,CM,XA",
    "Point,1,Point_One,London,Pointy,-Unpublished-,300",
    ",2,Second,London,Two,44-20-555-0102,9600,CM",
    ",4,Fourth,London,Four,44-20-555-0104,9600,CM,V34,IBN",
    ",9,Tab\x09In,London,Nine,-Unpublished-,300,CM,",
});

// The next week with the CRC its header states right, as a NODEDIFF needs it.
inline QByteArray newWeek()
{
    QByteArray list = ";A Testnet Nodelist for Friday, January 9, 2026 -- Day number 009 : 00000\r\n" + NewWeekRecords;
    const quint16 crc = computeNodelistCrc(LineTable::fromFileBytes(list));
    return list.replace(": 00000", ": " + QByteArray::number(crc).rightJustified(5, '0'));
}

// A NODEDIFF that makes `after` of `before`: every old line after the header deleted, every new
// line added.
inline QByteArray nodediffOf(const QByteArray &before, const QByteArray &after)
{
    const QByteArrayList oldLines = before.chopped(2).split('\n');
    const QByteArrayList newLines = after.chopped(2).split('\n');
    QByteArray diff = oldLines.first() + "\nD" + QByteArray::number(oldLines.size()) + "\r\nA"
        + QByteArray::number(newLines.size()) + "\r\n";
    for (const QByteArray &line : newLines)
        diff += line + '\n';
    return diff;
}

} // namespace TwoWeeks
