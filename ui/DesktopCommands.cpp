#include "ui/DesktopCommands.h"

#include "common/FileNameBytes.h"
#include "common/FileStamp.h"
#include "settings/RecentFiles.h"
#include "settings/modVelmora.h"
#include "ui/ControllerHost.h"
#include "ui/EncodingMenu.h"
#include "ui/FileDropHandler.h"
#include "ui/NewerListNotice.h"
#include "ui/NodeTreeView.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/RecentFilesMenu.h"
#include "ui/SearchEnterKey.h"
#include "ui/StandardKeys.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;

DesktopCommands::DesktopCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    // The search keys, where desktop programs keep them.
    WindowMenus &menus = window.menus();
    m_find = menus.addAction(MenuGroup::EditFind, "mnuEditFind", QStringLiteral("&Find"));
    connect(m_find, &QAction::triggered, this, &DesktopCommands::find);
    m_find->setShortcuts(StandardKeys::withKey(QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F)));
    m_findNext = menus.addAction(MenuGroup::EditFind, "mnuEditFindNext", QStringLiteral("Find &Next"));
    connect(m_findNext, &QAction::triggered, this, &DesktopCommands::findNext);
    m_findNext->setShortcuts(StandardKeys::withKey(QKeySequence::FindNext, QKeySequence(Qt::Key_F3)));

    new SearchEnterKey(window.searchButton(), window.tree(), this);

    m_manual = menus.addAction(MenuGroup::HelpManual, "mnuHelpManual", QStringLiteral("&Manual"));
    m_manual->setShortcuts(QKeySequence::HelpContents);
    connect(m_manual, &QAction::triggered, this, &DesktopCommands::showManual);

    m_recentFiles = new RecentFilesMenu(menus.menu(MenuGroup::FileRecent));
    menus.addMenu(MenuGroup::FileRecent, m_recentFiles);
    connect(m_recentFiles, &RecentFilesMenu::openRequested, this, &DesktopCommands::open);
    m_encodings = new EncodingMenu(menus.menu(MenuGroup::FileRecent));
    menus.addMenu(MenuGroup::FileRecent, m_encodings);
    // A list's own item offers it too: it acts on the list of the item selected.
    menus.addAction(MenuGroup::ListItemEncoding, m_encodings->menuAction());
    connect(m_encodings, &EncodingMenu::reopenRequested, this, &DesktopCommands::reopenWith);
    connect(&window, &ControllerHost::detailsShown, this, &DesktopCommands::showSelectedEncoding);

    // Made after every control of the design, so that it sees the search box, which takes drops
    // of text.
    auto *drops = new FileDropHandler(&window, [&window] { return window.document().isBusy(); });
    connect(drops, &FileDropHandler::fileDropped, this, &DesktopCommands::open);

    // Below the design's controls, outside the area they are laid out in.
    m_newerList = new NewerListNotice(&window);
    window.setStatusBar(m_newerList);
    connect(m_newerList, &NewerListNotice::openRequested, this, &DesktopCommands::open);

    connect(&window.document(), &NodelistDocument::pathTaken, this, &DesktopCommands::notePathTaken);
    connect(&window.document(), &NodelistDocument::fileChanged, this, &DesktopCommands::offerReload,
            Qt::QueuedConnection);
}

void DesktopCommands::updateActionState(const CommandState &state)
{
    m_recentFiles->setCommandsEnabled(state.fileCommands);
    m_encodings->menuAction()->setEnabled(state.fileCommands && state.listRead && !state.historyShown);
    showSelectedEncoding();
    m_newerList->setCommandsEnabled(state.fileCommands);
    m_find->setEnabled(state.searchable);
    m_findNext->setEnabled(state.searchable);
}

void DesktopCommands::open(const QString &path)
{
    m_window.document().open(path);
}

qsizetype DesktopCommands::selectedList() const
{
    const NodeStore &store = m_window.document().store();
    const qsizetype item = m_window.selectedItem();
    return item >= 0 && item < store.count() ? store.listOf(item) : 0;
}

void DesktopCommands::showSelectedEncoding()
{
    m_encodings->showEncoding(m_window.document().encoding(selectedList()));
}

void DesktopCommands::reopenWith(TextCodec::Choice encoding)
{
    NodelistDocument &lists = m_window.document();
    const QString path = lists.paths().value(selectedList());
    if (path.isEmpty())
        return;
    lists.reopen(selectedList(), encoding);
    // Kept for that file alone, whichever way it is opened next.
    if (lists.hasList() && !FileNameBytes::holdsRawBytes(path))
        RecentFiles::noteEncoding(path, encoding);
    // The list read again stays the one selected, so that the menu shows what it is read with.
    const qsizetype list = lists.paths().indexOf(path);
    const NodeStore &store = lists.store();
    for (qsizetype row = 0; store.listCount() > 1 && row < store.childCount(NodeStore::NoItem); ++row) {
        const qsizetype item = store.child(NodeStore::NoItem, row);
        if (store.isListItem(item) && store.listOf(item) == list)
            m_window.showItem(item);
    }
    showSelectedEncoding();
}

void DesktopCommands::notePathTaken(const QString &path)
{
    if (!m_window.document().isPathKept()) {
        m_newerList->showNote(QStringLiteral("This file's name is not valid UTF-8: it is not kept in Recent Files or "
                                             "for the next start, and it is not watched for changes."));
        return;
    }
    // Only a file that is there counts as opened.
    RecentFiles::noteOpened(path);
    m_newerList->watch(path);
}

void DesktopCommands::offerReload()
{
    NodelistDocument &list = m_window.document();
    // A load since, or one running, has read the file anew.
    if (list.isBusy() || list.isLoading() || !list.isFileChanged())
        return;
    const QMessageBox::StandardButton answer
        = Platform::showMessageBox(&m_window,
                                   {QStringLiteral("fileChangedBox"), QStringLiteral("Open Nodelist"),
                                    list.displayName() + u"\n\n"_s + FileStamp::changedText()
                                        + QStringLiteral(
                                            " What the window shows of it may be wrong.\n\nLoad it again?"),
                                    QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
    if (answer == QMessageBox::Yes)
        list.reload();
}

void DesktopCommands::showManual()
{
    // The manual pages read best in the desktop's help viewer, where it has one.
    if (Platform::hasUrlHandler(u"man"_s) && Platform::openUrl(QUrl(u"man:velmora(1)"_s)))
        return;
    const QString readme = modVelmora::programDirectory() + u"/../share/doc/velmora/README.md"_s;
    if (QFileInfo(readme).isFile() && Platform::openUrl(QUrl::fromLocalFile(QFileInfo(readme).absoluteFilePath())))
        return;
    Platform::showMessageBox(&m_window,
                             {u"manualBox"_s, u"Manual"_s,
                              u"The manual is the manual page velmora(1), and vmr(1) for the command-line tool: type "
                              "\"man velmora\" in a terminal. README.md, beside the program's source, tells the "
                              "same."_s,
                              QMessageBox::Information, QMessageBox::Ok});
}

void DesktopCommands::find()
{
    // As a click in the box would: the next search starts from the top and Enter presses Search.
    if (!m_window.document().isBusy())
        m_window.focusSearchBox();
}

void DesktopCommands::findNext()
{
    if (!m_window.document().isBusy() && m_window.searchButton()->isEnabled())
        m_window.searchButton()->click();
}
