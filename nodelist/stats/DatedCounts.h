#pragma once

#include "nodelist/stats/ListCounts.h"

#include <QDate>
#include <QString>

#include <optional>

// What a list's week changed against the list before it, as the compare counts its changes.
struct ListChurn
{
    qsizetype added = 0;
    qsizetype removed = 0;
    qsizetype changed = 0;

    friend bool operator==(const ListChurn &, const ListChurn &) = default;
};

// A list's counts as the history keeps them: the list's date, day number and network, its counts, and its
// week's churn (none for a network's first list). The counts of its regions are unknown for a list
// counted from the records the history keeps, which do not keep the lists' order (a net belongs to
// the region above it in its list): its `counts.regions` is then empty.
struct DatedCounts
{
    QDate date;
    int day = -1; // the day number its header gives; -1 when it gives none
    QString network;
    ListCounts counts;
    std::optional<ListChurn> churn;
    bool regionsKnown = true;
};
