#pragma once

// Four weeks of a small network whose counts change in every way the counts tell, for the tests of
// the counts the history keeps: 1:100/1 gains IBN in week 2, when 1:100/3 comes; 1:100/2 loses CM
// in week 3, when region 11 appears with net 1100 and 1:101/1 goes; 1:100/3 changes its station in
// week 4. Each week's counts as counting its text gives them, and its churn as the compare counts it.

#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/stats/DatedCounts.h"
#include "tests/support/HistoryWeeks.h"

#include <QByteArrayList>
#include <QDate>

#include <vector>

namespace TrendWeeks {

inline const QDate Weeks[] = {QDate(2025, 1, 3), QDate(2025, 1, 10), QDate(2025, 1, 17), QDate(2025, 1, 24)};

inline QByteArrayList recordsOfWeek(int index)
{
    QByteArrayList records = {"Zone,1,Zone_One,Somewhere,Zone_Sysop,-Unpublished-,300,CM",
                              "Region,10,Region_Ten,Somewhere,Region_Sysop,1-555-0010,9600,CM,IBN"};
    records += "Host,100,Net_100,Town,Host_Sysop,1-555-0100,9600,CM";
    records += index >= 1 ? ",1,First_BBS,Town,Ann_Smith,1-555-0101,9600,CM,IBN:24555"
                          : ",1,First_BBS,Town,Ann_Smith,1-555-0101,9600,CM";
    records += index >= 2 ? ",2,Second_BBS,Town,Bob_Jones,000-192-0-2-7,9600,ITN"
                          : ",2,Second_BBS,Town,Bob_Jones,000-192-0-2-7,9600,CM,ITN";
    if (index == 1 || index == 2)
        records += ",3,Third_BBS,Town,Cy_Young,-Unpublished-,300,INA:third.example,IBN,INO4";
    if (index == 3)
        records += ",3,Third_Board,Town,Cy_Young,-Unpublished-,300,INA:third.example,IBN,INO4";
    records += "Hub,5,Hub_Five,Town,Hub_Sysop,1-555-0105,9600";
    records += "Host,101,Net_101,City,Host_Sysop,1-555-0200,9600";
    if (index < 2)
        records += "Pvt,1,Private,City,Pat_Doe,-Unpublished-,300";
    if (index >= 2) {
        records += "Region,11,Region_Eleven,Far,Region_Sysop,-Unpublished-,300";
        records += "Host,1100,Net_1100,Far,Host_Sysop,1-555-1100,9600,IBN";
        records += "Down,1,Gone_BBS,Far,Dee_Down,-Unpublished-,300";
    }
    return records;
}

inline QByteArray week(int index)
{
    return HistoryWeeks::listOf(Weeks[index], recordsOfWeek(index));
}

// The counts of each week as counting its text gives them, oldest first, under `network`.
inline std::vector<DatedCounts> expectedCounts(const QString &network = QStringLiteral("FidoNet"))
{
    std::vector<DatedCounts> lists;
    for (int index = 0; index < 4; ++index) {
        const LineTable lines = LineTable::fromFileBytes(week(index));
        DatedCounts list{Weeks[index], Weeks[index].dayOfYear(), network, countList(lines), std::nullopt, true};
        if (index > 0) {
            ListChurn churn;
            for (const ListChange &change : compareLists(LineTable::fromFileBytes(week(index - 1)), lines)) {
                ++(change.kind == ListChange::Kind::Added         ? churn.added
                       : change.kind == ListChange::Kind::Removed ? churn.removed
                                                                  : churn.changed);
            }
            list.churn = churn;
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

} // namespace TrendWeeks
