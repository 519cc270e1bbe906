/*
 * Runs Test Node and Test Net from the real main window against fake binkp peers on loopback.
 * initTest opens and shows the window, starts three FakeBinkpPeer listeners, and writes a nodelist
 * whose four port slots hold the peers' ports and a closed port; cleanup stops the window before
 * dropping the peers. runAnswering answers the permission dialog through driveModal, while allow
 * stores the permission directly so the dialog never comes. Results are read back from the
 * settings file, from the window's ProbeResultsModel, from the peers' counters and from the
 * history store.
 */
#include "history/HistoryImport.h"
#include "history/HistoryStore.h"
#include "history/NodeTests.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "probe/BinkpCall.h"
#include "settings/NetworkTestSettings.h"
#include "settings/SettingsFile.h"
#include "testdata/FakeBinkpPeer.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/OpenSockets.h"
#include "tests/support/TestCase.h"
#include "ui/NetworkTestsDialog.h"
#include "ui/NodeTreeView.h"
#include "ui/Platform.h"
#include "ui/ProbeResultsModel.h"
#include "ui/RowsView.h"
#include "ui/frmConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A net of the test's own: 2:5020/1 answers, /2 refuses, /3 never speaks, /4 speaks telnet alone,
// /100 is a hub over /101, which answers too.
const QString NetList = u";A FidoNet Nodelist for Friday, December 11, 2026 -- Day number 345 : 12345\r\n"
                        "Zone,2,Zone_Two,Europe,Zed,-Unpublished-,300,CM\r\n"
                        "Host,5020,Moscow_Net,Moscow,Hal,-Unpublished-,300,CM\r\n"
                        ",1,Fake_Peer_System,Loopback_Lane,Fay_Kepeer,-Unpublished-,300,CM,IBN:127.0.0.1:%1\r\n"
                        ",2,Refusing,Moscow,Bob,-Unpublished-,300,CM,IBN:127.0.0.1:%2\r\n"
                        ",3,Silent,Moscow,Cid,-Unpublished-,300,CM,IBN:[::1]:%3\r\n"
                        ",4,Telnet_Only,Moscow,Dan,-Unpublished-,300,CM,ITN:127.0.0.1\r\n"
                        "Hub,100,Hub_Hundred,Moscow,Hub,-Unpublished-,300,CM\r\n"
                        ",101,Member,Moscow,Ida,-Unpublished-,300,CM,IBN:127.0.0.1:%4\r\n"_s;

// Presses the progress dialog's Cancel, its one button.
void pressCancel(QProgressDialog *progress)
{
    auto *cancel = progress->findChild<QPushButton *>();
    // QVERIFY returns from this void helper when no button is found, so click is never reached
    // through a null pointer.
    QVERIFY(cancel);
    cancel->click();
}

// Binds an ephemeral loopback port and reads its number; the server closes it when it goes out of
// scope. A connection to that port is then refused, which gives /2 its refusal. Returns 0 if
// listening fails.
quint16 closedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

// Test Node and Test Net in the real window: the question the first test asks, nothing on the
// network without the user's yes, the commands in the context menus, the progress dialog and its
// Cancel, the Tests pane, the configuration dialog's settings, and the results beside the history.
class TestProbeWindow : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void firstTestAsksThenTests();
    void refusedMeansNoSocket_data();
    void refusedMeansNoSocket();
    void commandsInTheContextMenus_data();
    void commandsInTheContextMenus();
    void testNetShowsProgressAndCancels();
    void testsPaneSortsCopiesAndSaves();
    void configurationKeepsTheSettings_data();
    void configurationKeepsTheSettings();
    void resultsBesideTheHistory();

private:
    void initTest() override;
    // Makes the first store item at `address` the window's shown, current item. The context menus
    // and the test commands act on that item.
    void selectAddress(const QString &address);
    // Triggers `command` on the entry at `address`, answering the question with `answer` (and
    // the own address typed), when it comes.
    bool runAnswering(const char *command, const QString &address, NetworkTestsDialog::Answer answer);
    QString settingOf(const QString &key) const
    {
        // Read from the settings file each time, so the checks see what was written to it.
        return modCommonFunctions::ReadSetting(key, modVelmora::settingsFilePath());
    }
    // Stores the permission and an own address directly, so the test commands run without asking.
    void allow() { NetworkTestSettings::keep(NetworkTestSettings::Permission::Allowed, u"2:5020/9999"_s); }
    ProbeResultsModel *results() const
    {
        // Searches the window's whole child tree for the first ProbeResultsModel; the result is
        // null if there is none.
        return qobject_cast<ProbeResultsModel *>(
            m_main.window()->findChild<ProbeResultsModel *>(QString(), Qt::FindChildrenRecursively));
    }

    MainWindowFixture m_main;
    // Serves /1; m_silent serves /3 over IPv6 and never speaks; m_member serves /101 under the
    // hub.
    std::unique_ptr<FakeBinkpPeer> m_answering;
    std::unique_ptr<FakeBinkpPeer> m_silent;
    std::unique_ptr<FakeBinkpPeer> m_member;
    // Path of the written nodelist; resultsBesideTheHistory also imports it into the history
    // store.
    QString m_list;
};

void TestProbeWindow::initTest()
{
    // An active window is needed for the key clicks and context menus the tests send.
    QVERIFY(m_main.start(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    m_answering = std::make_unique<FakeBinkpPeer>(FakeBinkpPeer::Behaviour::Answer);
    // Listens on ::1 to match /3's IBN:[::1] entry.
    m_silent = std::make_unique<FakeBinkpPeer>(FakeBinkpPeer::Behaviour::Silent, QHostAddress::LocalHostIPv6);
    m_member = std::make_unique<FakeBinkpPeer>(FakeBinkpPeer::Behaviour::Answer);
    QVERIFY(m_answering->isListening() && m_silent->isListening() && m_member->isListening());
    // The arg calls fill %1 to %4 in order: %1 is /1's answering peer, %2 is /2's closed port, %3
    // is /3's silent peer and %4 is /101's member peer.
    m_list = m_main.folder().write(
        u"NODELIST.345"_s,
        NetList.arg(m_answering->port()).arg(closedPort()).arg(m_silent->port()).arg(m_member->port()).toUtf8());
    QVERIFY(m_main.load(m_list));
}

void TestProbeWindow::cleanup()
{
    // Drops the save-file hook installed by testsPaneSortsCopiesAndSaves, so the hook does not
    // reach the next test.
    Platform::setSaveFileDialog({});
    m_main.stop();
    m_answering.reset();
    m_silent.reset();
    m_member.reset();
}

void TestProbeWindow::selectAddress(const QString &address)
{
    // fromText is dereferenced without a check, so `address` must parse. An address can resolve to
    // several items; the first is shown. For example, 2:5020/0 is the net's Host line.
    const std::vector<qsizetype> items = AddressResolver(m_main->document().store())
                                             .itemsAt(*NodeAddress::fromText(address));
    QVERIFY(!items.empty());
    m_main->showItem(items.front());
}

bool TestProbeWindow::runAnswering(const char *command, const QString &address, NetworkTestsDialog::Answer answer)
{
    selectAddress(address);
    // Returns driveModal's result; the second lambda handles the NetworkTestsDialog once it is
    // shown.
    return driveModal<NetworkTestsDialog>([&] { m_main.trigger(command); },
                                          [answer](NetworkTestsDialog *dialog) {
                                              auto *allow = requireChild<QPushButton>(dialog, "cmdAllow");
                                              QVERIFY(!allow->isEnabled()); // until an address is typed
                                              // Typing the own address is what enables Allow. The
                                              // same typed text is later checked as the peer's
                                              // M_ADR and as the stored OwnAddress.
                                              QTest::keyClicks(requireChild<QLineEdit>(dialog, "OwnAddress"),
                                                               u"2:5020/9999@fidonet"_s);
                                              QVERIFY(allow->isEnabled());
                                              // NotAnswered closes the dialog with Escape, so
                                              // neither Allow nor Refuse is pressed.
                                              if (answer == NetworkTestsDialog::Answer::Allowed)
                                                  allow->click();
                                              else if (answer == NetworkTestsDialog::Answer::Refused)
                                                  requireChild<QPushButton>(dialog, "cmdRefuse")->click();
                                              else
                                                  QTest::keyClick(dialog, Qt::Key_Escape);
                                          });
}

void TestProbeWindow::firstTestAsksThenTests()
{
    QVERIFY(runAnswering("mnuTestNode", u"2:5020/1"_s, NetworkTestsDialog::Answer::Allowed));
    // The answer and the address are kept; the test ran as that address, and shows in the pane.
    QCOMPARE(settingOf(u"NetworkTests"_s), u"1"_s);
    QCOMPARE(settingOf(u"OwnAddress"_s), u"2:5020/9999@fidonet"_s);
    // The peer received the typed own address as its Adr argument, so the session ran under that
    // address.
    QCOMPARE(m_answering->argumentOf(Binkp::Command::Adr), "2:5020/9999@fidonet"_ba);
    QVERIFY(m_main.child<QDockWidget>("TestsPane")->isVisible());
    QVERIFY(m_main.child<QAction>("mnuViewTests")->isChecked());
    QCOMPARE(results()->rowCount(), 1);
    const ProbeResult &result = results()->results().front();
    QCOMPARE(result.address, u"2:5020/1"_s);
    // /1's peer completed a session. Its agreement reads "not listed" because the address it
    // announced is not the one that was listed.
    QCOMPARE(result.resultText(), u"session (non-secure)"_s);
    QCOMPARE(result.agreementText(), u"not listed"_s);
    QVERIFY(m_main.child<QLabel>("TestsCaption")->text().startsWith(u"Test Node 2:5020/1, "_s));
    QVERIFY(m_main.child<QLabel>("TestsCaption")->text().endsWith(u": 1 test, 1 answered with a session."_s));

    // The question is asked once: the next test runs at once.
    MessageBoxRecorder boxes;
    selectAddress(u"2:5020/4"_s);
    m_main.trigger("mnuTestNode");
    QCOMPARE(boxes.shown().size(), 0);
    // Still one row: the new run's /4 result replaced the earlier /1 row rather than adding to it.
    QCOMPARE(results()->rowCount(), 1);
    QCOMPARE(results()->results().front().resultText(),
             u"not tested: no binkp service; only ITN, which this test does not speak"_s);
}

void TestProbeWindow::refusedMeansNoSocket_data()
{
    // The answer is carried as an int and cast back to NetworkTestsDialog::Answer before
    // runAnswering is called.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("kept");
    QTest::newRow("Don't Allow") << int(NetworkTestsDialog::Answer::Refused) << u"0"_s;
    // Escape stores nothing, so the kept NetworkTests setting stays empty, and the question is
    // asked again later.
    QTest::newRow("Escape: asked again next time") << int(NetworkTestsDialog::Answer::NotAnswered) << QString();
}

void TestProbeWindow::refusedMeansNoSocket()
{
    QFETCH(int, answer);
    QFETCH(QString, kept);
    // Counters taken before the run; after a refusal or no answer, both must be unchanged.
    const qint64 madeBefore = BinkpCall::socketsMade();
    const int socketsBefore = openSockets();
    QVERIFY(runAnswering("mnuTestNet", u"2:5020/0"_s, NetworkTestsDialog::Answer(answer)));
    QCOMPARE(settingOf(u"NetworkTests"_s), kept);
    if (kept.isEmpty()) {
        // Not answered, the question comes again, and goes unanswered again.
        QVERIFY(runAnswering("mnuTestNode", u"2:5020/1"_s, NetworkTestsDialog::Answer::NotAnswered));
    } else {
        // Refused, a test says so and asks nothing.
        MessageBoxRecorder boxes;
        selectAddress(u"2:5020/1"_s);
        m_main.trigger("mnuTestNode");
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().front().request.objectName, u"testsRefusedBox"_s);
    }
    QCOMPARE(BinkpCall::socketsMade(), madeBefore);
    QCOMPARE(openSockets(), socketsBefore);
    // Gives any stray connection time to reach the peers before their accepted counts are read.
    QTest::qWait(50);
    for (const FakeBinkpPeer *peer : {m_answering.get(), m_silent.get(), m_member.get()})
        QCOMPARE(peer->accepted(), 0);
    // No run started, so the Tests pane has no rows.
    QCOMPARE(results()->rowCount(), 0);
}

void TestProbeWindow::commandsInTheContextMenus_data()
{
    QTest::addColumn<QString>("address");
    // The separator shows up as an empty string in the item list, and everything after it is
    // compared.
    QTest::addColumn<QStringList>("tests"); // the items after the copy commands' separator
    // clang-format off
    QTest::newRow("a node") << u"2:5020/1"_s << QStringList{u"mnuTestNode"_s};
    // The net's Host entry and the hub offer Test Net as well as Test Node; a plain node and a
    // zone offer Test Node alone.
    QTest::newRow("a net") << u"2:5020/0"_s << QStringList{u"mnuTestNode"_s, u"mnuTestNet"_s};
    QTest::newRow("a hub") << u"2:5020/100"_s << QStringList{u"mnuTestNode"_s, u"mnuTestNet"_s};
    QTest::newRow("a zone") << u"2:2/0"_s << QStringList{u"mnuTestNode"_s};
    // clang-format on
}

void TestProbeWindow::commandsInTheContextMenus()
{
    QFETCH(QString, address);
    QFETCH(QStringList, tests);
    selectAddress(address);
    NodeTreeView *tree = m_main.child<NodeTreeView>("Nodetree");
    const OpenedMenu opened = contextMenuOn(tree, tree->currentIndex(), QString());
    // If the menu had no separator, indexOf would give -1, and mid(0) would compare the whole
    // menu.
    QCOMPARE(opened.items.mid(opened.items.indexOf(QString()) + 1), tests);
    // Find Results has the same commands for its entries.
    m_main.child<QLineEdit>("AddressSearch")->setText(address);
    // Searches by the same address so the first Find Results row is the same entry.
    m_main.trigger("mnuEditFindAll");
    auto *found = m_main.child<RowsView>("FindResults");
    const OpenedMenu inResults = contextMenuOn(found, found->model()->index(0, 0), QString());
    QCOMPARE(inResults.items.mid(inResults.items.indexOf(QString()) + 1), tests);
}

void TestProbeWindow::testNetShowsProgressAndCancels()
{
    // With the permission already kept, the progress dialog is the only modal that comes up.
    allow();
    selectAddress(u"2:5020/0"_s);
    // The silent node keeps the run going; the dialog comes up and its Cancel ends the run.
    bool cancelled = false;
    QVERIFY(driveModal<QProgressDialog>([this] { m_main.trigger("mnuTestNet"); },
                                        [&cancelled, this](QProgressDialog *progress) {
                                            QCOMPARE(progress->objectName(), u"testProgressDialog"_s);
                                            // Four nodes name a binkp service: /1, /2, /3 and
                                            // /101. /4 has ITN alone, and the Host and Hub lines
                                            // have none.
                                            QCOMPARE(progress->maximum(), 4);
                                            // A value of 3 means /1, /2 and /101 are finished and
                                            // only the silent /3 is pending.
                                            QTRY_COMPARE(progress->value(), 3);
                                            // The silent peer must have accepted the connection
                                            // before Cancel, so the cancel ends a live attempt.
                                            QTRY_COMPARE(m_silent->accepted(), 1);
                                            pressCancel(progress);
                                            cancelled = true;
                                        }));
    QVERIFY(cancelled);
    // The net's nodes that name a binkp service, the silent one left out once cancelled.
    QStringList tested;
    for (const ProbeResult &result : results()->results())
        tested.append(result.address + u' ' + result.resultText());
    // Results are in run order, and the cancelled /3 is left out.
    QCOMPARE(tested,
             (QStringList{u"2:5020/1 session (non-secure)"_s, u"2:5020/2 refused"_s,
                          u"2:5020/101 session (non-secure)"_s}));
    QVERIFY(m_main.child<QLabel>("TestsCaption")->text().contains(u"Cancelled"_s));
    // The command is usable again once the cancelled run has ended.
    QVERIFY(m_main.child<QAction>("mnuTestNet")->isEnabled());
}

void TestProbeWindow::testsPaneSortsCopiesAndSaves()
{
    allow();
    selectAddress(u"2:5020/100"_s);
    m_main.trigger("mnuTestNet");
    auto *view = m_main.child<RowsView>("TestsView");
    // The hub itself has no IBN, so only its member /101 is tested.
    QCOMPARE(view->model()->rowCount(), 1); // the hub names no binkp service, its member does
    selectAddress(u"2:5020/0"_s);
    // This second run replaces the hub's row. Cancelling once three nodes are done leaves /1, /2
    // and /101.
    QVERIFY(driveModal<QProgressDialog>([this] { m_main.trigger("mnuTestNet"); },
                                        [](QProgressDialog *progress) {
                                            QTRY_COMPARE(progress->value(), 3);
                                            pressCancel(progress);
                                        }));
    // Reads the shown text of one column, row by row in view order, so it follows the current
    // sort.
    const auto column = [view](int shown) {
        QStringList cells;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            cells.append(view->model()->index(row, shown).data().toString());
        return cells;
    };
    // Addresses by their numbers, not as texts.
    view->sortByColumn(ProbeResultsModel::Address, Qt::DescendingOrder);
    // Sorted numerically descending: 101, 2, 1. Sorting as text would give 2:5020/2 ahead of
    // 2:5020/101.
    QCOMPARE(column(ProbeResultsModel::Address), (QStringList{u"2:5020/101"_s, u"2:5020/2"_s, u"2:5020/1"_s}));
    view->sortByColumn(ProbeResultsModel::Result, Qt::AscendingOrder);
    QCOMPARE(column(ProbeResultsModel::Result),
             (QStringList{u"refused"_s, u"session (non-secure)"_s, u"session (non-secure)"_s}));
    // The rows move as a whole: once the Result column is sorted, the refused /2 comes first in
    // the Address column too.
    QCOMPARE(column(ProbeResultsModel::Address).front(), u"2:5020/2"_s);
    // Back to ascending address order, so the copy and the CSV below list /1, /2 and /101 in that
    // order.
    view->sortByColumn(ProbeResultsModel::Address, Qt::AscendingOrder);

    // The rows selected, as shown, one a line.
    view->selectAll();
    // The window active again once the progress dialog is gone, lest its activation close the
    // context menu below.
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.window()));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    // The clipboard is emptied before each copy, so text left over from earlier cannot satisfy the
    // comparison.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    // The rows' context menu copies them too.
    QGuiApplication::clipboard()->clear();
    // Opens the rows' menu and triggers TestsCopy. The clipboard must then hold the same lines as
    // Ctrl+C gave.
    const OpenedMenu opened = contextMenuOn(view, view->model()->index(0, 0), u"TestsCopy"_s);
    QCOMPARE(opened.items, (QStringList{u"TestsCopy"_s, u"TestsSaveCsvItem"_s}));
    QCOMPARE(QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts), lines);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(u"2:5020/1\tipv4\t127.0.0.1:"_s));
    // The fifth tab-separated field onward holds the system name, the sysop and the addresses the
    // fake peer announced in M_ADR.
    QVERIFY(lines[0].contains(u"\tFake Peer System\tFay Kepeer\t2:5020/777@fidonet 21:1/777@fsxnet\t"_s));
    QVERIFY(lines[1].startsWith(u"2:5020/2\tipv4\t127.0.0.1:"_s));
    QVERIFY(lines[1].contains(u"\trefused\t"_s));

    // Every row, as shown, under the columns' titles.
    const QString csv = m_main.folder().filePath(u"tests.csv"_s);
    // The hook returns the chosen path, so the save runs without a real file dialog.
    Platform::setSaveFileDialog([csv](QWidget *, const Platform::SaveFileRequest &) { return csv; });
    m_main.child<QPushButton>("TestsSaveCsv")->click();
    const QByteArrayList rows = readFile(csv).split('\n');
    // A header, three rows, and an empty piece after the final newline: five pieces from split.
    QCOMPARE(rows.size(), 5);
    QVERIFY(rows[0].startsWith("Address,Family,Endpoint,Result,Connect,M_ADR,System,Sysop,Addresses,Agreement,Tested"));
    QVERIFY(rows[1].startsWith("2:5020/1,ipv4,127.0.0.1:"));
    QVERIFY(rows[2].startsWith("2:5020/2,ipv4,127.0.0.1:"));
    QVERIFY(rows[3].startsWith("2:5020/101,ipv4,127.0.0.1:"));
}

void TestProbeWindow::configurationKeepsTheSettings_data()
{
    QTest::addColumn<QString>("before");  // NetworkTests as kept before, empty for none
    QTest::addColumn<bool>("tick");       // the box clicked
    QTest::addColumn<QString>("address"); // typed into the box, replacing what it held
    QTest::addColumn<QString>("refused"); // the message box's name when OK is refused
    QTest::addColumn<QString>("after");
    // clang-format off
    QTest::newRow("allowed with an address") << "" << true << "2:5020/9999" << "" << "1";
    QTest::newRow("an address alone: the question is still to come") << "" << false << "2:5020/9999" << "" << "";
    QTest::newRow("allowed no more") << "1" << true << "2:5020/9999" << "" << "0";
    QTest::newRow("allowed without an address") << "" << true << "" << "ownAddressBox" << "";
    QTest::newRow("an address that is none") << "1" << false << "2:5020" << "ownAddressBox" << "1";
    // clang-format on
}

void TestProbeWindow::configurationKeepsTheSettings()
{
    QFETCH(QString, before);
    QFETCH(bool, tick);
    QFETCH(QString, address);
    QFETCH(QString, refused);
    QFETCH(QString, after);
    // An empty `before` leaves the settings unwritten. Otherwise the setting is stored with own
    // address 1:1/1, which the dialog must then show.
    if (!before.isEmpty())
        NetworkTestSettings::keep(before == u"1"_s ? NetworkTestSettings::Permission::Allowed
                                                   : NetworkTestSettings::Permission::Refused,
                                  u"1:1/1"_s);
    MessageBoxRecorder boxes;
    QVERIFY(driveModal<frmConfig>([this] { m_main.trigger("mnuSettingsConfig"); },
                                  [&](frmConfig *dialog) {
                                      auto *box = requireChild<QCheckBox>(dialog, "cnfAllowNetworkTests");
                                      // The box starts ticked only when Allowed was kept before,
                                      // so clicking it in the "allowed no more" row unticks it.
                                      QCOMPARE(box->isChecked(), before == u"1"_s);
                                      auto *edit = requireChild<QLineEdit>(dialog, "cnfOwnAddress");
                                      QCOMPARE(edit->text(), before.isEmpty() ? QString() : u"1:1/1"_s);
                                      if (tick)
                                          box->click();
                                      edit->setText(address);
                                      requireChild<QPushButton>(dialog, "cmdOK")->click();
                                      // Refused, the dialog stays for the user to mend.
                                      QCOMPARE(dialog->isVisible(), !refused.isEmpty());
                                  }));
    // Exactly one message box when OK is refused, named as in the `refused` column.
    QCOMPARE(boxes.shown().size(), refused.isEmpty() ? 0 : 1);
    if (!refused.isEmpty()) {
        QCOMPARE(boxes.shown().front().request.objectName, refused);
        // A refused OK changes nothing: in "an address that is none", NetworkTests stays 1.
        QCOMPARE(settingOf(u"NetworkTests"_s), before);
        return;
    }
    QCOMPARE(settingOf(u"NetworkTests"_s), after);
    QCOMPARE(settingOf(u"OwnAddress"_s), address);
}

void TestProbeWindow::resultsBesideTheHistory()
{
    {
        // The import store lives only inside this block, so it is closed before the window runs
        // its test.
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(HistoryStore::defaultPath(),
                                                                       HistoryStore::Purpose::Import);
        HistoryImport(*store).run({m_list});
    }
    allow();
    selectAddress(u"2:5020/1"_s);
    m_main.trigger("mnuTestNode");
    // Kept off the window's thread.
    QTRY_VERIFY([] {
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(HistoryStore::defaultPath(),
                                                                       HistoryStore::Purpose::Questions);
        // A store that fails to open counts as not yet written, instead of being queried.
        return store->isOpen() && NodeTests::testsOf(*store, *ListAddress::parse("2:5020/1")).size() == 1;
    }());
    m_main.trigger("mnuViewHistory");
    selectAddress(u"2:5020/1"_s);
    auto *tests = m_main.child<RowsView>("HistoryTests");
    // Retried because the history's test rows may be filled after showItem returns.
    QTRY_COMPARE(tests->model()->rowCount(), 1);
    QVERIFY(tests->isVisible());
    // Column 3 holds the result text and column 4 the system name the peer reported.
    QCOMPARE(tests->model()->index(0, 3).data().toString(), u"session (non-secure)"_s);
    QCOMPARE(tests->model()->index(0, 4).data().toString(), u"Fake Peer System"_s);
    QCOMPARE(m_main.child<QLabel>("HistoryTestsCaption")->text(), u"Tests over the network: 1"_s);
    // A node never tested shows its versions alone.
    selectAddress(u"2:5020/2"_s);
    // /2 has no stored tests, so the tests list is hidden for it.
    QTRY_VERIFY(!tests->isVisible());
}

VELMORA_TEST_MAIN(TestProbeWindow)
#include "tst_probewindow.moc"
