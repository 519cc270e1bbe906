#pragma once

#include "nodelist/search/SearchQuery.h"
#include "nodelist/tree/NodeStore.h"

#include <functional>

// One press of Search over the line table and the tree.
//
// It takes the queries of the Search button (SearchQuery::parse with Search's grammar). An address
// is found by walking the records from the top and keeping the current zone, net and node (zone 0
// until the first zone record); a field or a text is sought in each record's fields, case-blind.
// Find All's own kinds, flag, status and in, are no Search query: they find nothing here.
struct SearchOutcome
{
    enum class Result {
        NoItems,     // the tree has no items: nothing happens
        Found,       // `item` is the match's tree item
        FoundNoItem, // the matching line has no tree item: nothing is selected, no message
        NoMatch,     // "Search found no more matches."
        Quiet,       // the search failed and ends without a message
    };
    Result result = Result::NoItems;
    qsizetype line = 0; // the matching line, for Found and FoundNoItem
    qsizetype item = NodeStore::NoItem;
};

// Looks for the next record that matches `query`: after the line of `selectedItem` when
// continueSearch is set, else from the top. A search that is to continue while no item is
// selected, and an address with a number beyond the 32-bit range (in the query, or in a record
// that the walk reaches), end quietly.
SearchOutcome searchNext(const NodeStore &tree, const SearchQuery &query, bool continueSearch, qsizetype selectedItem);

// With several lists open, or a pointlist, a press goes through the items in tree order instead,
// from the item after the selected one on, across the lists in their order: an address is an
// item's as the Address label shows it, a point's included (SearchQuery::fullAddress), in the
// network its domain names or in any without one; a field or a text is sought in the item's record
// by the same rules. Only items are found, never a line without one.
//
// The test of one item against `query` for such a search; empty when the search ends quietly (an
// address with a number beyond the 32-bit range). It reads `tree` as long as it lives.
std::function<bool(qsizetype)> itemMatcher(const NodeStore &tree, const SearchQuery &query);

// Every record line that pressing Search for `query` could stop at, from the top of the list to its
// end, handed to `onMatch` in line order in one pass over the list: the same rules as a press, the
// lines without a tree item included. False when the search ends quietly (an address with a number
// beyond the 32-bit range, in the query or in a record the walk reaches); the lines before that
// record have been handed on by then.
bool forEachSearchMatch(const LineTable &lines, const SearchQuery &query, const std::function<void(qsizetype)> &onMatch);
