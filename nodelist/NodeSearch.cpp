#include "NodeSearch.h"

// Reads neither the query, the continue flag nor the selected item: an empty tree gives NoItems,
// any other NoMatch.
SearchOutcome SearchNext(const NodeTree &tree, const QString &query, bool continueSearch,
                         qsizetype selectedItem)
{
    Q_UNUSED(query);
    Q_UNUSED(continueSearch);
    Q_UNUSED(selectedItem);
    SearchOutcome outcome;
    if (!tree.isEmpty())
        outcome.result = SearchOutcome::Result::NoMatch;
    return outcome;
}
