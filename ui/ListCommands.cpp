/*
 * Adds the commands for working with several open lists to the window's menus, and keeps File >
 * Lists in step with the document's lists. The submenu is refilled when the File menu is about to
 * show, when the document's phase changes and on every command-state update. Its items are reused
 * rather than rebuilt.
 */
#include "ui/ListCommands.h"

#include "ui/ControllerHost.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

ListCommands::ListCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    // Beside the design's Open and Close, which they resemble.
    WindowMenus &menus = window.menus();
    m_addList = menus.addAction(MenuGroup::FileOpen, "mnuFileAddList", u"Add Lis&t..."_s);
    connect(m_addList, &QAction::triggered, this, &ListCommands::addList);

    QMenu *fileMenu = menus.menu(MenuGroup::FileClose);
    m_lists = new QMenu(u"Li&sts"_s, fileMenu);
    m_lists->setObjectName(u"mnuFileLists"_s);
    menus.addMenu(MenuGroup::FileClose, m_lists);
    connect(fileMenu, &QMenu::aboutToShow, this, &ListCommands::fillListsMenu);

    m_closeList = new QAction(u"Close &List"_s, this);
    m_closeList->setObjectName(u"mnuCloseList"_s);
    connect(m_closeList, &QAction::triggered, this, &ListCommands::closeSelectedList);
    menus.addAction(MenuGroup::ListItem, m_closeList);

    connect(&window.document(), &NodelistDocument::phaseChanged, this, &ListCommands::fillListsMenu);
}

void ListCommands::updateActionState(const CommandState &state)
{
    // The file commands are off while the history shows, whatever the state says.
    m_fileCommands = state.fileCommands && !state.historyShown;
    // Adding a list needs a list already read.
    m_addList->setEnabled(m_fileCommands && state.listRead);
    m_closeList->setEnabled(m_fileCommands);
    fillListsMenu();
}

void ListCommands::addList()
{
    NodelistDocument &lists = m_window.document();
    const QStringList chosen = Platform::getOpenFileNames(&m_window,
                                                          {u"Add List"_s, QFileInfo(lists.path()).absolutePath(),
                                                           false});
    if (!chosen.isEmpty())
        lists.addLists(chosen);
}

void ListCommands::fillListsMenu()
{
    // The items are kept from one list to the next, never deleted: one may be the item being
    // triggered, whose load of the lists left comes back here.
    const NodeStore &store = m_window.document().store();
    // With one list, File > Close closes it.
    const qsizetype shown = store.listCount() > 1 ? store.listCount() : 0;
    // Items are only ever added beyond those already made. Each captures its own index, so item k
    // always closes list k.
    for (qsizetype list = qsizetype(m_listItems.size()); list < shown; ++list) {
        QAction *item = m_lists->addAction(QString());
        item->setObjectName(u"mnuFileListsClose%1"_s.arg(list + 1));
        connect(item, &QAction::triggered, this, [this, list] { m_window.document().closeList(list); });
        m_listItems.push_back(item);
    }
    for (qsizetype list = 0; list < qsizetype(m_listItems.size()); ++list) {
        QAction *item = m_listItems[size_t(list)];
        // Surplus items from an earlier, longer set of lists are hidden, not removed.
        item->setVisible(list < shown);
        if (list < shown)
            item->setText(u"Close "_s + store.listName(list).replace(u'&', u"&&"_s));
    }
    m_lists->menuAction()->setEnabled(m_fileCommands && shown > 0);
}

void ListCommands::closeSelectedList()
{
    NodelistDocument &lists = m_window.document();
    const qsizetype item = m_window.selectedItem();
    // A selection of -1, or one past the items in the store, closes nothing.
    if (item >= 0 && item < lists.store().count())
        lists.closeList(lists.store().listOf(item));
}
