/*
 * Adds the File menu commands that save the open list, apply a NODEDIFF and show list information,
 * and reacts to the document's signals. Each command reads the window's NodelistDocument and does
 * nothing while the document is busy or holds no lines. A loaded list has its CRC checked on a
 * zero-delay timer, after the window has shown it, and a clear closes the information dialog. A
 * NODEDIFF the document reports as chosen is offered for the open list or, when no list is open,
 * explained.
 */
#include "ui/PublishedListCommands.h"

#include "common/modCommonFunctions.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/published/NodelistInfo.h"
#include "ui/ControllerHost.h"
#include "ui/ListDescription.h"
#include "ui/ListInformationDialog.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/SaveAs.h"
#include "ui/StandardKeys.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>

using modCommonFunctions::FileNameOf;

namespace {

// Window titles: ApplyTitle goes to openFile when a diff is read for Apply Nodediff, and OpenTitle
// heads the boxes about a diff opened as a list.
const QString ApplyTitle = QStringLiteral("Apply Nodediff");
const QString OpenTitle = QStringLiteral("Open Nodelist");

// The name a list is saved under by default: the standard name of its day ("NODELIST.365") when
// its header gives a day, else `fallbackName`.
QString defaultSaveName(const LineTable &list, const QString &fallbackName)
{
    const NodelistHeader header = NodelistHeader::parse(list.text(1));
    const QString standard = NodelistHeader::standardFileName(header.day);
    return standard.isEmpty() ? fallbackName : standard;
}

} // namespace

PublishedListCommands::PublishedListCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    // Each item joins its menu group and calls its handler when triggered.
    auto addItem = [&](MenuGroup group, const char *name, const QString &caption,
                       void (PublishedListCommands::*handler)()) {
        QAction *action = window.menus().addAction(group, name, caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_saveAs = addItem(MenuGroup::FilePublished, "mnuFileSaveAs", QStringLiteral("Save &As..."),
                       &PublishedListCommands::saveListAs);
    m_saveAs->setShortcuts(StandardKeys::withKey(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    m_applyNodediff = addItem(MenuGroup::FilePublished, "mnuFileApplyNodediff", QStringLiteral("Apply Node&diff..."),
                              &PublishedListCommands::applyNodediff);
    m_listInformationAction = addItem(MenuGroup::FileInformation, "mnuFileListInformation",
                                      QStringLiteral("List &Information..."),
                                      &PublishedListCommands::showListInformation);
    m_listInformationAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));

    connect(&window.document(), &NodelistDocument::nodediffChosen, this, &PublishedListCommands::offerNodediff);
    // Loaded starts the CRC check; Clearing closes an information dialog that is still open, so it
    // does not stay on a list that is gone.
    connect(&window.document(), &NodelistDocument::phaseChanged, this, [this](NodelistDocument::Phase phase) {
        if (phase == NodelistDocument::Phase::Loaded)
            checkListCrcLater();
        else if (phase == NodelistDocument::Phase::Clearing && m_listInformation)
            m_listInformation->close();
    });
}

void PublishedListCommands::updateActionState(const CommandState &state)
{
    m_saveAs->setEnabled(state.listRead);
    // Applying a diff is held back while the history is shown.
    m_applyNodediff->setEnabled(state.listRead && !state.historyShown);
    m_listInformationAction->setEnabled(state.hasItems);
}

void PublishedListCommands::checkListCrcLater()
{
    const NodelistDocument &list = m_window.document();
    // The zero-delay timer runs once control returns to the event loop, after the loaded list is
    // shown. The generation captured now is compared at that point: a load or clear in between
    // changes it, and the check is dropped, as it also is while the document is busy.
    QTimer::singleShot(0, this, [this, &list, generation = list.generation()] {
        if (generation != list.generation() || list.isBusy())
            return;
        // Only a mismatch is noted; any other outcome leaves the caption alone.
        if (checkNodelistCrc(list.store().lines()) == NodelistInfo::CrcCheck::Mismatch)
            m_window.showListNote(QStringLiteral("CRC mismatch"));
    });
}

void PublishedListCommands::showListInformation()
{
    const NodelistDocument &list = m_window.document();
    if (list.isBusy() || list.store().isEmpty())
        return;
    // With WA_DeleteOnClose the dialog is deleted when it closes and the QPointer turns null, so
    // the next call makes a new one; while the dialog is open, it is reused and shows the list
    // again.
    if (!m_listInformation) {
        m_listInformation = new ListInformationDialog(&m_window);
        m_listInformation->setAttribute(Qt::WA_DeleteOnClose);
    }
    const QString file = ListDescription::fileText(list.path(), list.origin());
    // The wait cursor stays up while the description is built.
    m_window.setCursor(Qt::WaitCursor);
    m_listInformation->showList(file, list.origin().shownMemberName(), describeNodelist(list.store().lines()));
    m_window.unsetCursor();
    m_listInformation->show();
    m_listInformation->activateWindow();
}

void PublishedListCommands::applyNodediff()
{
    NodelistDocument &list = m_window.document();
    // An upperBound() of 0 means the store has no lines to apply a diff to.
    if (list.isBusy() || list.store().lines().upperBound() == 0)
        return;
    const QString diffPath = Platform::getOpenFileName(&m_window, {QStringLiteral("Select Nodediff"), list.path()});
    if (diffPath.isEmpty())
        return;
    // A diff that cannot be opened ends the command; one that opens is applied to the open list.
    if (const std::optional<OpenedList> diff = ListOrigin::openFile(&m_window, diffPath, {}, ApplyTitle))
        list.applyNodediff(diff->content);
}

void PublishedListCommands::offerNodediff(const QString &path, const QByteArray &diff)
{
    NodelistDocument &list = m_window.document();
    const QString name = FileNameOf(path);
    // With no lines open the diff cannot be applied, so the box only says what to do and the diff
    // is dropped.
    if (list.store().lines().upperBound() == 0) {
        Platform::showMessageBox(&m_window,
                                 {QStringLiteral("nodediffWithoutListBox"), OpenTitle,
                                  QStringLiteral("%1 is a NODEDIFF: the changes that make a week's nodelist of the "
                                                 "week before. Open that nodelist first, then apply %1 to it with "
                                                 "File > Apply Nodediff.")
                                      .arg(name),
                                  QMessageBox::Information, QMessageBox::Ok});
        return;
    }
    const QMessageBox::StandardButton answer
        = Platform::showMessageBox(&m_window,
                                   {QStringLiteral("applyNodediffBox"), OpenTitle,
                                    QStringLiteral("%1 is a NODEDIFF, not a nodelist.\n\nApply it to the "
                                                   "open list, %2?")
                                        .arg(name, list.displayName()),
                                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
    // Yes is the default button; No leaves the list as it is.
    if (answer == QMessageBox::Yes)
        list.applyNodediff(FileContent::fromBytes(diff));
}

void PublishedListCommands::saveListAs()
{
    NodelistDocument &list = m_window.document();
    if (list.isBusy() || list.store().lines().upperBound() == 0)
        return;
    // A list that is no file of its own is saved under its standard name; a plain file under its own.
    const QString name = list.origin().isInMemory() || !list.origin().memberName().isEmpty()
        ? defaultSaveName(list.store().lines(), FileNameOf(list.origin().listMemberName()))
        : FileNameOf(list.path());
    // The list's bytes as they are (a file's own, a member unpacked, a list made by a diff as
    // published), written without a copy.
    const QByteArrayView content = list.store().lines().content();
    // The check below treats an empty returned path as nothing saved. The default path is the open
    // list's folder plus the chosen name; for example, a list whose header gives day 365 is
    // offered as NODELIST.365.
    const QString saved = SaveAs::askAndWrite(&m_window,
                                              {QStringLiteral("Save As"), QStringLiteral("Save Nodelist As"),
                                               QFileInfo(list.path()).absolutePath() + u'/' + name},
                                              [content] {
                                                  // fromRawData borrows the store's bytes without
                                                  // copying them, so those bytes must stay unchanged
                                                  // until the write returns.
                                                  return QByteArray::fromRawData(content.data(), content.size());
                                              });
    // A list made in memory is that file from now on; a list of the history stays what it is.
    if (!saved.isEmpty() && list.origin().isInMemory() && !list.isShowingHistory())
        list.open(saved);
}
