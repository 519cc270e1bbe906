#pragma once

#include "NodeStore.h"
#include "SearchQuery.h"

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

// Every record line that pressing Search for `query` could stop at, from the top of the list to its
// end, handed to `onMatch` in line order in one pass over the list: the same rules as a press, the
// lines without a tree item included. False when the search ends quietly (an address with a number
// beyond the 32-bit range, in the query or in a record the walk reaches); the lines before that
// record have been handed on by then.
bool forEachSearchMatch(const LineTable &lines, const SearchQuery &query, const std::function<void(qsizetype)> &onMatch);
