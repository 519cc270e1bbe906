#pragma once

#include "NodeTree.h"

#include <QString>

// One press of Search over the line table and the tree.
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
    qsizetype line = 0;
    qsizetype item = NodeTree::NoItem;
};

// Looks for the next record that matches `query`: after the line of `selectedItem` when
// continueSearch is set, else from the top.
SearchOutcome SearchNext(const NodeTree &tree, const QString &query, bool continueSearch,
                         qsizetype selectedItem);
