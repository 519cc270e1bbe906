#pragma once

#include "history/ListCountsTable.h"
#include "nodelist/stats/DatedCounts.h"

#include <QString>

#include <vector>

class HistoryStore;

// The questions of a network over time: the counts of its lists, and how many records of each held
// a flag. Each runs on the calling thread's connection and throws StoreError when the store cannot
// be read.
namespace NetworkStats {

// The counts of every list of `network` (a name as the store files it, case and blanks aside),
// oldest first, with the groups asked for; empty when the store holds no list of it.
std::vector<DatedCounts> countsOf(HistoryStore &store, const QString &network, ListCountsTable::Groups groups);

// For each list of `network`, in the order countsOf gives them, how many records of the tree's
// keywords held the flag `flag` (as SoughtFlag finds it): one pass over the versions whose record
// holds it, each adding one from its first list to its last.
std::vector<qsizetype> flagCounts(HistoryStore &store, const QString &network, const QString &flag);

} // namespace NetworkStats
