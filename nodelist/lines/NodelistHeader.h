#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// What the first line of a nodelist says about the list. The header is a comment such as
// ";A FidoNet Nodelist for Friday, March 6, 2026 -- Day number 065 : 31708", but its wording
// differs between networks and segments, so only two things are taken as fixed: the CRC is the
// number after the line's last ":", and the day number is the number just before that colon.
// The network and the date are read from the usual wording where it is there and left empty
// where it is not. The network is named by the words before the first "Nodelist" or "Pointlist",
// whatever its case, as they are written, but for the region and zone tokens of pointlist headers
// (";A Fidonet R24 pointlist for ..." names "Fidonet").
struct NodelistHeader
{
    QString network;                  // the words before "Nodelist" or "Pointlist": "FidoNet"
    QString date;                     // as written, between "for" and the day: "Friday, March 6, 2026"
    int day = -1;                     // the day number, 0 to 999; -1 when the line has none
    int year = 0;                     // a year of four digits, 1900 to 2099, written before the
                                      // last colon (not in the CRC); 0 when there is none
    std::optional<quint64> statedCrc; // the number after the last colon, as an integer

    // The list's date, the one rule for every feature that orders or files lists by date: the date
    // written in its usual form ("Friday, January 3, 1997" or "January 3, 1997", the weekday left
    // aside, in any spacing); else the day number as a day of the year the line writes. An
    // invalid date when neither gives one, or when it gives a year before FirstListYear or after
    // the year after this one.
    QDate calendarDate() const;
    static constexpr int FirstListYear = 1984;

    // Reads a header line (without its line end). A line that is no comment (its first character
    // after any blanks is not ";") states nothing: every field stays empty. Digits after the last
    // colon beyond what fits a quint64 read as the largest quint64, which no CRC matches.
    static NodelistHeader parse(const QString &line);

    // The standard name of the list of a day: "NODELIST." and the day in three digits; empty for
    // a day outside 0 to 999.
    static QString standardFileName(int day);
};
