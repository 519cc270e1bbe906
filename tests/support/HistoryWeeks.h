#pragma once

// Four weeks of a small list whose every change is known, for the history store's tests, and the
// records a list should give back and the store gives back at a date.

#include "history/HistoryQueries.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/NodelistInfo.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDate>
#include <QLocale>
#include <QStringList>

namespace HistoryWeeks {

using namespace Qt::StringLiterals;

// A list of `date` with the records given, its header stating its CRC (one off when `goodCrc` is
// false), as published: CR LF line ends and a final 0x1A.
inline QByteArray listOf(QDate date, const QByteArrayList &records, bool goodCrc = true)
{
    QByteArray body;
    for (const QByteArray &record : records)
        body += record + "\r\n";
    const QByteArray dayNumber = QByteArray::number(date.dayOfYear()).rightJustified(3, '0');
    const QByteArray header = ";A FidoNet Nodelist for "
        + QLocale::c().toString(date, u"dddd, MMMM d, yyyy"_s).toLatin1() + " -- Day number " + dayNumber + " : ";
    const quint16 crc = computeNodelistCrc(LineTable::fromFileBytes(header + "00000\r\n" + body + '\x1A'));
    return header + QByteArray::number(goodCrc ? crc : quint16(crc + 1)) + "\r\n" + body + '\x1A';
}

inline const QByteArray Zone = "Zone,1,Zone_One,Somewhere,Zone_Sysop,-Unpublished-,300,CM";
inline const QByteArray Host = "Host,100,Net_100,Town,Host_Sysop,1-555-0100,9600,CM";
inline const QByteArray Changing = ",1,Changing_BBS,Town,Ann_Smith,1-555-0101,9600,CM";
inline const QByteArray Changed = ",1,Changing_BBS,Town,Ann_Smith,1-555-0199,9600,CM";
inline const QByteArray Returning = ",2,Gone_BBS,Elsewhere,Bob_Jones,1-555-0102,9600,CM";
inline const QByteArray Added = ",3,New_BBS,Town,Cy_Young,1-555-0103,9600,CM";
inline const QByteArray TwinA = ",4,Twin,Town,Twin_A,-Unpublished-,300";
inline const QByteArray TwinB = ",4,Twin,Town,Twin_B,-Unpublished-,300";
inline const QByteArray TwinBChanged = ",4,Twin,Town,Twin_B_Moved,-Unpublished-,300";

// Four Fridays of January 1996, every change known: 1:100/1 changes its phone in week 3;
// 1:100/2 is gone in week 3 and back in week 4; 1:100/3 comes in week 2; 1:100/4 is given to two
// records, the second of which changes its sysop in week 4.
inline const QDate Weeks[] = {QDate(1996, 1, 5), QDate(1996, 1, 12), QDate(1996, 1, 19), QDate(1996, 1, 26)};
inline const QByteArrayList WeekRecords[] = {
    {Zone, Host, Changing, Returning, TwinA, TwinB},
    {Zone, Host, Changing, Returning, Added, TwinA, TwinB},
    {Zone, Host, Changed, Added, TwinA, TwinB},
    {Zone, Host, Changed, Returning, Added, TwinA, TwinBChanged},
};

inline QByteArray week(int index)
{
    return listOf(Weeks[index], WeekRecords[index]);
}

// The records of a list as the store should give them back at its date: "ADDRESS<TAB>RECORD" in
// address order.
inline QStringList recordsOfList(const QByteArray &list)
{
    const LineTable lines = LineTable::fromFileBytes(list);
    QStringList shown;
    for (const ListChange &record : compareLists(LineTable(), lines)) {
        shown.append(QString::fromUtf8(record.address.text()) + u'\t'
                     + lines.decode(comparedRecord(lines.bytes(record.newLine))));
    }
    return shown;
}

// The records of the newest list on or before `date` in the store, as recordsOfList writes them;
// none before the first list.
inline QStringList recordsAt(HistoryStore &store, QDate date)
{
    QStringList shown;
    if (const std::optional<HistoryQueries::RecordsAtDate> at = HistoryQueries::recordsAt(store, date)) {
        for (const HistoryQueries::AddressedRecord &record : at->records)
            shown.append(QString::fromUtf8(record.address) + u'\t' + QString::fromUtf8(record.record));
    }
    return shown;
}

} // namespace HistoryWeeks
