/*
 * A controller that compares lists: the Compare With command, the Changes pane, and the
 * comparisons the document asks for. Each comparison goes through showComparison, which builds
 * ComparedLists, and then showCompared, which hands it to the pane. Along the way it records which
 * open list the tree shows and on which side (m_treeList, m_treeSide). It also records the other
 * file's path (m_otherPath), so that a double-clicked change can find its item in either open
 * list. updateScope runs again whenever the selection, the pane's box or the comparison changes.
 */
#include "ui/ChangeCommands.h"

#include "common/modCommonFunctions.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/published/Nodediff.h"
#include "ui/ChangesPane.h"
#include "ui/ControllerHost.h"
#include "ui/ListOrigin.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QFileInfo>

#include <new>

namespace {

const QString CompareTitle = QStringLiteral("Compare With");

NodelistHeader headerOf(const LineTable &lines)
{
    return lines.upperBound() > 0 ? NodelistHeader::parse(lines.text(1)) : NodelistHeader();
}

// Whether `list` is older than `other`: its header states an earlier date, or, where the headers
// do not tell, its file was modified earlier.
bool isOlder(const LineTable &list, const LineTable &other)
{
    const QDate date = headerOf(list).calendarDate();
    const QDate otherDate = headerOf(other).calendarDate();
    // Dates decide only when both headers give one and they differ. Otherwise the file times
    // decide, and only when both stamps are of files. In every other case the answer is false.
    if (date.isValid() && otherDate.isValid() && date != otherDate)
        return date < otherDate;
    return list.stamp().isOfFile() && other.stamp().isOfFile() && list.stamp().modified() < other.stamp().modified();
}

// "Old: NODELIST.337, Friday, December 4, 2026, day 337".
QString sideText(const QString &side, const ComparedList &list)
{
    const NodelistHeader header = headerOf(*list.lines);
    QString text = side + QStringLiteral(": ") + list.name;
    if (!header.date.isEmpty())
        text += QStringLiteral(", ") + header.date;
    if (header.day >= 0)
        text += QStringLiteral(", day %1").arg(header.day, 3, 10, QLatin1Char('0'));
    return text;
}

void refuse(QWidget *owner, const QString &message)
{
    Platform::showMessageBox(owner,
                             {QStringLiteral("compareRefusedBox"), CompareTitle, message, QMessageBox::Warning,
                              QMessageBox::Ok});
}

} // namespace

ChangeCommands::ChangeCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("ChangeCommands"));
    // The command is enabled only once a list has been read (updateActionState).
    m_compareWith = window.menus().addAction(MenuGroup::FileCompare, "mnuFileCompareWith",
                                             QStringLiteral("Compare &With..."));
    connect(m_compareWith, &QAction::triggered, this, &ChangeCommands::compareWith);
    // D for a diff: no key of the platform's or of the window's.
    m_compareWith->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));

    m_pane = new ChangesPane(&window);
    // The CSV's folder is worked out each time it is asked for, so it follows whatever document is
    // open then.
    m_pane->view()->addCsvCommands(QStringLiteral("changes.csv"),
                                   [this] { return QFileInfo(m_window.document().path()).absolutePath(); });
    window.menus().addAction(MenuGroup::ViewChanges, m_pane->makeShowItem("mnuViewChanges", QStringLiteral("&Changes")));
    connect(m_pane, &ChangesPane::changeChosen, this, &ChangeCommands::showChange);
    connect(m_pane, &ChangesPane::limitToSelectionToggled, this, &ChangeCommands::updateScope);
    // When the tree shows other details, the scope of the rows follows the new selection.
    connect(&window, &ControllerHost::detailsShown, this, &ChangeCommands::updateScope);

    // The list before the diff is the old side. The document's first list, now changed, is the new
    // side and the tree's. No file is compared, so the path is cleared.
    connect(&window.document(), &NodelistDocument::nodediffApplied, this, [this](const ComparedList &before) {
        const NodelistDocument &list = m_window.document();
        m_otherPath.clear();
        showComparison(before, {list.store().sharedLines(), list.displayName()}, 0, TreeSide::New);
    });
    connect(&window.document(), &NodelistDocument::changesAsked, this, [this](const ComparedList &other) {
        const NodelistDocument &list = m_window.document();
        showComparison({list.store().sharedLines(), list.displayName()}, other, 0, TreeSide::Old);
    });
    // NoTreeList makes showChange ignore double-clicks on these rows.
    connect(&window.document(), &NodelistDocument::comparisonAsked, this,
            [this](std::shared_ptr<const ComparedLists> lists) {
                m_otherPath.clear();
                showCompared(std::move(lists), NoTreeList, TreeSide::Old);
            });
    connect(&window.document(), &NodelistDocument::phaseChanged, this, [this](NodelistDocument::Phase phase) {
        // The changes name items of the list that goes.
        if (phase == NodelistDocument::Phase::Clearing)
            m_pane->setComparison(nullptr, {});
    });
}

void ChangeCommands::updateActionState(const CommandState &state)
{
    m_compareWith->setEnabled(state.listRead);
}

void ChangeCommands::restoreState()
{
    m_pane->restoreState();
}

void ChangeCommands::saveState() const
{
    m_pane->saveState();
}

void ChangeCommands::compareWith()
{
    const NodelistDocument &list = m_window.document();
    if (!list.hasList())
        return;
    const qsizetype selected = m_window.selectedItem();
    // With no item selected, the first open list is compared.
    const qsizetype treeList = selected == NodeStore::NoItem ? 0 : list.store().listOf(selected);
    const QString path = Platform::getOpenFileName(&m_window, {CompareTitle, list.path()});
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    std::optional<OpenedList> opened = ListOrigin::openFile(&m_window, path, {}, CompareTitle);
    // No opened file ends the command quietly here.
    if (!opened)
        return;
    if (opened->content.error() != FileContent::Error::None) {
        refuse(&m_window, FileContent::errorText(opened->content.error()) + u'.');
        return;
    }
    // A NODEDIFF is spotted from the raw bytes, before any decoding.
    if (isNodediff(opened->content.bytes())) {
        // A NODEDIFF for the first list makes the new list of it: the tree shows that one.
        m_window.document().applyNodediff(opened->content);
        return;
    }
    const QString name = opened->shownName(modCommonFunctions::FileNameOf(path));
    // This is set before the comparison, so showChange can later look this file up among the open
    // lists.
    m_otherPath = path;
    // The encoding is chosen from what openFile reported and from the bytes themselves.
    const TextCodec::Choice encoding = ListOrigin::readingOf(opened->encoding, opened->content.bytes());
    auto lines = std::make_shared<const LineTable>(LineTable::fromContent(std::move(opened->content), encoding));
    compareWithOpenList(treeList, {std::move(lines), name});
}

void ChangeCommands::compareWithOpenList(qsizetype treeList, const ComparedList &other)
{
    const NodelistDocument &list = m_window.document();
    const ComparedList open{list.store().sharedListLines(treeList), list.displayName(treeList)};
    // If the other list is older, it becomes the old side and the tree's list the new one. Equal
    // or unknown ages leave the open list as the old side.
    if (isOlder(*other.lines, *open.lines))
        showComparison(other, open, treeList, TreeSide::New);
    else
        showComparison(open, other, treeList, TreeSide::Old);
}

void ChangeCommands::showComparison(ComparedList oldList, ComparedList newList, qsizetype treeList, TreeSide treeSide)
{
    m_window.setCursor(Qt::WaitCursor);
    std::shared_ptr<const ComparedLists> lists;
    // Only bad_alloc is caught. It restores the cursor and warns, and no comparison is shown.
    try {
        lists = std::make_shared<const ComparedLists>(ComparedLists::compare(std::move(oldList), std::move(newList)));
    } catch (const std::bad_alloc &) {
        m_window.unsetCursor();
        refuse(&m_window, QStringLiteral("There is not enough memory to compare the two lists."));
        return;
    }
    showCompared(std::move(lists), treeList, treeSide);
    m_window.unsetCursor();
}

void ChangeCommands::showCompared(std::shared_ptr<const ComparedLists> lists, qsizetype treeList, TreeSide treeSide)
{
    // These are set before updateScope below reads m_treeList.
    m_treeList = treeList;
    m_treeSide = treeSide;
    const QString sides = sideText(QStringLiteral("Old"), lists->oldList) + u'\n'
        + sideText(QStringLiteral("New"), lists->newList);
    // With one list open, the tree's list goes without saying.
    const NodeStore &store = m_window.document().store();
    m_pane->setComparison(std::move(lists), sides,
                          store.listCount() > 1 && treeList != NoTreeList ? store.listName(treeList) : QString());
    updateScope();
    m_pane->showInFront();
}

void ChangeCommands::showChange(const ListChange &change)
{
    const NodelistDocument &lists = m_window.document();
    if (lists.isBusy() || m_treeList == NoTreeList)
        return;
    const NodeStore &store = lists.store();
    // A line number of 0 means the change has no record on that side. For example, a removed
    // record has no new line, so with the tree on the new side no item is found from it.
    const qsizetype treeLine = m_treeSide == TreeSide::New ? change.newLine : change.oldLine;
    const qsizetype otherLine = m_treeSide == TreeSide::New ? change.oldLine : change.newLine;
    qsizetype item = treeLine == 0 ? NodeStore::NoItem : store.itemOfLine(m_treeList, treeLine);
    // An entry the tree's list lacks (a record removed, or added) is shown in the other list of
    // the comparison when that one is open too.
    const qsizetype otherList = m_otherPath.isEmpty() ? -1 : lists.paths().indexOf(m_otherPath);
    if (item == NodeStore::NoItem && otherLine != 0 && otherList >= 0 && otherList != m_treeList)
        item = store.itemOfLine(otherList, otherLine);
    if (item != NodeStore::NoItem)
        m_window.showItem(item);
}

void ChangeCommands::updateScope()
{
    // An item of another list names no part of the list compared: all its changes show then.
    const NodeStore &store = m_window.document().store();
    const qsizetype selected = m_window.selectedItem();
    // An empty scope, given when the box is clear, nothing is selected or the item is of another
    // list, shows the rows of the whole comparison.
    if (m_pane->isLimitedToSelection() && selected != NodeStore::NoItem && store.listOf(selected) == m_treeList)
        m_pane->setScope(ChangeScope::ofItem(store, selected));
    else
        m_pane->setScope({});
}
