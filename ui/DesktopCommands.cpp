#include "ui/DesktopCommands.h"

#include "common/FileStamp.h"
#include "settings/RecentFiles.h"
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
#include <QPushButton>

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

    m_recentFiles = new RecentFilesMenu(menus.menu(MenuGroup::FileRecent));
    menus.addMenu(MenuGroup::FileRecent, m_recentFiles);
    connect(m_recentFiles, &RecentFilesMenu::openRequested, this, &DesktopCommands::open);
    m_encodings = new EncodingMenu(menus.menu(MenuGroup::FileRecent));
    menus.addMenu(MenuGroup::FileRecent, m_encodings);
    connect(m_encodings, &EncodingMenu::reopenRequested, this, &DesktopCommands::reopenWith);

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
    m_encodings->menuAction()->setEnabled(state.fileCommands && state.listRead);
    m_encodings->showEncoding(m_window.document().store().lines().chosenEncoding());
    m_newerList->setCommandsEnabled(state.fileCommands);
    m_find->setEnabled(state.searchable);
    m_findNext->setEnabled(state.searchable);
}

void DesktopCommands::open(const QString &path)
{
    m_window.document().open(path);
}

void DesktopCommands::reopenWith(TextCodec::Choice encoding)
{
    NodelistDocument &list = m_window.document();
    list.reopen(encoding);
    // The load put the file first in Recent Files, where its encoding is kept.
    if (list.hasList() && list.isPathKept())
        RecentFiles::noteEncoding(list.path(), encoding);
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
