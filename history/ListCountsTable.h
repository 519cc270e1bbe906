#pragma once

#include "nodelist/compare/ListComparison.h"
#include "nodelist/stats/DatedCounts.h"

#include <QByteArrayView>
#include <QFlags>

#include <cstddef>
#include <optional>
#include <vector>

class HistoryStore;

// The counts of every list imported, one row a list beside it (HistoryStore.h): its counts
// (ListCounts), its week's churn against the list of its network before it, and whether its regions
// are known. An import counts each list in the pass that splits it and writes its row; a store
// made before the table gets the rows of its lists, counted from its versions, when it is upgraded.
//
//     list_counts(list, totals, added, removed, changed, zones, regions, nets)
//         `list` the list's id; `added`, `removed`, `changed` NULL for a network's first list;
//         `regions` NULL where they are unknown; the counts as compact blobs of varints (a count of
//         totals, then each; a group's zone and net apart from the group before it, then its count)
//
// Every function works inside the caller's transaction and throws StoreError when the store fails.
namespace ListCountsTable {

// Makes the table.
void create(HistoryStore &store);
// Whether the store has the table (a store made or upgraded by this version).
bool exists(HistoryStore &store);

// Writes the counts of list `list`, and its week's churn (nothing for a network's first list).
void write(HistoryStore &store, qint64 list, const ListCounts &counts, const std::optional<ListChurn> &churn);
// Counts list `list` again from its text, read again (a list kept before the store kept texts, its
// regions then unknown), keeping its churn.
void recount(HistoryStore &store, qint64 list, const ListCounts &counts);
// Sets the churn of list `list`, when a list was imported before it.
void setChurn(HistoryStore &store, qint64 list, const std::optional<ListChurn> &churn);

// The groups of counts a reader asks for beside the totals: the others are left empty, unread.
enum class Group { Zones = 0x1, Regions = 0x2, Nets = 0x4 };
Q_DECLARE_FLAGS(Groups, Group)

// The counts of the lists of the timelines `networks` (their ids), oldest first, named `name`:
// from the table, else (a store of an older version, read as it is) counted from the versions.
std::vector<DatedCounts> read(HistoryStore &store, const std::vector<qint64> &networks, const QString &name,
                              Groups groups);

// Counts every list of timeline `network` from its versions, regions unknown (the list whose text
// the store keeps for a NODEDIFF is counted from it, regions too). With its list ids, oldest first.
struct CountedList
{
    qint64 list = 0;
    DatedCounts counts;
};
std::vector<CountedList> countFromVersions(HistoryStore &store, qint64 network);

// Gives every list that has no row its counts, from the versions (the upgrade of an older store).
void fill(HistoryStore &store);

// Counts `change`, from `oldList` to `newList` (read alike), in the churn of `newList`, and in how its
// records are reached, `counts` holding those of `oldList` before the first change.
void countChange(const ListChange &change, const LineTable &oldList, const LineTable &newList, ListCounts &counts,
                 ListChurn &churn);

// The churn from one list to the next, of their records in place order (their addresses' keys,
// and the records at one address in list order): `old` and `young` records, `order(o, y)` the order
// of their places (negative, zero or positive), `same(o, y)` whether two records at one place are
// the same.
template <typename Order, typename Same>
ListChurn churnBetween(size_t old, size_t young, Order order, Same same)
{
    ListChurn churn;
    size_t o = 0;
    size_t y = 0;
    while (o < old || y < young) {
        const int placed = o == old ? 1 : y == young ? -1 : order(o, y);
        if (placed < 0) {
            ++churn.removed;
            ++o;
        } else if (placed > 0) {
            ++churn.added;
            ++y;
        } else {
            if (!same(o, y))
                ++churn.changed;
            ++o;
            ++y;
        }
    }
    return churn;
}

} // namespace ListCountsTable

Q_DECLARE_OPERATORS_FOR_FLAGS(ListCountsTable::Groups)
