/*
 * Holds the state between presses of Search: the tree, the selected item and ContinueSearch. press
 * hands these to searchNext and then moves the selection only on Found.
 */
#include "nodelist/search/SearchSession.h"

SearchSession::SearchSession(const NodeStore *tree)
{
    setTree(tree);
}

void SearchSession::setTree(const NodeStore *tree)
{
    m_store = tree;
    m_selectedItem = tree && !tree->isEmpty() ? 0 : NodeStore::NoItem;
    m_continueSearch = false;
}

SearchOutcome SearchSession::press(const SearchQuery &query)
{
    if (!m_store || m_store->isEmpty())
        return {};
    const SearchOutcome outcome = searchNext(*m_store, query, m_continueSearch, m_selectedItem);
    m_continueSearch = true;
    if (outcome.result == SearchOutcome::Result::Found)
        m_selectedItem = outcome.item;
    return outcome;
}
