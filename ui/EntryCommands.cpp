/*
 * Wires the entry commands into the window. The constructor creates the Find All, copy and export
 * actions, builds the Entry and Find Results panes, and hooks them to the tree, the results view
 * and the window's detail signals. A new selection arrives as detailsShown: the item is decoded
 * with m_clock, or for a list's own item its cached description is used. A context menu sets
 * m_menuItem only while it runs, so the copy commands act on the item under the menu.
 */
#include "ui/EntryCommands.h"

#include "nodelist/entry/EntryText.h"
#include "nodelist/search/CsvTable.h"
#include "nodelist/search/FindAll.h"
#include "nodelist/search/FindResultsModel.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "ui/ControllerHost.h"
#include "ui/EntryPane.h"
#include "ui/FindResultsPane.h"
#include "ui/ListDescription.h"
#include "ui/NodeTreeView.h"
#include "ui/NodelistDocument.h"
#include "ui/PlainToolTip.h"
#include "ui/SaveAs.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QTreeView>

EntryCommands::EntryCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("EntryCommands"));
    WindowMenus &menus = window.menus();
    m_findAll = menus.addAction(MenuGroup::EditFindAll, "mnuEditFindAll", QStringLiteral("Find &All..."));
    connect(m_findAll, &QAction::triggered, this, &EntryCommands::findAll);
    m_findAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    m_copyAddress = menus.addAction(MenuGroup::EditFindAll, "mnuEditCopyAddress", QStringLiteral("&Copy Address"));
    connect(m_copyAddress, &QAction::triggered, this, &EntryCommands::copyAddress);
    // Ctrl+C copies the address while the tree has the focus; elsewhere it copies selected text
    // (the Entry pane's host:port, the search box).
    m_copyAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // With WidgetShortcut, Ctrl+C fires only while a widget holding the action has the focus, so
    // the next line is what makes it work in the tree.
    m_copyAddress->setShortcutContext(Qt::WidgetShortcut);
    window.tree()->addAction(m_copyAddress);

    // For the context menus only.
    m_copyLine = new QAction(QStringLiteral("Copy &Line"), this);
    m_copyLine->setObjectName(QStringLiteral("mnuCopyLine"));
    connect(m_copyLine, &QAction::triggered, this, &EntryCommands::copyLine);
    m_copyBinkpHost = new QAction(QStringLiteral("Copy &binkp Host"), this);
    m_copyBinkpHost->setObjectName(QStringLiteral("mnuCopyBinkpHost"));
    connect(m_copyBinkpHost, &QAction::triggered, this, &EntryCommands::copyBinkpHost);

    // The panes must exist before the export state below connects to m_findResults.
    addPanes();

    m_exportResults = menus.addAction(MenuGroup::FileExport, "mnuFileExportResults",
                                      QStringLiteral("&Export Results..."));
    connect(m_exportResults, &QAction::triggered, this, &EntryCommands::exportResults);
    // Export is enabled only while the results pane shows results; it is checked again on new
    // results and on show or hide, and once now for the starting state.
    const auto updateExport = [this] { m_exportResults->setEnabled(m_findResults->showsResults()); };
    connect(m_findResults, &FindResultsPane::resultsChanged, this, updateExport);
    connect(m_findResults, &GrowingPane::shownChanged, this, updateExport);
    updateExport();

    NodeTreeView *tree = window.tree();
    // A double-click on an entry without children opens its details.
    connect(tree, &QTreeView::doubleClicked, this, [this, tree](const QModelIndex &index) {
        const qsizetype item = tree->nodeModel()->itemOfIndex(index);
        // Only a leaf gets the pane; a double-click on a branch leaves the pane alone.
        if (item != NodeStore::NoItem && m_window.document().store().childCount(item) == 0)
            m_entryPane->setShown(true);
    });
    // A list's own item tells where its points stand when they stand under another list's bosses:
    // the item may have nothing under it.
    tree->viewport()->installEventFilter(this);
    // CustomContextMenu makes the view emit customContextMenuRequested with a viewport position,
    // which the handlers map to global coordinates.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &EntryCommands::showTreeContextMenu);
    QTreeView *results = m_findResults->view();
    results->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(results, &QWidget::customContextMenuRequested, this, &EntryCommands::showResultsContextMenu);

    // Both the Entry pane and the copy commands' state follow each selection, in the order they
    // are connected.
    connect(&window, &ControllerHost::detailsShown, this, &EntryCommands::showEntryDetails);
    connect(&window, &ControllerHost::detailsShown, this, &EntryCommands::updateCopyCommands);
    connect(&window, &ControllerHost::detailsCleared, m_entryPane, &EntryPane::clear);
    connect(&window, &ControllerHost::detailsCleared, this, &EntryCommands::updateCopyCommands);
    connect(&window.document(), &NodelistDocument::phaseChanged, this, [this](NodelistDocument::Phase phase) {
        // The results name items of the list that goes.
        if (phase == NodelistDocument::Phase::Clearing)
            m_findResults->clear();
    });
}

void EntryCommands::addPanes()
{
    m_entryPane = new EntryPane(&m_window);
    m_findResults = new FindResultsPane(&m_window);
    // Choosing a result makes the window show that item in the tree.
    connect(m_findResults, &FindResultsPane::itemChosen, &m_window, &ControllerHost::showItem);

    WindowMenus &menus = m_window.menus();
    QAction *showEntry = m_entryPane->makeShowItem("mnuViewEntryDetails", QStringLiteral("&Entry Details"));
    showEntry->setShortcut(QKeySequence(Qt::Key_F9));
    menus.addAction(MenuGroup::ViewEntry, showEntry);
    menus.addAction(MenuGroup::ViewEntry,
                    m_findResults->makeShowItem("mnuViewFindResults", QStringLiteral("&Find Results")));
    // The pane fills in when it is shown.
    connect(m_entryPane, &GrowingPane::shownChanged, this, [this](bool shown) {
        // showEntryDetails does not fill a hidden pane, so showing the pane must fill it for the
        // current selection.
        if (shown)
            showEntryDetails(m_window.selectedItem());
    });
}

void EntryCommands::setClock(std::function<LocalClock()> clock)
{
    // An empty function puts the system clock back, so m_clock can always be called.
    m_clock = clock ? std::move(clock) : &LocalClock::system;
}

void EntryCommands::updateActionState(const CommandState &state)
{
    // Kept because updateCopyCommands also runs on selection changes, without a CommandState.
    m_searchable = state.searchable;
    m_findAll->setEnabled(state.searchable);
    updateCopyCommands();
}

void EntryCommands::updateCopyCommands()
{
    const NodeStore &store = m_window.document().store();
    const qsizetype item = m_window.selectedItem();
    // The item must lie inside the store and must not be a list's own item.
    const bool entry = item >= 0 && item < store.count() && !store.isListItem(item);
    for (QAction *action : {m_copyAddress, m_copyLine, m_copyBinkpHost})
        action->setEnabled(m_searchable && entry);
}

void EntryCommands::restoreState()
{
    m_entryPane->restoreState();
    m_findResults->restoreState();
}

void EntryCommands::saveState() const
{
    m_entryPane->saveState();
    m_findResults->saveState();
}

std::optional<DecodedEntry> EntryCommands::decode(qsizetype item) const
{
    return decodeEntry(m_window.document().store(), item, m_clock());
}

void EntryCommands::showEntryDetails(qsizetype item)
{
    // With nothing selected, neither the pane nor the flag meanings change.
    if (item == NodeStore::NoItem)
        return;
    if (m_window.document().store().isListItem(item)) {
        showListDetails(item);
        return;
    }
    const std::optional<DecodedEntry> entry = decode(item);
    if (!entry)
        return;
    // The window gets the flag meanings even while the pane is hidden; only the pane's text waits
    // until the pane is shown.
    m_window.showFlagMeanings(flagMeaningLines(*entry));
    if (m_entryPane->isShown())
        m_entryPane->showEntry(*entry);
}

void EntryCommands::showListDetails(qsizetype item)
{
    // A hidden pane needs nothing, and returning here spares describing the list, which reads it
    // whole.
    if (!m_entryPane->isShown())
        return;
    const NodelistDocument &lists = m_window.document();
    const NodeStore &store = lists.store();
    const qsizetype list = store.listOf(item);
    // The cached description is reused only for the same list index in the same generation; any
    // change in either describes the list again.
    if (!m_described || m_described->generation != lists.generation() || m_described->list != list) {
        // Describing reads every line of the list, so a wait cursor covers it.
        m_window.setCursor(Qt::WaitCursor);
        m_described = DescribedList{lists.generation(), list, describeNodelist(store.listLines(list))};
        m_window.unsetCursor();
    }
    const ListOrigin &origin = lists.origin(list);
    // paths().value(list) gives an empty string when no path is recorded for that index.
    m_entryPane->showSections(ListDescription::sections(store, list,
                                                        ListDescription::fileText(lists.paths().value(list), origin),
                                                        origin.shownMemberName(), m_described->info));
}

void EntryCommands::findAll()
{
    const NodelistDocument &list = m_window.document();
    // During a load or with an empty store, nothing is searched and the results pane keeps what it
    // had.
    if (list.isBusy() || list.store().isEmpty())
        return;
    m_window.setCursor(Qt::WaitCursor);
    FindAllResult found = ::findAll(list.store(), m_window.searchBox()->text());
    // The store's address goes with the item numbers, and the constructor clears these results
    // when the list is cleared.
    m_findResults->setResults(&list.store(), std::move(found.items), found.complete);
    m_window.unsetCursor();
    // The pane is raised and focused so the keyboard goes straight into the results.
    m_findResults->showInFront();
    m_findResults->view()->setFocus();
}

void EntryCommands::exportResults()
{
    if (!m_findResults->showsResults())
        return;
    const QString folder = QFileInfo(m_window.document().path()).absolutePath();
    SaveAs::askAndWrite(&m_window,
                        {QStringLiteral("Export Results"), QStringLiteral("Export Results"),
                         folder + QStringLiteral("/results.csv")},
                        [this] {
                            m_window.setCursor(Qt::WaitCursor);
                            const QByteArray csv = csvTable(*m_findResults->model());
                            m_window.unsetCursor();
                            return csv;
                        });
}

qsizetype EntryCommands::commandItem() const
{
    // Edit menu and shortcut uses fall back to the selected item.
    return m_menuItem.value_or(m_window.selectedItem());
}

std::optional<QString> EntryCommands::binkpHostOf(qsizetype item) const
{
    const std::optional<DecodedEntry> entry = decode(item);
    return entry ? firstBinkpEndpoint(*entry) : std::nullopt;
}

void EntryCommands::copyAddress()
{
    const qsizetype item = commandItem();
    // With NoItem, nothing is copied and the clipboard keeps its text.
    if (item != NodeStore::NoItem)
        QGuiApplication::clipboard()->setText(AddressResolver(m_window.document().store()).addressOf(item).text());
}

void EntryCommands::copyLine()
{
    const NodeStore &store = m_window.document().store();
    const qsizetype item = commandItem();
    if (item != NodeStore::NoItem)
        QGuiApplication::clipboard()->setText(store.linesOf(item).text(store.line(item)));
}

void EntryCommands::copyBinkpHost()
{
    // Nothing is copied when the entry has no binkp service naming a host.
    if (const std::optional<QString> host = binkpHostOf(commandItem()))
        QGuiApplication::clipboard()->setText(*host);
}

bool EntryCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Asked first: the window goes on sending events to its tree while it is being destroyed.
    if (event->type() != QEvent::ToolTip)
        return WindowController::eventFilter(watched, event);
    // Handled here are only tooltips over the tree's viewport, while no load runs, on a list's own
    // item; everything else goes to the base class.
    NodeTreeView *tree = m_window.tree();
    if (watched != tree->viewport() || m_window.document().isBusy())
        return WindowController::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const NodeStore &store = m_window.document().store();
    const qsizetype item = tree->itemAt(help->pos());
    if (item == NodeStore::NoItem || !store.isListItem(item))
        return WindowController::eventFilter(watched, event);
    const QString where = ListDescription::pointsElsewhereText(
        ListDescription::pointsElsewhere(store, store.listOf(item)));
    // An empty text still consumes the event, so no other tooltip appears over that list item.
    if (where.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), plainToolTip(where), tree->viewport());
    return true;
}

void EntryCommands::showTreeContextMenu(const QPoint &position)
{
    NodeTreeView *tree = m_window.tree();
    const qsizetype item = tree->itemAt(position);
    // There is no menu for empty space or during a load, and the item is shown first so the menu
    // and the window agree on it.
    if (item == NodeStore::NoItem || m_window.document().isBusy())
        return;
    m_window.showItem(item);
    showContextMenu(item, tree->viewport()->mapToGlobal(position), QStringLiteral("NodetreeContextMenu"));
}

void EntryCommands::showResultsContextMenu(const QPoint &position)
{
    QTreeView *results = m_findResults->view();
    const QModelIndex index = results->indexAt(position);
    const qsizetype item = m_findResults->model()->itemOfRow(index.row());
    if (item == NodeStore::NoItem || m_window.document().isBusy())
        return;
    // As a click on the result: it is selected and shown in the tree.
    results->setCurrentIndex(index);
    m_window.showItem(item);
    showContextMenu(item, results->viewport()->mapToGlobal(position), QStringLiteral("FindResultsContextMenu"));
}

void EntryCommands::showContextMenu(qsizetype item, const QPoint &globalPosition, const QString &menuName)
{
    // exec blocks until the menu closes, so the menu can live on the stack.
    QMenu menu(&m_window);
    menu.setObjectName(menuName);
    if (m_window.document().store().isListItem(item)) {
        // A list's own item stands for no entry: it has the commands for a list only.
        menu.addActions(m_window.menus().actions(MenuGroup::ListItemEncoding));
        menu.addActions(m_window.menus().actions(MenuGroup::ListItem));
    } else {
        menu.addAction(m_copyAddress);
        menu.addAction(m_copyLine);
        // This decodes the entry once more, just to decide whether the item is offered.
        if (binkpHostOf(item))
            menu.addAction(m_copyBinkpHost);
        // The other controllers' commands for an entry, those that apply to this one: the item is
        // shown already, and each has hidden what does not apply.
        QList<QAction *> others = m_window.menus().actions(MenuGroup::EntryItem);
        others.removeIf([](const QAction *action) { return !action->isVisible(); });
        if (!others.isEmpty()) {
            menu.addSeparator();
            menu.addActions(others);
        }
    }
    // Set only for the duration of exec, so any command triggered from this menu acts on `item`,
    // and later uses go back to the selection.
    m_menuItem = item;
    menu.exec(globalPosition);
    m_menuItem.reset();
}
