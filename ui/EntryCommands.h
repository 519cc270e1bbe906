#pragma once

#include "nodelist/entry/EntryDecoder.h"
#include "nodelist/published/NodelistInfo.h"
#include "ui/WindowController.h"

#include <QString>

#include <functional>
#include <optional>

class ControllerHost;
class EntryPane;
class FindResultsPane;
class QAction;
class QPoint;

// What an entry means and where the list holds more like it, beyond the window's design: the
// Entry pane beside the tree (View > Entry Details, F9, or a double-click on an entry without
// children) with the decoded entry, the Flags label's tooltip with the flags' meanings, Find All
// (Edit > Find All...) with its results in a pane below the tree (View > Find Results), File >
// Export Results... that writes the results shown to a CSV file, and the copy commands. The panes
// are hidden until shown; hidden, the window is the design's.
//
// Copy Address is one action, in the Edit menu (Ctrl+C in the tree) and in the context menus of
// the tree and of the results; Copy Line and Copy binkp Host are shared by the context menus. A
// command chosen in a context menu acts on the item the menu was opened on, otherwise on the item
// selected in the tree. The other controllers' commands for an entry (the menu group EntryItem)
// follow them, those hidden for the entry left out. A list's own item stands for no entry: the copy
// commands are greyed out while it is selected, its context menu holds the window's commands for a
// list instead (the menu groups ListItemEncoding and ListItem), and the Entry pane shows what the
// list says about itself, as List Information does. A pointlist's own item whose points stand under
// another list's bosses says so in its tooltip.
class EntryCommands : public WindowController
{
    Q_OBJECT

public:
    EntryCommands(ControllerHost &window, QObject *parent);

    // The reader's clock, for the local times of the entry: the system's unless a test sets one.
    void setClock(std::function<LocalClock()> clock);

    void updateActionState(const CommandState &state) override;
    void restoreState() override;
    void saveState() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPanes();
    void showEntryDetails(qsizetype item);
    // Shows in the Entry pane what the list of its own item `item` says about itself.
    void showListDetails(qsizetype item);
    // Lets the copy commands go while the search box takes a query and an entry is selected.
    void updateCopyCommands();
    void findAll();
    // Asks where to write the results shown (results.csv beside the open list by default), asks
    // before replacing a file, and writes them as CSV; a message box says when it cannot.
    void exportResults();
    // The item a command acts on: the one its context menu was opened on, else the selected one.
    qsizetype commandItem() const;
    std::optional<DecodedEntry> decode(qsizetype item) const;
    // The host:port of the item's first binkp service that names a host; nothing when none does.
    std::optional<QString> binkpHostOf(qsizetype item) const;
    void copyAddress();
    void copyLine();
    void copyBinkpHost();
    void showTreeContextMenu(const QPoint &position);
    void showResultsContextMenu(const QPoint &position);
    void showContextMenu(qsizetype item, const QPoint &globalPosition, const QString &menuName);

    ControllerHost &m_window;
    std::function<LocalClock()> m_clock = &LocalClock::system;
    std::optional<qsizetype> m_menuItem;
    bool m_searchable = false;
    // What the last list described says of itself, kept for the lists shown (the generation) since
    // describing a list reads it whole.
    struct DescribedList
    {
        quint64 generation = 0;
        qsizetype list = -1;
        NodelistInfo info;
    };
    std::optional<DescribedList> m_described;
    EntryPane *m_entryPane = nullptr;
    FindResultsPane *m_findResults = nullptr;
    QAction *m_findAll = nullptr;
    QAction *m_exportResults = nullptr;
    QAction *m_copyAddress = nullptr;
    QAction *m_copyLine = nullptr;
    QAction *m_copyBinkpHost = nullptr;
};
