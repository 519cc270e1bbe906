#pragma once

// Three weeks of a network's counts, as the history keeps them, for the tests of what is made of
// them: zone 2 and its region 24 come in the second week, the first week has no churn.

#include "nodelist/stats/DatedCounts.h"

#include <vector>

inline std::vector<DatedCounts> countedWeeks()
{
    std::vector<DatedCounts> lists(3);
    const QDate dates[] = {QDate(2025, 1, 3), QDate(2025, 1, 10), QDate(2025, 1, 17)};
    const qsizetype records[] = {100, 130, 125};
    for (size_t week = 0; week < lists.size(); ++week) {
        DatedCounts &list = lists[week];
        list.date = dates[week];
        list.day = dates[week].dayOfYear();
        list.network = QStringLiteral("FidoNet");
        list.counts.totals[size_t(ListCount::Records)] = records[week];
        list.counts.totals[size_t(ListCount::Binkp)] = qsizetype(10 * (week + 1));
        list.counts.zones[1] = week == 0 ? 100 : 90;
        list.counts.regions[NodeAddress{1, 10, 0, 0}] = week == 0 ? 100 : 90;
        if (week > 0) {
            list.counts.zones[2] = records[week] - 90;
            list.counts.regions[NodeAddress{2, 24, 0, 0}] = records[week] - 90;
            list.churn = ListChurn{30 - qsizetype(week), 5, 7};
        }
    }
    return lists;
}
