#pragma once

#include "GrowingPane.h"
#include "NodeStore.h"

#include <vector>

class FindResultsModel;
class QTreeView;

// The results of Find All below the window's contents: address, station, sysop, location and
// status of every item found, their count in the pane's caption. A click or Enter on a result
// asks for its item to be shown.
class FindResultsPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit FindResultsPane(QMainWindow *window);

    // Shows the items found in `tree` (which must outlive the showing, or be taken away with
    // clear()). `complete` is false when the search ended early.
    void setResults(const NodeStore *tree, std::vector<qint32> items, bool complete);
    void clear();

    FindResultsModel *model() const { return m_model; }
    QTreeView *view() const { return m_view; }

Q_SIGNALS:
    void itemChosen(qsizetype item);

private:
    void setCaption(qsizetype count, bool complete);

    FindResultsModel *m_model = nullptr;
    QTreeView *m_view = nullptr;
};
