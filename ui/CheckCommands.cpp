/*
 * Runs the list check on the open list or on a chosen segment file in a worker thread, and shows
 * the findings in the Problems pane. Each check raises m_run and gets its own stop flag. Progress
 * and results are dropped unless their run number still equals m_run, so only the newest check
 * reaches the pane. m_shown records what the pane's findings are of. itemOfLine and the address
 * lookup use it to map finding lines back to tree items, but only while the document's generation
 * still matches. After a segment check, offerChanges may merge the segment into the open list and
 * show what it changes.
 */
#include "ui/CheckCommands.h"

#include "common/modCommonFunctions.h"
#include "nodelist/check/SegmentMerge.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/tree/NodeDetails.h"
#include "ui/ControllerHost.h"
#include "ui/ListOrigin.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/ProblemsPane.h"
#include "ui/SaveAs.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QFileInfo>
#include <QThread>

#include <new>

namespace {

const QString SegmentTitle = QStringLiteral("Check Segment");

// What a check came back with.
struct Outcome
{
    ListCheck check;
    QString error; // empty when the list was checked
};

QString kindText(const ListCheck &check)
{
    // Pointlist kinds name their format; a nodelist kind is called a segment or a nodelist by
    // check.segment.
    switch (check.kind) {
    case PointlistKind::Boss:
        return QStringLiteral("a pointlist (Boss format)");
    case PointlistKind::Poss:
        return QStringLiteral("a pointlist (Poss format)");
    case PointlistKind::Point:
        return QStringLiteral("a pointlist (Point format)");
    case PointlistKind::Nodelist:
        break;
    }
    return check.segment ? QStringLiteral("a segment") : QStringLiteral("a nodelist");
}

void refuse(QWidget *owner, const QString &title, const QString &message)
{
    Platform::showMessageBox(owner,
                             {QStringLiteral("checkRefusedBox"), title, message, QMessageBox::Warning, QMessageBox::Ok});
}

} // namespace

CheckCommands::CheckCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("CheckCommands"));
    WindowMenus &menus = window.menus();
    m_checkList = menus.addAction(MenuGroup::ToolsCheck, "mnuToolsCheckList", QStringLiteral("Check &List"));
    connect(m_checkList, &QAction::triggered, this, &CheckCommands::checkOpenList);
    m_checkSegment = menus.addAction(MenuGroup::ToolsCheck, "mnuToolsCheckSegment", QStringLiteral("Check &Segment..."));
    connect(m_checkSegment, &QAction::triggered, this, &CheckCommands::checkSegment);

    m_pane = new ProblemsPane(&window);
    menus.addAction(MenuGroup::ViewProblems, m_pane->makeShowItem("mnuViewProblems", QStringLiteral("&Problems")));
    connect(m_pane, &ProblemsPane::findingChosen, this, &CheckCommands::showFinding);
    connect(m_pane, &ProblemsPane::saveAsAsked, this, &CheckCommands::saveFindings);

    connect(&window.document(), &NodelistDocument::phaseChanged, this, [this](NodelistDocument::Phase phase) {
        // The findings of the list that goes name lines of it, and its check need not go on.
        if (phase == NodelistDocument::Phase::Clearing && m_shown.ofOpenList) {
            stopCheck();
            // Raising m_run makes a check that finishes later find its run stale and drop its
            // result.
            ++m_run;
            m_shown = {};
            m_pane->setCheck(nullptr, {});
        }
    });
}

CheckCommands::~CheckCommands()
{
    // The workers' bodies post back to this object, so they are stopped and waited for before it
    // goes; a worker already finished returns from wait at once.
    stopCheck();
    for (QThread *worker : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        worker->wait();
    // The pane may outlive this by a moment: its rows no longer ask here for addresses.
    if (m_pane)
        m_pane->setCheck(nullptr, {});
}

void CheckCommands::updateActionState(const CommandState &state)
{
    // Check List needs a list read, while Check Segment needs only that no load runs, since it
    // reads its own file.
    m_checkList->setEnabled(state.listRead);
    m_checkSegment->setEnabled(state.fileCommands);
}

void CheckCommands::restoreState()
{
    m_pane->restoreState();
}

void CheckCommands::saveState() const
{
    m_pane->saveState();
}

void CheckCommands::checkOpenList()
{
    const NodelistDocument &document = m_window.document();
    if (!document.hasList())
        return;
    const qsizetype selected = m_window.selectedItem();
    // With nothing selected, the first list is checked; otherwise the list that holds the selected
    // item.
    const qsizetype list = selected == NodeStore::NoItem ? 0 : document.store().listOf(selected);
    // A list made in memory has no file: its name stands for one.
    const QString file = document.paths().value(list);
    // Marked as the open list with the document's generation, so that findings lead to tree items
    // only while that generation stands.
    startCheck({document.store().sharedListLines(list), file.isEmpty() ? document.displayName(list) : file,
                document.displayName(list), true, list, document.generation()});
}

void CheckCommands::checkSegment()
{
    const QString path = Platform::getOpenFileName(&m_window, {SegmentTitle, m_window.document().path()});
    if (path.isEmpty())
        return;
    std::optional<OpenedList> opened = ListOrigin::openFile(&m_window, path, {}, SegmentTitle);
    if (!opened)
        return;
    if (opened->content.error() != FileContent::Error::None) {
        refuse(&m_window, SegmentTitle, FileContent::errorText(opened->content.error()) + u'.');
        return;
    }
    if (isNodediff(opened->content.bytes())) {
        refuse(&m_window, SegmentTitle,
               QStringLiteral("This is a NODEDIFF, not a segment: apply it to its list with File > Apply Nodediff."));
        return;
    }
    const QString name = opened->shownName(modCommonFunctions::FileNameOf(path));
    auto lines = std::make_shared<const LineTable>(LineTable::fromContent(std::move(opened->content), opened->encoding));
    // The follow-up runs only when the check judged the file a segment and a list is open to merge
    // it into.
    startCheck({std::move(lines), path, name}, [this](const CheckedList &checked) {
        if (checked.check.segment && m_window.document().hasList())
            offerChanges(checked);
    });
}

void CheckCommands::startCheck(CheckRequest request, std::function<void(const CheckedList &)> then)
{
    // The running check is told to stop first; whatever it still reports is ignored by its run
    // number.
    stopCheck();
    const quint64 run = ++m_run;
    // Each check has a flag of its own, so a worker still winding down reads its own flag, not the
    // next check's.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    // The lines' encoding is found here, once, before another thread reads them.
    request.lines->encoding();
    // The old findings go at once, so none of them stand beside the new check's progress.
    m_shown = {};
    m_pane->setCheck(nullptr, {});
    m_pane->setShown(true);
    m_pane->raise();
    m_pane->showProgress(request.name, 0, request.lines->upperBound());

    // The worker writes the outcome and the finished handler reads it, which happens only after
    // the thread has ended.
    auto outcome = std::make_shared<Outcome>();
    QThread *worker = QThread::create([this, run, stop, outcome, lines = request.lines, name = request.name] {
        try {
            // Progress is queued to this object's thread and shown only for the current run.
            // Returning false once the flag is set is what stops the check.
            outcome->check = checkList(*lines, [this, run, stop, name](qsizetype done, qsizetype total) {
                QMetaObject::invokeMethod(
                    this,
                    [this, run, name, done, total] {
                        if (run == m_run)
                            m_pane->showProgress(name, done, total);
                    },
                    Qt::QueuedConnection);
                return !*stop;
            });
        } catch (const std::bad_alloc &) {
            // Only running out of memory is caught; the message names the list.
            outcome->error = QStringLiteral("There is not enough memory to check %1.").arg(name);
        }
    });
    // As a child it is found and waited for by the destructor.
    worker->setParent(this);
    connect(worker, &QThread::finished, this, [this, worker, run, outcome, request, then] {
        worker->deleteLater();
        // A stale run's outcome, even its error, is dropped.
        if (run != m_run)
            return;
        if (!outcome->error.isEmpty()) {
            m_pane->setCheck(nullptr, {});
            refuse(&m_window, QStringLiteral("Check"), outcome->error);
            return;
        }
        auto checked = std::make_shared<CheckedList>(
            CheckedList{request.lines, std::move(outcome->check), request.file, request.name});
        // m_shown changes only now, so until the findings are shown, itemOfLine keeps answering
        // for the previous ones.
        m_shown = request;
        m_pane->setCheck(checked, QStringLiteral("%1, checked as %2").arg(request.name, kindText(checked->check)),
                         addressesOf(request));
        if (then)
            then(*checked);
    });
    worker->start();
}

void CheckCommands::stopCheck()
{
    // Only the flag is set; the worker sees it at its next progress call, so it may run on a
    // little.
    if (m_stop)
        *m_stop = true;
}

ProblemsModel::AddressOfLine CheckCommands::addressesOf(const CheckRequest &request) const
{
    // Segment findings get no addresses: their lines belong to no tree item.
    if (!request.ofOpenList)
        return {};
    // Each line is resolved when asked, through itemOfLine, so the addresses go blank once the
    // list checked is gone.
    return [this](qsizetype line) {
        const qsizetype item = itemOfLine(line);
        if (item == NodeStore::NoItem)
            return QString();
        const std::optional<NodeDetails> details = deriveNodeDetails(m_window.document().store(), item);
        if (!details)
            return QString();
        // The Address label ends in the keyword of a zone, region, host or special node.
        const qsizetype keyword = details->address.indexOf(QStringLiteral("  ("));
        // A label "X  (Y)" gives "X"; without "  (" the whole label is kept.
        return keyword < 0 ? details->address : details->address.first(keyword);
    };
}

qsizetype CheckCommands::itemOfLine(qsizetype line) const
{
    const NodelistDocument &document = m_window.document();
    // NoItem while the document is busy, after a new generation, or when the list index is past
    // the lists now open, e.g. list 2 when only two remain.
    if (!m_shown.ofOpenList || document.isBusy() || document.generation() != m_shown.generation
        || m_shown.list >= document.store().listCount())
        return NodeStore::NoItem;
    return document.store().itemOfLine(m_shown.list, line);
}

void CheckCommands::showFinding(const Finding &finding)
{
    // Where no entry stands, the line the pane shows below the findings is what there is to see.
    const qsizetype item = itemOfLine(finding.line);
    if (item != NodeStore::NoItem)
        m_window.showItem(item);
}

void CheckCommands::offerChanges(const CheckedList &segment)
{
    const NodelistDocument &document = m_window.document();
    const QString question = QStringLiteral("%1 is a segment. Show in the Changes pane what it would change in %2?")
                                 .arg(segment.name, document.displayName());
    if (Platform::showMessageBox(&m_window,
                                 {QStringLiteral("compareSegmentBox"), SegmentTitle, question, QMessageBox::Question,
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes})
        != QMessageBox::Yes)
        return;
    const LineTable &list = document.store().lines();
    // The segment is merged into the document's line table; a failed merge is shown with its error
    // and nothing else happens.
    SegmentMerge merged = mergeSegment(list, *segment.lines);
    if (!merged.ok()) {
        refuse(&m_window, SegmentTitle, merged.error);
        return;
    }
    // The merged bytes are read in the list's chosen encoding, so both sides of the comparison are
    // decoded alike.
    auto lines = std::make_shared<const LineTable>(
        LineTable::fromContent(FileContent::fromBytes(std::move(merged.list)), list.chosenEncoding()));
    m_window.document().showChangesTo(
        {std::move(lines), QStringLiteral("%1 with %2").arg(document.displayName(), segment.name)});
}

void CheckCommands::saveFindings()
{
    // Without a check shown there is nothing to save.
    const CheckedList *checked = m_pane->model()->checked();
    if (!checked)
        return;
    const QFileInfo file(checked->file);
    // The suggested name sits beside the checked file with ".problems.txt" appended, e.g.
    // /x/NODELIST.123 gives /x/NODELIST.123.problems.txt. The text is made only when it is
    // written.
    SaveAs::askAndWrite(&m_window,
                        {QStringLiteral("Save Problems"), QStringLiteral("Save Problems"),
                         file.absolutePath() + u'/' + file.fileName() + QStringLiteral(".problems.txt")},
                        [this] { return m_pane->shownFindingsText().toUtf8(); });
}
