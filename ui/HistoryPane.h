#pragma once

#include "history/HistoryQueries.h"
#include "history/NodeTests.h"
#include "ui/GrowingPane.h"

#include <vector>

class QLabel;
class RowsView;
class TextRowsModel;

// The lists over time, below the window's contents: every version of the record at an address,
// with its dates and the fields it changed, or the addresses where a text stood in the history
// store, with the dates it stood there. A caption above the rows says which; when the store has
// nothing to say, the caption says why (how to import lists into an empty store). A double-click
// or Enter on a found address asks for its history. Below the versions, the tests of the node over
// the network (Test Node, vmr probe) kept with them: when, over which family and endpoint, what
// each gave, what the remote said it was and whether the list agrees.
class HistoryPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit HistoryPane(QMainWindow *window);

    // Shows `text` above no rows.
    void showMessage(const QString &text);
    // The versions of the record at `address` and, below them when there are any, the tests of
    // the node kept with them, oldest first.
    void showVersions(const QString &address, const std::vector<HistoryQueries::NodeVersion> &versions,
                      const std::vector<NodeTests::KeptTest> &tests = {});
    void showFound(const QString &text, const std::vector<HistoryQueries::FoundText> &found);

    RowsView *view() const { return m_view; }
    RowsView *testsView() const { return m_testsView; }

Q_SIGNALS:
    void addressChosen(const QString &address);

private:
    void showTests(const std::vector<NodeTests::KeptTest> &tests);

    QLabel *m_caption = nullptr;
    TextRowsModel *m_model = nullptr;
    RowsView *m_view = nullptr;
    bool m_showsFound = false;
    QLabel *m_testsCaption = nullptr;
    TextRowsModel *m_tests = nullptr;
    RowsView *m_testsView = nullptr;
};
