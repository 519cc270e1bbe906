#pragma once

#include "nodelist/check/ProblemsModel.h"
#include "ui/WindowController.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class ControllerHost;
class ProblemsPane;
class QAction;

// Checking a list before it goes out, beyond the window's design: Tools > Check List checks the
// open list (with several lists open, the one that holds the item selected, else the first) and
// Tools > Check Segment... a segment file chosen (plain or in an archive), each for every fault
// vmr check finds (see ListCheck.h), shown in the Problems pane below the tree, which View >
// Problems shows or hides. The check runs off the window's thread, the pane showing how far it is;
// a new check, or the list checked closing, stops the one that runs.
//
// A double-click or Enter on a finding of the open list selects the entry at its line in the tree;
// where none stands, the pane shows the line. After a segment was checked, and when a list is open,
// a box offers to show in the Changes pane what the segment would change in the first list, its
// nets in place of the list's own (mergeSegment). The findings shown can be saved as text in the
// form vmr check writes.
class CheckCommands : public WindowController
{
    Q_OBJECT

public:
    CheckCommands(ControllerHost &window, QObject *parent);
    // Stops the check that runs and waits for it.
    ~CheckCommands() override;

    void updateActionState(const CommandState &state) override;
    void restoreState() override;
    void saveState() const override;

private:
    // A list to check and how the pane names it.
    struct CheckRequest
    {
        std::shared_ptr<const LineTable> lines;
        QString file;
        QString name;
        // For the open list: which of the lists open, in the document's generation that showed it.
        bool ofOpenList = false;
        qsizetype list = 0;
        quint64 generation = 0;
    };

    void checkOpenList();
    void checkSegment();
    // Checks `request.lines` off the window's thread, then shows the findings and calls `then`
    // with them, unless another check started meanwhile.
    void startCheck(CheckRequest request, std::function<void(const CheckedList &)> then = {});
    void stopCheck();
    // Offers to show what the segment checked would change in the first list open.
    void offerChanges(const CheckedList &segment);
    void showFinding(const Finding &finding);
    void saveFindings();
    ProblemsModel::AddressOfLine addressesOf(const CheckRequest &request) const;
    // The item at `line` of the list the pane's findings are of, when it is the list open; else
    // NodeStore::NoItem.
    qsizetype itemOfLine(qsizetype line) const;

    ControllerHost &m_window;
    QPointer<ProblemsPane> m_pane;
    QAction *m_checkList = nullptr;
    QAction *m_checkSegment = nullptr;
    quint64 m_run = 0; // counts the checks started
    std::shared_ptr<std::atomic<bool>> m_stop;
    CheckRequest m_shown; // what the pane's findings are of
};
