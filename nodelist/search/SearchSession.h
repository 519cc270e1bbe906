#pragma once

#include "nodelist/search/NodeSearch.h"
#include "nodelist/search/SearchQuery.h"
#include "nodelist/tree/NodeStore.h"

#include <QString>

// Search as the user presses it again and again: one query after another over the same tree, each
// press continuing after the item selected at that moment, until a click starts it from the top.
//
// It keeps ContinueSearch (whether the next press starts after the selected item rather than at
// the top) and the selected item. The window tells it when its selection moves and when the user
// clicks in the tree or in the search box; vmr presses it in a loop with nothing in between.
class SearchSession
{
public:
    // A session over `tree` (which must outlive it), as after a fresh load: the search starts at
    // the top, with item 1 selected when the tree has items.
    explicit SearchSession(const NodeStore *tree = nullptr);

    // A new tree to search, as after a load: the search starts at the top.
    void setTree(const NodeStore *tree);

    // A click in the tree or in the search box: the next press starts at the top.
    void restart() { m_continueSearch = false; }

    // The selection moved to `item` (NodeStore::NoItem for none).
    void setSelectedItem(qsizetype item) { m_selectedItem = item; }
    qsizetype selectedItem() const { return m_selectedItem; }

    // True when the next press starts after the selected item's line.
    bool ContinueSearch() const { return m_continueSearch; }

    // One press of Search. A press on an empty tree does nothing at all; any other sets
    // ContinueSearch, and a match with an item selects it.
    SearchOutcome press(const SearchQuery &query);

    // The same for the text of the search box, read by Search's grammar.
    SearchOutcome press(const QString &text) { return press(SearchQuery::parse(text)); }

private:
    const NodeStore *m_store = nullptr;
    qsizetype m_selectedItem = NodeStore::NoItem;
    bool m_continueSearch = false;
};
