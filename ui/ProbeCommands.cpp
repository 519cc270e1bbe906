/*
 * Adds Test Node and Test Net to the entry menu and a tests pane to the window. The actions show
 * only for a selected entry and are enabled only while the list is searchable and no test runs. A
 * command gathers targets, settles permission and the caller's own address, then runs a
 * ProbeRunner in a local event loop behind a window-modal progress dialog. The results go to the
 * pane, and the tested ones are stored with the nodes' history on a worker thread that the
 * destructor waits for.
 */
#include "ui/ProbeCommands.h"

#include "history/HistoryStore.h"
#include "history/NodeTests.h"
#include "nodelist/tree/AddressResolver.h"
#include "settings/NetworkTestSettings.h"
#include "ui/ControllerHost.h"
#include "ui/NetworkTestsDialog.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/TestsPane.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QEventLoop>
#include <QJsonDocument>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "2 tests, 1 answered with a session, 1 node not tested".
QString countsOf(const std::vector<ProbeResult> &results)
{
    // For three results with two tested and one answered, the counts read "2 tests, 1 answered
    // with a session, 1 not tested".
    const auto tested = std::count_if(results.cbegin(), results.cend(),
                                      [](const ProbeResult &r) { return r.isTested(); });
    const auto answered = std::count_if(results.cbegin(), results.cend(),
                                        [](const ProbeResult &r) { return r.answered(); });
    QString counts = tested == 1 ? u"1 test"_s : u"%1 tests"_s.arg(tested);
    counts += u", %1 answered with a session"_s.arg(answered);
    // The not-tested part is left off when every result was tested.
    if (const qsizetype notTested = qsizetype(results.size()) - tested; notTested > 0)
        counts += notTested == 1 ? u", 1 not tested"_s : u", %1 not tested"_s.arg(notTested);
    return counts;
}

} // namespace

// Both actions are children of this object, and the pane is a child of the window.
ProbeCommands::ProbeCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("ProbeCommands"));
    WindowMenus &menus = window.menus();
    m_testNode = new QAction(QStringLiteral("&Test Node"), this);
    m_testNode->setObjectName(QStringLiteral("mnuTestNode"));
    connect(m_testNode, &QAction::triggered, this, &ProbeCommands::testNode);
    m_testNet = new QAction(QStringLiteral("Test &Net"), this);
    m_testNet->setObjectName(QStringLiteral("mnuTestNet"));
    connect(m_testNet, &QAction::triggered, this, &ProbeCommands::testNet);
    menus.addAction(MenuGroup::EntryItem, m_testNode);
    menus.addAction(MenuGroup::EntryItem, m_testNet);

    m_pane = new TestsPane(&window);
    menus.addAction(MenuGroup::ViewTests, m_pane->makeShowItem("mnuViewTests", QStringLiteral("&Tests")));

    connect(&window, &ControllerHost::detailsShown, this, &ProbeCommands::showCommandsFor);
    connect(&window, &ControllerHost::detailsCleared, this, [this] { showCommandsFor(NodeStore::NoItem); });
    // Both actions start hidden until details of an entry are shown.
    showCommandsFor(NodeStore::NoItem);
}

ProbeCommands::~ProbeCommands()
{
    // Each child thread is one started by keep(). Waiting here stops the children from being
    // destroyed while still running.
    for (QThread *worker : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        worker->wait();
}

void ProbeCommands::updateActionState(const CommandState &state)
{
    // The state is kept so that test() can reapply it when m_running changes.
    m_state = state;
    for (QAction *action : {m_testNode, m_testNet})
        action->setEnabled(state.searchable && !m_running);
}

void ProbeCommands::restoreState()
{
    m_pane->restoreState();
}

void ProbeCommands::saveState() const
{
    m_pane->saveState();
}

void ProbeCommands::showCommandsFor(qsizetype item)
{
    const NodeStore &store = m_window.document().store();
    // Only an index inside the store that is a record and not a list item counts as an entry.
    const bool entry = item >= 0 && item < store.count() && store.isRecord(item) && !store.isListItem(item);
    m_testNode->setVisible(entry);
    m_testNet->setVisible(entry && isNetOrHub(store, item));
}

void ProbeCommands::testNode()
{
    const NodeStore &store = m_window.document().store();
    const qsizetype item = m_window.selectedItem();
    const std::vector<ProbeTarget> targets = probeTargetsOf(store, {item});
    // Nothing to test means no message and no run.
    if (targets.empty())
        return;
    test(targets, u"Test Node %1"_s.arg(targets.front().address));
}

void ProbeCommands::testNet()
{
    const NodeStore &store = m_window.document().store();
    const qsizetype item = m_window.selectedItem();
    std::vector<ProbeTarget> targets = probeTargetsOf(store, itemsUnder(store, item));
    // Unlike Test Node, targets that isTestable rejects are dropped. A net with none left gets a
    // message rather than an empty run.
    std::erase_if(targets, [](const ProbeTarget &target) { return !isTestable(target); });
    const QString name = AddressResolver(store).addressOf(item).text();
    if (targets.empty()) {
        Platform::showMessageBox(&m_window,
                                 {u"testNetEmptyBox"_s, u"Test Net"_s,
                                  u"No node under %1 names a binkp service."_s.arg(name), QMessageBox::Information,
                                  QMessageBox::Ok});
        return;
    }
    test(targets, u"Test Net %1"_s.arg(name));
}

// Answers the own address to send as the caller, or nullopt after the reason has been shown. A
// first use asks through the dialog and keeps the answer, but closing it unanswered keeps nothing.
std::optional<BinkpAddress> ProbeCommands::allowedCaller()
{
    using Permission = NetworkTestSettings::Permission;
    Permission permission = NetworkTestSettings::permission();
    if (permission == Permission::NotAsked) {
        NetworkTestsDialog question(&m_window, NetworkTestSettings::ownAddress());
        question.exec();
        if (question.answer() == NetworkTestsDialog::Answer::NotAnswered)
            return std::nullopt;
        permission = question.answer() == NetworkTestsDialog::Answer::Allowed ? Permission::Allowed
                                                                              : Permission::Refused;
        NetworkTestSettings::keep(permission, question.ownAddress());
        if (permission == Permission::Refused)
            return std::nullopt;
    }
    // Only a refusal kept from an earlier run reaches this box, since a fresh refusal returned
    // above.
    if (permission == Permission::Refused) {
        Platform::showMessageBox(&m_window,
                                 {u"testsRefusedBox"_s, u"Network Tests"_s,
                                  u"Network tests are not allowed. Settings > Configuration... allows them."_s,
                                  QMessageBox::Information, QMessageBox::Ok});
        return std::nullopt;
    }
    const std::optional<BinkpAddress> own = BinkpAddress::fromText(NetworkTestSettings::ownAddress());
    if (!own) {
        Platform::showMessageBox(&m_window,
                                 {u"ownAddressMissingBox"_s, u"Network Tests"_s,
                                  u"A test needs your own address, which it sends as the caller's. "
                                  u"Settings > Configuration... keeps it."_s,
                                  QMessageBox::Information, QMessageBox::Ok});
    }
    // Still nullopt when the kept own address does not parse, after its box.
    return own;
}

void ProbeCommands::test(const std::vector<ProbeTarget> &targets, const QString &what)
{
    // Guards against a second run, since the local event loop below keeps dispatching events
    // during a test.
    if (m_running)
        return;
    const std::optional<BinkpAddress> own = allowedCaller();
    if (!own)
        return;
    ProbeRequest request;
    request.targets = targets;
    request.caller = callerOf(m_window.document().store(), *own);
    request.parallel = ProbeRunner::MostParallel;

    ProbeRunner runner(NetworkTests::Allowed);
    runner.setResolver(m_resolver);
    const int total = int(targets.size());
    QProgressDialog progress(u"Testing %1..."_s.arg(what), u"Cancel"_s, 0, total, &m_window);
    progress.setObjectName(u"testProgressDialog"_s);
    progress.setWindowTitle(what);
    progress.setWindowModality(Qt::WindowModal);
    // A node that answers at once shows no dialog; one that keeps the user waiting does.
    progress.setMinimumDuration(500);
    progress.setValue(0);
    bool cancelled = false;
    // These lambdas capture locals by reference. That holds because the runner, the dialog and the
    // loop all live until this function returns.
    connect(&runner, &ProbeRunner::progressed, &progress, [&progress, total](int done) {
        progress.setLabelText(u"Tested %1 of %2 nodes..."_s.arg(done).arg(total));
        progress.setValue(done);
    });
    // The flag lets the caption say the results are partial.
    connect(&progress, &QProgressDialog::canceled, &runner, [&runner, &cancelled] {
        cancelled = true;
        runner.cancel();
    });
    QEventLoop running;
    connect(&runner, &ProbeRunner::finished, &running, &QEventLoop::quit);

    // Setting the flag before updateActionState disables both actions for the whole run.
    m_running = true;
    updateActionState(m_state);
    m_pane->showMessage(u"Testing %1..."_s.arg(what));
    runner.start(request);
    // The loop is entered only if the runner still runs. A run that finished inside start() has
    // already emitted finished, and exec() would then wait forever.
    if (runner.isRunning())
        running.exec();
    m_running = false;
    updateActionState(m_state);
    // Hides the progress dialog before the pane is raised.
    progress.reset();

    const std::vector<ProbeResult> results = runner.results();
    // The caption reads, for example, "Test Net X, 14:03:22: 3 tests, 2 answered with a session.",
    // with the run's name in place of "Test Net X".
    QString caption = u"%1, %2: %3."_s.arg(what, QTime::currentTime().toString(u"hh:mm:ss"_s), countsOf(results));
    if (cancelled)
        caption += u" Cancelled: the nodes not yet tested are left out."_s;
    m_pane->showResults(caption, results);
    m_pane->setShown(true);
    m_pane->raise();
    keep(results);
}

// Only results that were tested and whose address parses as a ListAddress are stored. Each is
// stored with its test time and its JSON in compact form.
void ProbeCommands::keep(const std::vector<ProbeResult> &results)
{
    std::vector<NodeTests::KeptTest> tests;
    for (const ProbeResult &result : results) {
        const std::optional<ListAddress> address = ListAddress::parse(result.address.toUtf8());
        if (result.isTested() && address)
            tests.push_back({*address, result.testedAt, QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact)});
    }
    if (tests.empty())
        return;
    // The error text is shared by the thread and the finished handler. The handler reads it only
    // after the thread has ended.
    auto fault = std::make_shared<QString>();
    QThread *worker = QThread::create(
        [tests, fault, path = HistoryStore::defaultPath()] { *fault = NodeTests::keepWhereStoreIs(path, tests); });
    // Parenting makes the thread one of the children the destructor waits for.
    worker->setParent(this);
    // With this object as context, the handler runs in this object's thread, where the pane may be
    // touched.
    connect(worker, &QThread::finished, this, [this, worker, fault] {
        worker->deleteLater();
        if (!fault->isEmpty())
            m_pane->addNote(u"The results are not kept with the nodes' history: "_s + *fault);
    });
    worker->start();
}
