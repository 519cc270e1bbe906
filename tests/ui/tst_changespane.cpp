/*
 * Drives the real main window through a fixture to check Compare With, Apply Nodediff and the
 * Changes pane. Each test loads a list written into the fixture's folder and replaces the platform
 * file dialog with a lambda that returns a chosen path. It then runs a menu command and reads the
 * pane's view model, summary label, title and detail text. initTest starts the window and writes
 * an old list, a new list and the nodediff between them, while cleanup clears the replaced dialogs
 * and stops the window. The helpers turn menu commands, model rows, tree selection and tab
 * captions into strings that tests compare with RowsOfTheWeek or literals.
 */
#include "nodelist/compare/ListChangesModel.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/PaneSettings.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestCase.h"
#include "tests/support/TwoWeeks.h"
#include "ui/ChangesPane.h"
#include "ui/FindResultsPane.h"
#include "ui/Platform.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace TwoWeeks;

// File > Compare With..., Apply Nodediff and the Changes pane, in the real main window.
class TestChangesPane : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void compareWithTheNextWeek();
    void pointlistsWithTheirBossesInAnotherOrder();
    void theOlderListIsTheOldSide_data();
    void theOlderListIsTheOldSide();
    void aNodediffIsAppliedAndCompared_data();
    void aNodediffIsAppliedAndCompared();
    void filtersByKindAndByTheTreesSelection();
    void doubleClickShowsTheChange();
    void sortsByAColumn();
    void sharesItsPlaceWithFindResults();
    void fillingAPaneBringsItToTheFront_data();
    void fillingAPaneBringsItToTheFront();
    void whatChangedSaysFromWhatToWhat_data();
    void whatChangedSaysFromWhatToWhat();
    void detailMarksTheFieldsThatDiffer();
    void countsFollowTheScope();
    void anEntryTheTreeListLacksShowsInTheOtherListOpen();
    void rowsCopiedAndSavedAsCsv();
    void stateIsRemembered();
    void heightKeptWhenMaximised_data();
    void heightKeptWhenMaximised();
    void closingTheListEmptiesThePane();
    void refusedFiles();

private:
    // Chooses `path` in the Compare With dialog.
    void compareWith(const QString &path);
    // The rows the pane shows, column by column: "Changed 2:250/1 phone".
    QStringList rows() const;
    // Makes the tree's current item the store item named by `key`, as a user's click in the tree
    // would.
    void selectKey(const QString &key);
    // Looked up by object name on every call, so it always finds the pane of the window m_main
    // holds now.
    ChangesPane *pane() const { return m_main.child<ChangesPane>("ChangesPane"); }
    QTreeView *view() const { return m_main.child<QTreeView>("Changes"); }
    // The caption of the pane in front of those below the tree, as its tab reads it.
    QString frontTab() const;

    // The window under test; its folder() receives every list, diff and archive the tests write.
    MainWindowFixture m_main;
    // Path of the older list, the side a comparison calls Old.
    QString m_old;
    QString m_new;
    // Path of the nodediff that turns the older list into the newer one.
    QString m_diff;
};

namespace {

// The five rows a comparison of OldWeek with newWeek() shows in address order, each built as
// rows() builds it. When the last column is empty, the trailing join space stays, as in the Added
// and Removed rows.
const QStringList RowsOfTheWeek = {
    u"Changed 2:250/1 First One phone 44-20-555-0101 → 44-20-555-0199"_s,
    u"Added 2:250/2 Second Two "_s,
    u"Changed 2:250/4 Fourth Four flags +IBN −XA"_s,
    u"Removed 2:250/8 Gone Gone Sysop "_s,
    u"Changed 2:250/9 Tab\tIn Nine blanks"_s,
};

} // namespace

// The window is shown, active and loaded before any file is written, so each test starts with no
// list open.
void TestChangesPane::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    // newWeek() is called once so that the new list and the diff come from the same bytes.
    const QByteArray after = newWeek();
    m_old = m_main.folder().write(u"NODELIST.002"_s, OldWeek);
    m_new = m_main.folder().write(u"NODELIST.009"_s, after);
    // The diff goes from OldWeek to the very `after` saved as NODELIST.009, so applying it to the
    // old list rebuilds that file.
    m_diff = m_main.folder().write(u"NODEDIFF.009"_s, nodediffOf(OldWeek, after));
}

// Qt Test runs this slot after each test function. The dialog hooks go back to empty functions
// before the window stops, so no later test gets this test's answer.
void TestChangesPane::cleanup()
{
    Platform::setOpenFileDialog({});
    Platform::setOpenFilesDialog({});
    Platform::setSaveFileDialog({});
    m_main.stop();
}

void TestChangesPane::compareWith(const QString &path)
{
    // The lambda captures the path by value, so it outlives this call and answers every open-file
    // dialog until it is replaced or cleanup clears it.
    Platform::setOpenFileDialog([path](QWidget *, const Platform::OpenFileRequest &) { return path; });
    m_main.trigger("mnuFileCompareWith");
}

// Reads the view's model rather than a source model, so the kind filter, scope and sort order all
// show in the result.
QStringList TestChangesPane::rows() const
{
    const QAbstractItemModel *model = view()->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        // Cells are joined with one space and kept as they are, so a tab inside a field survives,
        // as in the last row of the week.
        shown.append(cells.join(u' '));
    }
    return shown;
}

// Returns the current tab of the first visible tab bar that holds more than one tab. Bars with one
// tab or none are skipped, and if none is left the result is empty.
QString TestChangesPane::frontTab() const
{
    for (const QTabBar *tabs : m_main->findChildren<QTabBar *>()) {
        if (tabs->isVisible() && tabs->count() > 1)
            return tabs->tabText(tabs->currentIndex());
    }
    return {};
}

// Keys such as K5 name store items, and the tree model maps the item to its index. QVERIFY fails
// the test and returns from this helper only, so the caller carries on.
void TestChangesPane::selectKey(const QString &key)
{
    auto *tree = m_main.child<QTreeView>("Nodetree");
    const auto *model = qobject_cast<const NodeTreeModel *>(tree->model());
    const QModelIndex index = model->indexOfItem(m_main->document().store().itemOfKey(key));
    QVERIFY(index.isValid());
    tree->setCurrentIndex(index);
}

// The open list stays in the tree; the pane shows every change, the lists and the counts.
void TestChangesPane::compareWithTheNextWeek()
{
    // Compare With needs an open list: it is disabled before the load and enabled after it.
    QVERIFY(!m_main.child<QAction>("mnuFileCompareWith")->isEnabled());
    QVERIFY(m_main.load(m_old));
    QVERIFY(m_main.child<QAction>("mnuFileCompareWith")->isEnabled());
    compareWith(m_new);
    QVERIFY(pane()->isShown());
    QVERIFY(m_main.child<QAction>("mnuViewChanges")->isChecked());
    // The title counts every change: one added, one removed and three changed.
    QCOMPARE(pane()->windowTitle(), u"Changes (5)"_s);
    QCOMPARE(rows(), RowsOfTheWeek);
    QCOMPARE(m_main.child<QLabel>("ChangesSummary")->text(),
             u"Old: NODELIST.002, Friday, January 2, 2026, day 002\n"
             "New: NODELIST.009, Friday, January 9, 2026, day 009\n"
             "1 added, 1 removed, 3 changed"_s);
    // Comparing does not replace the open document; the tree still holds the older list.
    QCOMPARE(m_main->document().path(), m_old);

    // A list against itself: nothing changed.
    compareWith(m_old);
    // A list compared with itself has no row, and every count in the summary is zero.
    QCOMPARE(pane()->windowTitle(), u"Changes (0)"_s);
    QVERIFY(m_main.child<QLabel>("ChangesSummary")->text().endsWith(u"0 added, 0 removed, 0 changed"_s));
}

// Two Boss pointlists of the same points, their bosses in another order: each point is at its
// boss's address, and nothing changed.
void TestChangesPane::pointlistsWithTheirBossesInAnotherOrder()
{
    // Each Boss line names the boss whose points follow it. The two files hold the same points
    // with their bosses in swapped order, so only matching by address and not by position finds
    // nothing changed.
    const QString first
        = m_main.folder().write(u"R50PNT.002"_s,
                                ";A Fidonet R50 pointlist\r\nBoss,2:5020/1\r\n,1,A,Town,Sysop,-Unpublished-,300\r\n"
                                "Boss,2:5020/2\r\n,1,B,Town,Sysop,-Unpublished-,300\r\n"_ba);
    const QString second
        = m_main.folder().write(u"R50PNT.009"_s,
                                ";A Fidonet R50 pointlist\r\nBoss,2:5020/2\r\n,1,B,Town,Sysop,-Unpublished-,300\r\n"
                                "Boss,2:5020/1\r\n,1,A,Town,Sysop,-Unpublished-,300\r\n"_ba);
    QVERIFY(m_main.load(first));
    compareWith(second);
    QCOMPARE(pane()->windowTitle(), u"Changes (0)"_s);
    QVERIFY(m_main.child<QLabel>("ChangesSummary")->text().endsWith(u"0 added, 0 removed, 0 changed"_s));
}

void TestChangesPane::theOlderListIsTheOldSide_data()
{
    // Four rows: either list open, with dates in the headers or with the dates replaced by "week".
    QTest::addColumn<bool>("openTheNewer");
    QTest::addColumn<bool>("withDates");
    QTest::newRow("the newer list open, dates in the headers") << true << true;
    QTest::newRow("the older list open, dates in the headers") << false << true;
    QTest::newRow("the newer list open, no dates: the files' times") << true << false;
    QTest::newRow("the older list open, no dates: the files' times") << false << false;
}

// Whichever list is open and whichever is chosen, the older one must end up on the Old side, and
// the open document must not change.
void TestChangesPane::theOlderListIsTheOldSide()
{
    QFETCH(bool, openTheNewer);
    QFETCH(bool, withDates);
    QString older = m_old;
    QString newer = m_new;
    if (!withDates) {
        // Headers that state no date, and files whose times tell the other way round from their names.
        older = m_main.folder().write(u"b.txt"_s, QByteArray(OldWeek).replace("Friday, January 2, 2026", "week"));
        newer = m_main.folder().write(u"a.txt"_s, newWeek().replace("Friday, January 9, 2026", "week"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The older file is dated seven days before now and the newer one now. Each is opened
        // first because setFileTime acts on an open device.
        for (const auto &[path, time] : {std::pair{older, now.addDays(-7)}, std::pair{newer, now}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        }
    }
    QVERIFY(m_main.load(openTheNewer ? newer : older));
    compareWith(openTheNewer ? older : newer);
    QCOMPARE(rows(), RowsOfTheWeek);
    const QString summary = m_main.child<QLabel>("ChangesSummary")->text();
    // Only the file name is checked, followed by the comma the summary puts after it, so the date
    // text may vary.
    QVERIFY2(summary.startsWith(u"Old: "_s + QFileInfo(older).fileName() + u','), qPrintable(summary));
    QCOMPARE(m_main->document().path(), openTheNewer ? newer : older);
}

void TestChangesPane::aNodediffIsAppliedAndCompared_data()
{
    // Compare With is tried with a plain and a zipped diff; Apply Nodediff is tried with the plain
    // one only.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("zipped");
    QTest::newRow("Compare With") << u"mnuFileCompareWith"_s << false;
    QTest::newRow("Compare With, the NODEDIFF in a ZIP") << u"mnuFileCompareWith"_s << true;
    QTest::newRow("Apply Nodediff") << u"mnuFileApplyNodediff"_s << false;
}

// The tree then shows the new list the diff made, and the pane opens by itself with what it did.
void TestChangesPane::aNodediffIsAppliedAndCompared()
{
    QFETCH(QString, command);
    QFETCH(bool, zipped);
    // The zipped case wraps the same diff, under its usual name, in an archive called
    // NODEDIFF.Z09.
    const QString diff = zipped
        ? m_main.folder().write(u"NODEDIFF.Z09"_s, zipOf({{u"NODEDIFF.009"_s, nodediffOf(OldWeek, newWeek())}}))
        : m_diff;
    QVERIFY(m_main.load(m_old));
    QVERIFY(pane()->isHidden());
    Platform::setOpenFileDialog([diff](QWidget *, const Platform::OpenFileRequest &) { return diff; });
    // trigger takes the object name as a C string, so the QString is converted to Latin-1 first.
    m_main.trigger(command.toLatin1().constData());
    // Unlike a comparison with a list, a diff replaces the open document with the list it
    // produced, while the Old side stays the list that was open.
    QCOMPARE(m_main->document().displayName(), u"NODELIST.009"_s);
    QVERIFY(pane()->isShown());
    QCOMPARE(rows(), RowsOfTheWeek);
    QVERIFY(m_main.child<QLabel>("ChangesSummary")->text().startsWith(u"Old: NODELIST.002, "_s));
}

void TestChangesPane::filtersByKindAndByTheTreesSelection()
{
    QVERIFY(m_main.load(m_old));
    compareWith(m_new);
    // The kind box filters rows: Changed keeps rows 0, 2 and 4 in address order, and Removed keeps
    // row 3 alone.
    auto *kind = m_main.child<QComboBox>("ChangesKind");
    kind->setCurrentIndex(kind->findText(u"Changed"_s));
    QCOMPARE(rows(), (QStringList{RowsOfTheWeek[0], RowsOfTheWeek[2], RowsOfTheWeek[4]}));
    kind->setCurrentIndex(kind->findText(u"Removed"_s));
    QCOMPARE(rows(), QStringList{RowsOfTheWeek[3]});
    // Index 0 shows every kind again, as the row count at the end of the test confirms.
    kind->setCurrentIndex(0);

    // K2 is the node before the first zone, K3 the zone, K4 the host of net 250, K5 a node in it.
    auto *inSelection = m_main.child<QCheckBox>("ChangesInSelection");
    // While the scope box is unticked, the tree's selection has no effect on the rows.
    selectKey(u"K2"_s);
    QCOMPARE(rows(), RowsOfTheWeek);
    // With the box ticked, K2, which lies before the first zone, holds none of the changes, so the
    // view is empty.
    inSelection->setChecked(true);
    QCOMPARE(rows(), QStringList());
    // The zone, the host and a single node of net 250 each bring back all five rows.
    for (const QString &key : {u"K3"_s, u"K4"_s, u"K5"_s}) {
        selectKey(key);
        QCOMPARE(rows(), RowsOfTheWeek);
    }
    inSelection->setChecked(false);
    // Unticking the box restores every row whatever is selected.
    QCOMPARE(rows().size(), RowsOfTheWeek.size());
}

void TestChangesPane::doubleClickShowsTheChange()
{
    QVERIFY(m_main.load(m_old));
    compareWith(m_new);
    auto *detail = m_main.child<QTextEdit>("ChangeDetail");
    // Makes the row current and then emits activated, as a double-click would, without sending
    // mouse events.
    const auto activate = [this](int row) {
        const QModelIndex index = view()->model()->index(row, 0);
        view()->setCurrentIndex(index);
        Q_EMIT view()->activated(index);
    };

    // Changed: the tree's list holds the old record, which is selected.
    activate(0);
    // The selection goes to K5, the old list's record of the changed node. The detail then shows
    // the change line followed by both records, each under the name of its list.
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfKey(u"K5"_s));
    QCOMPARE(detail->toPlainText(),
             u"Changed 2:250/1: phone 44-20-555-0101 → 44-20-555-0199\nIn NODELIST.002:\n"
             ",1,First,London,One,44-20-555-0101,9600,CM,XA\n"
             "In NODELIST.009:\n,1,First,London,One,44-20-555-0199,9600,CM,XA"_s);
    // Added: only the other list holds it; the selection stays and the detail tells it.
    activate(1);
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfKey(u"K5"_s));
    QCOMPARE(detail->toPlainText(),
             u"Added 2:250/2 in NODELIST.009: the entry is not in NODELIST.002.\n"
             ",2,Second,London,Two,44-20-555-0102,9600,CM"_s);
    // Removed: the old record.
    activate(3);
    // A Removed entry exists only in the open list, so its record, K8, is selected.
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfKey(u"K8"_s));
    QCOMPARE(detail->toPlainText(),
             u"Removed 2:250/8 from NODELIST.002: the entry is not in NODELIST.009.\n"
             ",8,Gone,London,Gone_Sysop,-Unpublished-,300"_s);
}

void TestChangesPane::sortsByAColumn()
{
    QVERIFY(m_main.load(m_old));
    compareWith(m_new);
    // Sorting by the Sysop column orders the sysops alphabetically as shown, an underscore showing
    // as a blank.
    view()->sortByColumn(ListChangesModel::Sysop, Qt::AscendingOrder);
    QStringList sysops;
    for (int row = 0; row < view()->model()->rowCount(); ++row)
        sysops.append(view()->model()->index(row, ListChangesModel::Sysop).data().toString());
    QCOMPARE(sysops, (QStringList{u"Four"_s, u"Gone Sysop"_s, u"Nine"_s, u"One"_s, u"Two"_s}));
    // Descending by kind puts Removed first, ahead of Changed and Added.
    view()->sortByColumn(ListChangesModel::Change, Qt::DescendingOrder);
    QCOMPARE(view()->model()->index(0, ListChangesModel::Change).data().toString(), u"Removed"_s);
    // Ascending by address brings back exactly the order RowsOfTheWeek holds.
    view()->sortByColumn(ListChangesModel::Address, Qt::AscendingOrder);
    QCOMPARE(rows(), RowsOfTheWeek);
}

// Below the tree, Find Results and Changes are tabs of one place: the window grows once for both
// and shrinks back when both are hidden.
void TestChangesPane::sharesItsPlaceWithFindResults()
{
    // Moving the window to the top-left of the available area leaves room below it to grow.
    m_main->move(m_main->screen()->availableGeometry().topLeft());
    const QSize window = m_main->size();
    auto *results = m_main.child<FindResultsPane>("FindResultsPane");
    m_main.trigger("mnuViewFindResults");
    // The resize happens after the event loop runs, hence the QTRY wait; showing one pane makes
    // the window taller.
    QTRY_VERIFY(m_main->height() > window.height());
    const QSize withOne = m_main->size();
    m_main.trigger("mnuViewChanges");
    QVERIFY(pane()->isShown());
    QVERIFY(results->isShown());
    // The two panes are tabified in one place, so the second one does not grow the window again.
    QVERIFY(m_main->tabifiedDockWidgets(pane()).contains(results));
    QTRY_COMPARE(m_main->size(), withOne);
    m_main.trigger("mnuViewFindResults");
    // Hiding Find Results while Changes stays shown keeps the height the shared place needs.
    QTRY_COMPARE(m_main->size(), withOne);
    m_main.trigger("mnuViewChanges");
    // Hiding both panes gives back exactly the size the window had at first.
    QTRY_COMPARE(m_main->size(), window);
}

void TestChangesPane::fillingAPaneBringsItToTheFront_data()
{
    QTest::addColumn<QString>("filled");   // the View item of the pane filled, shown first unless hidden
    QTest::addColumn<bool>("hidden");      // whether the pane filled is hidden at first
    QTest::addColumn<QString>("covering"); // the View item of the pane shown over it
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("front"); // the front tab's caption after the command, up to "("

    // clang-format off
    QTest::newRow("Find All") << "mnuViewFindResults" << false << "mnuViewChanges" << "mnuEditFindAll" << "Find Results";
    QTest::newRow("Find All, the pane hidden") << "mnuViewFindResults" << true << "mnuViewChanges" << "mnuEditFindAll" << "Find Results";
    // The file dialog hook set below answers m_new for this row.
    QTest::newRow("Compare With") << "mnuViewChanges" << false << "mnuViewFindResults" << "mnuFileCompareWith" << "Changes";
    // In this row the filling command and the View item are the same, so the hidden History pane
    // is both opened and filled by it.
    QTest::newRow("View > History") << "mnuViewHistory" << true << "mnuViewChanges" << "mnuViewHistory" << "History";
    QTest::newRow("Find in History") << "mnuViewHistory" << false << "mnuViewFindResults" << "mnuEditFindInHistory" << "History";
    // clang-format on
}

// A command that fills a pane behind another tab brings it to the front: the user sees what it
// found at once.
void TestChangesPane::fillingAPaneBringsItToTheFront()
{
    QFETCH(QString, filled);
    QFETCH(bool, hidden);
    QFETCH(QString, covering);
    QFETCH(QString, command);
    QFETCH(QString, front);
    QVERIFY(m_main.load(m_old));
    // The search box gets a term the records of the old list contain, so Find All and Find in
    // History have something to find.
    m_main.child<QLineEdit>("AddressSearch")->setText(u"London"_s);
    // The lambda captures this and reads m_new when called; only the Compare With row opens a
    // file.
    Platform::setOpenFileDialog([this](QWidget *, const Platform::OpenFileRequest &) { return m_new; });
    // A hidden pane is not shown first, so in that row the command itself must show the pane.
    if (!hidden)
        m_main.trigger(filled.toLatin1().constData());
    m_main.trigger(covering.toLatin1().constData());
    // Precondition: the covering pane's tab is in front before the command runs.
    QVERIFY(!frontTab().startsWith(front));

    m_main.trigger(command.toLatin1().constData());
    // The front tab may change only after queued events run, hence the QTRY wait.
    QTRY_VERIFY2(frontTab().startsWith(front), qPrintable(frontTab()));
    // Both View items stay checked: the command brings its pane to the front without hiding the
    // covering one.
    QVERIFY(m_main.child<QAction>(filled.toLatin1().constData())->isChecked());
    QVERIFY(m_main.child<QAction>(covering.toLatin1().constData())->isChecked());
}

void TestChangesPane::whatChangedSaysFromWhatToWhat_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("whatChanged");

    // clang-format off
    QTest::newRow("a field, from what to what") << QByteArray(",1,A,Town,Ann,1-713-799-1518,9600,CM") << QByteArray(",1,A,Town,Ann,1-574-825-9480,9600,CM") << "phone 1-713-799-1518 → 1-574-825-9480";
    QTest::newRow("a keyword given") << QByteArray(",1,A,Town,Ann,1-555,9600,CM") << QByteArray("Hold,1,A,Town,Ann,1-555,9600,CM") << "became Hold";
    QTest::newRow("a keyword taken away") << QByteArray("Down,1,A,Town,Ann,1-555,9600") << QByteArray(",1,A,Town,Ann,1-555,9600") << "no longer Down";
    // Flags that came are marked with + and flags that went with −.
    QTest::newRow("flags that came and went") << QByteArray(",1,A,Town,Ann,1-555,9600,V32b") << QByteArray(",1,A,Town,Ann,1-555,9600,CM") << "flags +CM −V32b";
    // Underscores in a field read as blanks in the text.
    QTest::newRow("blanks as everywhere") << QByteArray(",1,Old_Name,Town,Ann,1-555,300") << QByteArray(",1,New_Name,Town,Ann,1-555,300") << "station Old Name → New Name";
    QTest::newRow("a field emptied") << QByteArray(",1,A,Town,Ann,1-555,300") << QByteArray(",1,A,,Ann,1-555,300") << "location Town → (empty)";
    // Several changes are joined with "; " in the order of the record's fields: keyword, sysop,
    // then flags.
    QTest::newRow("fields in a record's order") << QByteArray(",1,A,Town,Ann,1-555,300,CM") << QByteArray("Hub,1,A,Town,Bob_Smith,1-555,300,CM,IBN") << "became Hub; sysop Ann → Bob Smith; flags +IBN";
    // clang-format on
}

// Both lists share the zone and net 250 lines and differ only in node 1, so exactly one Changed
// row results.
void TestChangesPane::whatChangedSaysFromWhatToWhat()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, whatChanged);
    const QByteArray net = lines({"Zone,2,Europe,Europe,Zed,-Unpublished-,300", "Host,250,Net,Town,Hal,1-555,300"});
    // The record is appended after the shared lines, ended with CR LF.
    QVERIFY(m_main.load(m_main.folder().write(u"old.txt"_s, net + before + "\r\n")));
    compareWith(m_main.folder().write(u"new.txt"_s, net + after + "\r\n"));
    QCOMPARE(view()->model()->rowCount(), 1);
    QCOMPARE(view()->model()->index(0, ListChangesModel::WhatChanged).data().toString(), whatChanged);
    // Making the row current fills the detail, whose first line repeats the column text after the
    // address.
    view()->setCurrentIndex(view()->model()->index(0, 0));
    QVERIFY(m_main.child<QTextEdit>("ChangeDetail")->toPlainText().startsWith(u"Changed 2:250/1: "_s + whatChanged));
}

// Below the rows, the fields of the two records that differ are marked, and no others.
void TestChangesPane::detailMarksTheFieldsThatDiffer()
{
    QVERIFY(m_main.load(m_old));
    compareWith(m_new);
    // 2:250/4 lost XA and gained IBN: ",4,Fourth,London,Four,44-20-555-0104,9600,CM,XA,V34".
    view()->setCurrentIndex(view()->model()->index(2, 0));
    const QTextDocument *detail = m_main.child<QTextEdit>("ChangeDetail")->document();
    // Collects the text of fragments that are both bold and underlined. A fragment is a run of one
    // format, so a marked field comes out whole.
    const auto markedIn = [](const QTextBlock &block) {
        QStringList marked;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.fontWeight() == QFont::Bold && format.fontUnderline())
                marked.append(fragment.fragment().text());
        }
        return marked;
    };
    // The detail ends with the new record. Two blocks back is the old record; the block between is
    // the heading that names the new list.
    const QTextBlock newRecord = detail->lastBlock();
    const QTextBlock oldRecord = newRecord.previous().previous();
    QCOMPARE(oldRecord.text(), u",4,Fourth,London,Four,44-20-555-0104,9600,CM,XA,V34"_s);
    QCOMPARE(markedIn(oldRecord), QStringList{u"XA"_s});
    QCOMPARE(markedIn(newRecord), QStringList{u"IBN"_s});

    // 2:250/1 changed its phone.
    view()->setCurrentIndex(view()->model()->index(0, 0));
    // Choosing another row rebuilds the detail, and only the changed phone is marked on each side.
    QCOMPARE(markedIn(detail->lastBlock()), QStringList{u"44-20-555-0199"_s});
    QCOMPARE(markedIn(detail->lastBlock().previous().previous()), QStringList{u"44-20-555-0101"_s});
    // The first block, the line saying what changed, carries no marks.
    QVERIFY(markedIn(detail->firstBlock()).isEmpty());
}

// With the scope box ticked the counts are the part's, and a part without changes says so.
void TestChangesPane::countsFollowTheScope()
{
    // Three nets: net 250 changes a phone, net 5020 loses node 2 and net 6000 stays the same.
    const QByteArray zone = lines({"Zone,2,Europe,Europe,Zed,-Unpublished-,300", "Host,250,Net_250,Town,Hal,1-555,300",
                                   ",1,One,Town,Ann,1-555-0101,300"});
    const QByteArray quiet = lines({"Host,6000,Net_6000,Town,Quinn,1-555,300", ",1,Quiet,Town,Quentin,1-555,300"});
    QVERIFY(m_main.load(
        m_main.folder().write(u"old.txt"_s,
                              zone
                                  + lines({"Host,5020,Net_5020,Moscow,Ivan,7-495,300",
                                           ",1,Stays,Moscow,Ivan,7-495-1,300", ",2,Goes,Moscow,Petr,7-495-2,300"})
                                  + quiet)));
    // The new list changes the phone only in the copy of the zone lines and drops node 2 of net
    // 5020.
    compareWith(m_main.folder().write(u"new.txt"_s,
                                      QByteArray(zone).replace("1-555-0101", "1-555-0199")
                                          + lines({"Host,5020,Net_5020,Moscow,Ivan,7-495,300",
                                                   ",1,Stays,Moscow,Ivan,7-495-1,300"})
                                          + quiet));
    auto *summary = m_main.child<QLabel>("ChangesSummary");
    // Over the whole list: one removed, one changed.
    QVERIFY(summary->text().endsWith(u"\n0 added, 1 removed, 1 changed"_s));
    QCOMPARE(pane()->windowTitle(), u"Changes (2)"_s);

    m_main.child<QCheckBox>("ChangesInSelection")->setChecked(true);
    // K4 is Host 5020, K7 Host 6000.
    selectKey(u"K4"_s);
    // With the scope ticked and the host of 5020 selected, the counts and the title cover that net
    // alone and name it.
    QVERIFY2(summary->text().endsWith(u"\n0 added, 1 removed, 0 changed in 2:5020"_s), qPrintable(summary->text()));
    QCOMPARE(pane()->windowTitle(), u"Changes (1 in 2:5020)"_s);
    QCOMPARE(rows(), QStringList{u"Removed 2:5020/2 Goes Petr "_s});
    QVERIFY(view()->isVisible());

    selectKey(u"K7"_s);
    QVERIFY(summary->text().endsWith(u"\n0 added, 0 removed, 0 changed in 2:6000"_s));
    QCOMPARE(pane()->windowTitle(), u"Changes (0 in 2:6000)"_s);
    // When no change falls in the scope, the view is hidden and the ChangesNone label takes its
    // place.
    QVERIFY(!view()->isVisible());
    QCOMPARE(m_main.child<QLabel>("ChangesNone")->text(), u"No change in 2:6000"_s);
    QVERIFY(m_main.child<QLabel>("ChangesNone")->isVisible());

    auto *kind = m_main.child<QComboBox>("ChangesKind");
    selectKey(u"K4"_s);
    kind->setCurrentIndex(kind->findText(u"Added"_s));
    // When a kind filter empties a scope that has changes, the label says so with "of this kind".
    QCOMPARE(m_main.child<QLabel>("ChangesNone")->text(), u"No change of this kind in 2:5020"_s);
    kind->setCurrentIndex(0);
    // Showing every kind again brings the view back.
    QVERIFY(view()->isVisible());

    m_main.child<QCheckBox>("ChangesInSelection")->setChecked(false);
    // Unticking the scope gives back the whole-list counts.
    QVERIFY(summary->text().endsWith(u"\n0 added, 1 removed, 1 changed"_s));
}

// A record the tree's list lacks shows, chosen, in the other list of the comparison when that one
// is open too; the detail says which list lacks it.
void TestChangesPane::anEntryTheTreeListLacksShowsInTheOtherListOpen()
{
    // The newer list is opened and the older one added beside it through Add List, so the store
    // holds two lists.
    QVERIFY(m_main.load(m_new));
    Platform::setOpenFilesDialog([this](QWidget *, const Platform::OpenFilesRequest &) { return QStringList{m_old}; });
    m_main.trigger("mnuFileAddList");
    // The multi-file hook is cleared at once, so no later dialog gets its answer.
    Platform::setOpenFilesDialog({});
    const NodeStore &store = m_main->document().store();
    QCOMPARE(store.listCount(), 2);
    selectKey(u"K4"_s);
    compareWith(m_old);
    QCOMPARE(rows(), RowsOfTheWeek);

    // Removed: the old list, open beside, holds it at its line 8.
    const QModelIndex removed = view()->model()->index(3, 0);
    view()->setCurrentIndex(removed);
    Q_EMIT view()->activated(removed);
    QCOMPARE(m_main->selectedItem(), store.itemOfKey(u"K2:8"_s));
    QVERIFY(m_main.child<QTextEdit>("ChangeDetail")
                ->toPlainText()
                .startsWith(u"Removed 2:250/8 from NODELIST.002: the entry is not in NODELIST.009.\n"_s));

    // Added: the new list, the tree's, holds it.
    const QModelIndex added = view()->model()->index(1, 0);
    view()->setCurrentIndex(added);
    Q_EMIT view()->activated(added);
    // The Added entry is in the tree's own list, so its record there, K7, is selected.
    QCOMPARE(m_main->selectedItem(), store.itemOfKey(u"K7"_s));
}

void TestChangesPane::rowsCopiedAndSavedAsCsv()
{
    QVERIFY(m_main.load(m_old));
    compareWith(m_new);
    // Right-clicks row 2 and picks Copy from the pane's context menu, which holds Copy and Save as
    // CSV only.
    const OpenedMenu opened = contextMenuOn(view(), view()->model()->index(2, 1), u"ChangesCopy"_s);
    QCOMPARE(opened.name, u"ChangesContextMenu"_s);
    QCOMPARE(opened.items, (QStringList{u"ChangesCopy"_s, u"ChangesSaveCsv"_s}));
    // Copying joins the row's fields with commas, multi-word values unquoted.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Changed,2:250/4,Fourth,Four,flags +IBN −XA"_s);

    const QString saved = m_main.folder().filePath(u"week.csv"_s);
    // The request is captured by reference to check the offered path. The hook is cleared before
    // `asked` goes out of scope.
    std::optional<Platform::SaveFileRequest> asked;
    Platform::setSaveFileDialog([&](QWidget *, const Platform::SaveFileRequest &request) {
        asked = request;
        return saved;
    });
    // The CSV follows the view's order, so sorting by kind gives Added, the three Changed rows in
    // address order, then Removed.
    view()->sortByColumn(ListChangesModel::Change, Qt::AscendingOrder);
    contextMenuOn(view(), view()->model()->index(0, 0), u"ChangesSaveCsv"_s);
    Platform::setSaveFileDialog({});
    QVERIFY(asked);
    // The offered default is changes.csv in the fixture's folder.
    QCOMPARE(asked->initialPath, m_main.folder().filePath(u"changes.csv"_s));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A header row comes first, lines end in CR LF, the last field of Added and Removed rows is
    // empty, and the tab inside a station name is kept.
    QCOMPARE(file.readAll(),
             QByteArray("Change,Address,Station,Sysop,What Changed\r\n"
                        "Added,2:250/2,Second,Two,\r\n"
                        "Changed,2:250/1,First,One,phone 44-20-555-0101 \xE2\x86\x92 44-20-555-0199\r\n"
                        "Changed,2:250/4,Fourth,Four,flags +IBN \xE2\x88\x92XA\r\n"
                        "Changed,2:250/9,Tab\tIn,Nine,blanks\r\n"
                        "Removed,2:250/8,Gone,Gone Sysop,\r\n"));
}

void TestChangesPane::stateIsRemembered()
{
    // Shows the pane and gives it a height of 320, waiting until the layout applies it.
    m_main.trigger("mnuViewChanges");
    pane()->setExtent(320);
    QTRY_COMPARE(pane()->height(), 320);
    // Closing the window stores which panes are shown: Changes but not Find Results.
    m_main->close();
    QVERIFY(PaneSettings::read(PaneSettings::Changes).visible);
    QVERIFY(!PaneSettings::read(PaneSettings::FindResults).visible);

    // A second window reads those settings at load and shows the pane again at the stored height.
    frmMain next;
    QVERIFY(next.Form_Load());
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    auto *again = requireChild<ChangesPane>(&next, "ChangesPane");
    QVERIFY(again->isShown());
    QTRY_COMPARE(again->height(), 320);
}

void TestChangesPane::heightKeptWhenMaximised_data()
{
    QTest::addColumn<bool>("dragged"); // the separator, rather than the size set
    QTest::newRow("the size given") << false;
    QTest::newRow("the separator dragged") << true;
}

// A pane taller than the window's normal size, given while maximised, comes back as tall at the
// next start, when the window is restored at its normal size and maximised again.
void TestChangesPane::heightKeptWhenMaximised()
{
    QFETCH(bool, dragged);
    const int normalHeight = m_main->height();
    m_main->showMaximized();
    // Waits until the window is maximised and more than 100 pixels taller than normal, so there is
    // room for a pane taller than the normal window allows.
    QTRY_VERIFY(m_main->isMaximized() && m_main->height() > normalHeight + 100);
    m_main.trigger("mnuViewChanges");
    // 40 pixels more than the whole normal window, so it cannot fit when the window comes back at
    // its normal size.
    const int tall = normalHeight + 40;
    // The tall pane must still leave at least 60 pixels of the maximised window.
    QVERIFY2(tall < m_main->height() - 60, qPrintable(u"%1 %2"_s.arg(tall).arg(m_main->height())));
    if (dragged) {
        // The pane is set 50 pixels short of tall so that dragging the separator 50 pixels up
        // reaches it.
        pane()->setExtent(tall - 50);
        QTRY_COMPARE(pane()->height(), tall - 50);
        const int x = m_main->width() / 2;
        // The separator lies midway between the central widget's bottom and the pane's top.
        const int separator = (m_main->centralWidget()->geometry().bottom() + pane()->geometry().top()) / 2;
        // As the window's separator hears a drag.
        const auto send = [this](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
            // The event carries both the window position and its global point from mapToGlobal.
            QMouseEvent event(type, at, m_main->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(m_main.window(), &event);
        };
        send(QEvent::MouseButtonPress, QPoint(x, separator), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(x, separator - 50), Qt::LeftButton);
        // The window moves the separator when its timer next runs.
        QTRY_COMPARE(pane()->height(), tall);
        // The button is released only once the height is reached, so the drag ends at tall.
        send(QEvent::MouseButtonRelease, QPoint(x, separator - 50), Qt::NoButton);
    } else {
        pane()->setExtent(tall);
    }
    // Both branches must leave the pane at tall before the close stores it.
    QTRY_COMPARE(pane()->height(), tall);
    m_main->close();

    frmMain next;
    QVERIFY(next.Form_Load());
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    // The next window starts maximised, and the pane is restored at tall rather than clipped to
    // the normal size.
    QTRY_VERIFY(next.isMaximized());
    QTRY_COMPARE(requireChild<ChangesPane>(&next, "ChangesPane")->height(), tall);
}

void TestChangesPane::closingTheListEmptiesThePane()
{
    QVERIFY(m_main.load(m_old));
    compareWith(m_new);
    // Closing the list clears the comparison: no rows, a title without a count, the hint in the
    // summary and Compare With disabled.
    m_main.trigger("mnuFileClose");
    QCOMPARE(view()->model()->rowCount(), 0);
    QCOMPARE(pane()->windowTitle(), u"Changes"_s);
    QCOMPARE(m_main.child<QLabel>("ChangesSummary")->text(), u"Compare lists with File > Compare With."_s);
    QVERIFY(!m_main.child<QAction>("mnuFileCompareWith")->isEnabled());
}

// A file that cannot be compared leaves the open list and the pane as they were.
void TestChangesPane::refusedFiles()
{
    QVERIFY(m_main.load(m_new));
    // Records each message box shown while it exists, so the test can count them.
    MessageBoxRecorder boxes;
    // The NODEDIFF makes the list open now of the week before: it does not fit.
    compareWith(m_diff);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().request.objectName, u"nodediffRefusedBox"_s);
    // A ZIP holding only an empty folder has no list to compare and brings a second box.
    compareWith(m_main.folder().write(u"empty.zip"_s, ArchiveBuilder("zip").addDirectory(u"lists/"_s).finish()));
    QCOMPARE(boxes.shown().size(), 2);
    // After both refusals the open document is unchanged, and the pane stays hidden and empty.
    QCOMPARE(m_main->document().path(), m_new);
    QVERIFY(pane()->isHidden());
    QCOMPARE(view()->model()->rowCount(), 0);
}

// Creates the application and runs every test slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestChangesPane)
#include "tst_changespane.moc"
