/*
 * Steps a search through a NodeTree; each press continues from the item the last press found, and
 * setTree restarts at the first item.
 */
#include "SearchSession.h"

SearchSession::SearchSession(const NodeTree *tree)
{
    setTree(tree);
}

void SearchSession::setTree(const NodeTree *tree)
{
    m_tree = tree;
    m_selectedItem = tree && !tree->isEmpty() ? 0 : NodeTree::NoItem;
    m_continueSearch = false;
}

SearchOutcome SearchSession::press(const QString &query)
{
    if (!m_tree || m_tree->isEmpty())
        return {};
    const SearchOutcome outcome = searchNext(*m_tree, query, m_continueSearch, m_selectedItem);
    // After the first press, a search continues past the selected item instead of starting afresh.
    m_continueSearch = true;
    if (outcome.result == SearchOutcome::Result::Found)
        m_selectedItem = outcome.item;
    return outcome;
}
