#pragma once

#include "probe/ProbeResult.h"
#include "ui/GrowingPane.h"

#include <vector>

class ProbeResultsModel;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class RowsView;

// The tests of nodes over the network, below the window's contents: one row per address and
// address family tested (address, family, host and port, result, the times to the connection and
// to the remote's M_ADR, the remote's system name and sysop, the addresses it gave, how they agree
// with the list, when), sortable by any column. A caption above the rows says what was tested.
// Ctrl+C, or Copy in the rows' context menu, copies the rows selected as tab-separated lines;
// Save as CSV... writes every row, in the order shown.
class TestsPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit TestsPane(QMainWindow *window);

    // Shows `text` above the rows there are.
    void showMessage(const QString &text);
    // Adds a line to the caption.
    void addNote(const QString &note);
    // Shows `results` under `caption`.
    void showResults(const QString &caption, std::vector<ProbeResult> results);

    ProbeResultsModel *model() const { return m_model; }
    RowsView *view() const { return m_view; }

private:
    void copySelected();
    void saveAsCsv();
    void showContextMenu(const QPoint &position);

    QLabel *m_caption = nullptr;
    QPushButton *m_save = nullptr;
    ProbeResultsModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    RowsView *m_view = nullptr;
    QAction *m_copy = nullptr;
};
