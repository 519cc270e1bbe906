#pragma once

#include "nodelist/tree/NodeStore.h"
#include "ui/GrowingPane.h"
#include "ui/RowsView.h"

#include <vector>

class FindResultsModel;

// The results of Find All below the window's contents: address, station, sysop, location, status,
// binkp host and flags of every item found, in columns of fixed widths, and after a search their
// count in the pane's caption. A click or Enter on a result asks for its item to be shown. A
// cell's tooltip gives its whole text, as plain text.
class FindResultsPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit FindResultsPane(QMainWindow *window);

    // Shows the items found in `tree` (which must outlive the showing, or be taken away with
    // clear()). `complete` is false when the search ended early.
    void setResults(const NodeStore *tree, std::vector<qint32> items, bool complete);
    // Shows no results, and no count, as before the first search.
    void clear();
    // Whether the pane is shown with at least one result in it.
    bool showsResults() const;

    FindResultsModel *model() const { return m_model; }
    RowsView *view() const { return m_view; }

Q_SIGNALS:
    void itemChosen(qsizetype item);
    // The results were replaced or taken away.
    void resultsChanged();

private:
    void setCaption(bool complete);

    FindResultsModel *m_model = nullptr;
    RowsView *m_view = nullptr;
};
