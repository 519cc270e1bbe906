#pragma once

#include "history/HistoryQueries.h"
#include "history/NodeTests.h"
#include "ui/GrowingPane.h"

#include <QStringList>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QToolButton;
class RowsView;
class SpanTimeline;
class TextRowsModel;

// The lists over time, below the window's contents: every version of the record at an address,
// with its dates, the fields it changed and whether the address left its network's lists after
// it, or the addresses where a text stood in the history store, with the dates it stood there.
// The rows sort by any column, a node's versions by their dates at first and the places found by
// their addresses; values show as everywhere else, underscores as blanks. A caption above the rows
// says which; when the store has nothing to say, the caption says why (how to import lists into
// an empty store). A double-click or Enter on a found address asks for its history, and Back
// (Alt+Left) then shows the places found again. Below the versions, the tests of the node over
// the network (Test Node, vmr probe) kept with them: when, over which family and endpoint, what
// each gave, what the remote said it was and whether the list agrees.
class HistoryPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit HistoryPane(QMainWindow *window);

    // A version of the record at an address, and whether its network's next list no longer held
    // the address: it was gone after the version's last list.
    struct ShownVersion
    {
        HistoryQueries::NodeVersion version;
        bool goneAfter = false;
    };

    // Shows `text` above no rows.
    void showMessage(const QString &text);
    // The versions of the record at `address` and, below them when there are any, the tests of
    // the node kept with them, oldest first.
    void showVersions(const QString &address, const std::vector<ShownVersion> &versions,
                      const std::vector<NodeTests::KeptTest> &tests = {});
    void showFound(const QString &text, const std::vector<HistoryQueries::FoundText> &found);
    // Shows the places found last again, the one chosen current; nothing when none are kept or
    // they show already.
    void goBack();

    RowsView *view() const { return m_view; }
    SpanTimeline *timeline() const { return m_timeline; }
    RowsView *testsView() const { return m_testsView; }

Q_SIGNALS:
    void addressChosen(const QString &address);

private:
    // What the pane shows: a caption above rows under titles.
    struct Shown
    {
        QString caption;
        QStringList titles;
        QList<QStringList> rows;
    };
    void showRows(const Shown &shown, bool found);
    void showTests(const std::vector<NodeTests::KeptTest> &tests);

    void showTimeline(const QString &address, const std::vector<ShownVersion> &versions);
    void selectVersion(qsizetype version);
    void followCurrentRow(const QModelIndex &current);

    QLabel *m_caption = nullptr;
    SpanTimeline *m_timeline = nullptr;
    QList<QStringList> m_versionRows; // the rows of the versions shown, in the timeline's order
    QToolButton *m_backButton = nullptr;
    QAction *m_back = nullptr;
    TextRowsModel *m_model = nullptr;
    RowsView *m_view = nullptr;
    bool m_showsFound = false;
    std::optional<Shown> m_found; // the places found last
    QStringList m_chosen;         // the row of them chosen last
    QLabel *m_testsCaption = nullptr;
    TextRowsModel *m_tests = nullptr;
    RowsView *m_testsView = nullptr;
};
