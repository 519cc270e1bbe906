/*
 * Drives the real main window through a MainWindowFixture to test the history store: importing
 * lists and folders, the History pane's caption, rows and timeline, Find in History, sorting, and
 * copying rows as CSV. Before each test, initTest writes four weekly nodelists into a lists
 * folder. importFiles replaces the open-files dialog with a lambda that returns chosen paths and
 * records the one summary box. selectKey and rows let each test select a tree entry and read back
 * the History pane's cells. The pane's caption can change after the menu action returns, so tests
 * wait on it with the QTRY_ macros before they read rows.
 */
#include "charts/SpanTimeline.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/PaneSettings.h"
#include "testdata/NodelistGenerator.h"
#include "testdata/SeriesFiles.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TestCase.h"
#include "ui/HistoryPane.h"
#include "ui/Platform.h"
#include "ui/RowsView.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace HistoryWeeks;

// The history store in the real main window: importing lists and folders, the History pane of the
// selected entry, and Find in History.
class TestHistoryWindow : public TestCase
{
    Q_OBJECT

protected:
    // Overrides TestCase's per-test hook; its body starts and shows the window and writes the four
    // weekly lists into the fixture's folder.
    void initTest() override;

private Q_SLOTS:
    // Qt Test runs this after every test function: it restores the default open-files dialog and
    // stops the window.
    void cleanup();
    void anEmptyStoreSaysHowToImport();
    void importShowsWhatItDid_data();
    void importShowsWhatItDid();
    void historyOfTheSelectedEntry();
    void listsAndStoresThatFail();
    void goneAfterItsLastList();
    void versionsOnATimeline();
    void findInHistoryThenChooseAnAddress();
    void findInHistoryOfATypedAddress_data();
    void findInHistoryOfATypedAddress();
    void tablesSortByEveryColumn_data();
    void tablesSortByEveryColumn();
    void rowsCopiedAndSavedAsCsv();
    void paneIsATabBelowTheTree();

private:
    // Imports `paths` with File > Import Lists..., or a folder with Import Folder..., and answers
    // the summary box's text.
    QString importFiles(const QStringList &paths, bool folder = false);
    // Selects the tree item whose store key is `key`, and fails the test if that item has no index
    // in the tree's model.
    void selectKey(const QString &key);
    // The rows the History pane shows, their cells joined with " | ".
    QStringList rows() const;
    QString caption() const { return m_main.child<QLabel>("HistoryCaption")->text(); }

    // Owns the main window and the temporary folder that the lists, the settings and the history
    // store are written under.
    MainWindowFixture m_main;
    // Paths of the four weekly lists, oldest first, so that index 0 is 1996-01-05 and index 3 is
    // 1996-01-26.
    QStringList m_weeks;
};

void TestHistoryWindow::initTest()
{
    // The window must be active, because the Alt+Left key click in
    // findInHistoryThenChooseAnAddress reaches only the active window.
    QVERIFY(m_main.start(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    // initTest runs again for each test and each data row, so without this clear the paths would
    // pile up across runs.
    m_weeks.clear();
    QVERIFY(QDir(m_main.folder().path()).mkpath(u"lists"_s));
    // The extension is the list's day of year, padded to three digits: day 12 gives NODELIST.012,
    // the name the refusal message in listsAndStoresThatFail quotes.
    for (int index = 0; index < 4; ++index)
        m_weeks.append(m_main.folder().write(u"lists/NODELIST.%1"_s.arg(Weeks[index].dayOfYear(), 3, 10, QChar(u'0')),
                                             week(index)));
}

void TestHistoryWindow::cleanup()
{
    Platform::setOpenFilesDialog({});
    m_main.stop();
}

QString TestHistoryWindow::importFiles(const QStringList &paths, bool folder)
{
    // Records the request the dialog received, so that the caller can tell whether the Files or
    // the Folder dialog was asked for.
    Platform::OpenFilesRequest asked;
    // The lambda returns `paths` whatever the request says; the check on `asked` below is what
    // ties the answer to the right menu item.
    Platform::setOpenFilesDialog([paths, &asked](QWidget *, const Platform::OpenFilesRequest &request) {
        asked = request;
        return paths;
    });
    // Collects every message box shown while the import runs; an import is expected to end with
    // exactly one summary box.
    MessageBoxRecorder boxes;
    m_main.trigger(folder ? "mnuFileImportFolder" : "mnuFileImportLists");
    // Answers an empty string when the wrong kind of dialog was asked for, or when no summary box
    // or more than one appeared; callers test isEmpty or startsWith, so either case fails them.
    if (asked.folder != folder || boxes.shown().size() != 1)
        return {};
    return boxes.shown().first().request.text;
}

void TestHistoryWindow::selectKey(const QString &key)
{
    auto *tree = m_main.child<QTreeView>("Nodetree");
    const auto *model = qobject_cast<const NodeTreeModel *>(tree->model());
    // The key is mapped to a store item and then to the tree model's index; a key that is absent
    // from the loaded list gives an invalid index.
    const QModelIndex index = model->indexOfItem(m_main->document().store().itemOfKey(key));
    QVERIFY(index.isValid());
    tree->setCurrentIndex(index);
}

QStringList TestHistoryWindow::rows() const
{
    // Reads the display text of each cell in the view's model in its current row order, so the
    // result reflects any sort applied to the view.
    const QAbstractItemModel *model = m_main.child<RowsView>("History")->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        shown.append(cells.join(u" | "_s));
    }
    return shown;
}

void TestHistoryWindow::anEmptyStoreSaysHowToImport()
{
    QVERIFY(m_main.load(m_weeks[0]));
    selectKey(u"K4"_s);
    m_main.trigger("mnuViewHistory");
    QTRY_VERIFY(caption().startsWith(u"The history store is empty"_s));
    // With nothing imported, the pane shows only the caption's hint and has no rows.
    QVERIFY(rows().isEmpty());
    // A question makes no store.
    QVERIFY(!QFileInfo::exists(m_main.folder().path() + u"/data/Velmora/history.sqlite"_s));
}

void TestHistoryWindow::importShowsWhatItDid_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("the lists chosen") << false;
    QTest::newRow("their folder") << true;
}

// Lists in any order, one twice, and a file that is no list: each is counted.
void TestHistoryWindow::importShowsWhatItDid()
{
    QFETCH(bool, folder);
    // README.TXT goes into the same lists folder, so the folder import also meets it and both data
    // rows report one file skipped.
    const QString notAList = m_main.folder().write(u"lists/README.TXT"_s, "Read me first.\r\n");
    // The files row passes the weeks out of order with README last; the folder row passes the
    // lists folder, found from the first week's path.
    const QStringList chosen = folder ? QStringList{QFileInfo(m_weeks[0]).absolutePath()}
                                      : QStringList{m_weeks[3], m_weeks[1], m_weeks[0], m_weeks[2], notAList};
    const QString summary = importFiles(chosen, folder);
    QVERIFY2(summary.startsWith(u"Imported 4, already present 0, skipped 1."_s), qPrintable(summary));
    QVERIFY2(summary.contains(u"README.TXT"_s), qPrintable(summary));
    // Week 2 is already in the store from the first import, so importing it again counts as
    // already present, not as imported.
    QVERIFY(importFiles({m_weeks[2]}).startsWith(u"Imported 0, already present 1, skipped 0."_s));
}

// A list the store refuses is skipped and named while the others go in; a store that fails for the
// system (a file-size limit) stops the import, says why, and counts the lists committed before.
void TestHistoryWindow::listsAndStoresThatFail()
{
    // The first import creates the store file, which the trigger below has to be added to.
    QVERIFY(importFiles({m_weeks[0]}).startsWith(u"Imported 1,"_s));
    const QString store = m_main.folder().path() + u"/data/Velmora/history.sqlite"_s;
    // The trigger aborts the insert of the list for day 12 (m_weeks[1]), so the store itself
    // refuses that one list while the others are stored.
    QVERIFY(executeOnStoreFile(store,
                               "CREATE TRIGGER refuse BEFORE INSERT ON list WHEN NEW.day = 12 "
                               "BEGIN SELECT RAISE(ABORT, 'no room for it'); END"));
    const QString refused = importFiles(m_weeks.mid(1));
    // Of days 12, 19 and 26, day 12 is refused and the other two go in: 2 imported, 1 skipped.
    QVERIFY2(refused.startsWith(u"Imported 2, already present 0, skipped 1."_s), qPrintable(refused));
    QVERIFY2(refused.contains(u"NODELIST.012: skipped: the history store refused it: no room for it"_s),
             qPrintable(refused));

    // Twelve weeks of 400 records each, enough data to pass the file-size limit set below partway
    // through the import.
    const GeneratedSeries series = generateSeries({.records = 400, .weeks = 12, .changes = {40, 20, 20}, .forms = {}});
    const QStringList files = writeSeries(series, m_main.folder().path() + u"/series"_s);
    // Past the limit the write fails with "File too large" instead of a signal that ends the test.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // Allows the store to grow by only 256 KiB: a 100 KiB store, for example, fails its writes
    // once it would pass 356 KiB.
    limited.rlim_cur = rlim_t(QFileInfo(store).size() + 256 * 1024);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // A commit a list, so that some lists are in before the limit stops it.
    qputenv("VELMORA_HISTORY_COMMIT_MS", "0");
    const QString stopped = importFiles(files);
    qunsetenv("VELMORA_HISTORY_COMMIT_MS");
    // The limit and the signal handler are restored before any check, so a failing QVERIFY, which
    // returns early, cannot leave the process limited.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldSignal);
    QVERIFY2(stopped.contains(u"File too large"_s), qPrintable(stopped));
    // Takes the number between "Imported " and the first comma: "Imported 5, already present 0,
    // ..." gives 5.
    const qsizetype imported = stopped.section(u"Imported "_s, 1).section(u',', 0, 0).toLongLong();
    // Some lists must have been committed before the failure, and not all twelve.
    QVERIFY2(imported > 0 && imported < 12, qPrintable(stopped));
    // Opens the store separately to count what was committed: 3 lists from the earlier imports
    // plus those the summary reports.
    const std::unique_ptr<HistoryStore> opened = HistoryStore::open(store, HistoryStore::Purpose::Questions);
    QCOMPARE(qsizetype(HistoryQueries::importedLists(*opened).size()), 3 + imported);
}

void TestHistoryWindow::historyOfTheSelectedEntry()
{
    // All four weeks are imported before the newest is loaded, so the history covers more than the
    // open list.
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[3]));
    m_main.trigger("mnuViewHistory");
    // K4 is 1:100/1, which changed its phone in the third week.
    selectKey(u"K4"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/1: 2 versions"_s);
    // Each row reads From | To | network | fields changed | record; the first version's
    // changed-field cell is empty.
    QCOMPARE(rows(),
             (QStringList{u"1996-01-05 | 1996-01-12 | FidoNet |  | "_s + QString::fromLatin1(Changing),
                          u"1996-01-19 | 1996-01-26 | FidoNet | phone | "_s + QString::fromLatin1(Changed)}));
    // K5 is 1:100/2, gone in the third week and back in the fourth.
    selectKey(u"K5"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/2: 2 versions"_s);
    // Only the prefix is compared: the dates and the "then gone" mark of the version that ends
    // before the gap.
    QCOMPARE(rows().first().left(35), u"1996-01-05 | 1996-01-12, then gone "_s);
    QCOMPARE(rows().last().left(26), u"1996-01-26 | 1996-01-26 | "_s);
}

// An address no longer in its network's newest list is gone after the last list that held it.
void TestHistoryWindow::goneAfterItsLastList()
{
    // With only three weeks imported, day 19 is the newest list, and K5 is missing from it.
    QVERIFY(!importFiles(m_weeks.mid(0, 3)).isEmpty());
    QVERIFY(m_main.load(m_weeks[0]));
    m_main.trigger("mnuViewHistory");
    selectKey(u"K5"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/2: 1 version, gone after 1996-01-12"_s);
    QCOMPARE(rows(),
             QStringList{u"1996-01-05 | 1996-01-12, then gone | FidoNet |  | "_s + QString::fromLatin1(Returning)});
    // K4 is present through day 19, so no "gone after" appears in its caption.
    selectKey(u"K4"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/1: 2 versions"_s);
}

// The History pane draws the versions as bars over the years: a gap where the address was missing,
// a mark where a field worth seeing changed; a bar clicked selects its version's row, however the
// rows are sorted, and a row chosen outlines its bar.
void TestHistoryWindow::versionsOnATimeline()
{
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[0]));
    m_main.trigger("mnuViewHistory");
    auto *timeline = m_main.child<SpanTimeline>("HistoryTimeline");
    selectKey(u"K5"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/2: 2 versions"_s);
    QVERIFY(timeline->isVisible());
    QCOMPARE(timeline->spans().size(), size_t(2));
    // The first span does not join the next, because K5 was missing in the third week.
    QVERIFY(!timeline->spans()[0].joinsNext);
    QCOMPARE(timeline->accessibleDescription(), u"2 versions from 1996-01-05 to 1996-01-26, 1 gap"_s);
    // The gap is drawn: the second bar starts to the right of where the first one ends.
    QVERIFY(timeline->spanRect(1).left() > timeline->spanRect(0).right());

    RowsView *view = m_main.child<RowsView>("History");
    // The rows are sorted newest first before the click, so span 0 (the oldest version)
    // corresponds to the last row, not to row 0.
    view->sortByColumn(0, Qt::DescendingOrder);
    QTest::mouseClick(timeline, Qt::LeftButton, {}, timeline->spanRect(0).center().toPoint());
    QCOMPARE(view->model()->index(view->currentIndex().row(), 0).data().toString(), u"1996-01-05"_s);
    // In descending order, row 0 is the newest version, which is span 1.
    view->setCurrentIndex(view->model()->index(0, 0));
    QCOMPARE(timeline->currentSpan(), qsizetype(1));

    selectKey(u"K4"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/1: 2 versions"_s);
    QCOMPARE(timeline->spans().size(), size_t(2));
    // K4 was present every week, so its two bars touch and carry a mark for the phone change.
    QVERIFY(timeline->spans()[0].joinsNext);
    QCOMPARE(timeline->spans()[1].marks, QStringList{u"phone"_s});
    QCOMPARE(timeline->spanRect(0).right(), timeline->spanRect(1).left());

    m_main.child<QLineEdit>("AddressSearch")->setText(u"cy young"_s);
    m_main.trigger("mnuEditFindInHistory");
    QTRY_COMPARE(caption(), u"\"cy young\" in the history store: 1 place"_s);
    // A page of search results has no single address, so the timeline is hidden.
    QVERIFY(!timeline->isVisible());
}

void TestHistoryWindow::findInHistoryThenChooseAnAddress()
{
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[0]));
    m_main.child<QLineEdit>("AddressSearch")->setText(u"cy young"_s);
    m_main.trigger("mnuEditFindInHistory");
    auto *pane = m_main.child<HistoryPane>("HistoryPane");
    // Find in History shows the History pane even though View > History was never triggered.
    QVERIFY(pane->isShown());
    QTRY_COMPARE(caption(), u"\"cy young\" in the history store: 1 place"_s);
    QCOMPARE(rows(), QStringList{u"1:100/3 | 1996-01-12 | 1996-01-26 | sysop | Cy Young"_s});
    QAction *back = m_main.child<QAction>("HistoryBack");
    // Back is disabled because nothing was shown earlier in the pane.
    QVERIFY(!back->isEnabled());

    // Chosen, the address shows its history; 1:100/3 is in no list the tree shows.
    RowsView *view = m_main.child<RowsView>("History");
    const QModelIndex found = view->model()->index(0, 0);
    view->setCurrentIndex(found);
    // Emits activated directly, as a double-click or Enter on the row would.
    Q_EMIT view->activated(found);
    QTRY_COMPARE(caption(), u"History of 1:100/3: 1 version"_s);
    QCOMPARE(rows(), QStringList{u"1996-01-12 | 1996-01-26 | FidoNet |  | "_s + QString::fromLatin1(Added)});

    // Back, or Alt+Left, shows the places found again, the one chosen current.
    QVERIFY(back->isEnabled());
    QCOMPARE(back->shortcuts().value(0), QKeySequence(Qt::ALT | Qt::Key_Left));
    // The shortcut reaches only the active window, so the window is activated again before the key
    // click.
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.window()));
    QTest::keyClick(m_main.window(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(caption(), u"\"cy young\" in the history store: 1 place"_s);
    QCOMPARE(view->currentIndex().row(), 0);
    // After going back there is no earlier page, so Back is disabled again.
    QVERIFY(!back->isEnabled());

    m_main.child<QLineEdit>("AddressSearch")->setText(u"nobody at all"_s);
    m_main.trigger("mnuEditFindInHistory");
    QTRY_COMPARE(caption(), u"\"nobody at all\" was found nowhere in the history store."_s);
}

void TestHistoryWindow::findInHistoryOfATypedAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("versions");

    // clang-format off
    QTest::newRow("an address no list open holds") << "1:100/3" << "History of 1:100/3: 1 version" << 1;
    // The surrounding blanks are trimmed before the text is read as an address.
    QTest::newRow("blanks around it") << "  1:100/1 " << "History of 1:100/1: 2 versions" << 2;
    QTest::newRow("its network's") << "1:100/1@fidonet" << "History of 1:100/1@fidonet: 2 versions" << 2;
    // The store holds 1:100/1 only under FidoNet, so the address under another domain matches no
    // list.
    QTest::newRow("another network's") << "1:100/1@fsxnet" << "No list in the history store holds 1:100/1@fsxnet." << 0;
    QTest::newRow("an address the store never held") << "1:260/433" << "No list in the history store holds 1:260/433." << 0;
    // A zone and net without a node is no address, so it is searched as text.
    QTest::newRow("no address: a text") << "1:100" << "\"1:100\" was found nowhere in the history store." << 0;
    // clang-format on
}

// An address in the search box is looked up as an address, whatever the list open holds.
void TestHistoryWindow::findInHistoryOfATypedAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, versions);
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[0]));
    m_main.child<QLineEdit>("AddressSearch")->setText(typed);
    m_main.trigger("mnuEditFindInHistory");
    QTRY_COMPARE(caption(), expected);
    QCOMPARE(rows().size(), versions);
}

void TestHistoryWindow::tablesSortByEveryColumn_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QString>("cells"); // of the first row, then the last, in the column

    // clang-format off
    QTest::newRow("places found, at first") << "twin" << -1 << Qt::AscendingOrder << "1:100/4 1:100/4";
    QTest::newRow("places found, by value") << "twin" << 4 << Qt::DescendingOrder << "Twin B Moved Twin";
    QTest::newRow("places found, by the first date") << "twin" << 1 << Qt::DescendingOrder << "1996-01-26 1996-01-05";
    QTest::newRow("places found, by field") << "twin" << 3 << Qt::AscendingOrder << "station sysop";
    QTest::newRow("places found, addresses by their numbers") << "town" << 0 << Qt::DescendingOrder << "1:100/4 1:100/0";
    QTest::newRow("versions, at first by their dates") << "1:100/1" << -1 << Qt::AscendingOrder << "1996-01-05 1996-01-19";
    QTest::newRow("versions, newest first") << "1:100/1" << 0 << Qt::DescendingOrder << "1996-01-19 1996-01-05";
    // The oldest version changed no field, so the last cell is empty and the expected string ends
    // in a space.
    QTest::newRow("versions, by what changed") << "1:100/1" << 3 << Qt::DescendingOrder << "phone ";
    QTest::newRow("versions, by record") << "1:100/1" << 4 << Qt::DescendingOrder
        << QString::fromLatin1(Changed) + u' ' + QString::fromLatin1(Changing);
    // clang-format on
}

void TestHistoryWindow::tablesSortByEveryColumn()
{
    QFETCH(QString, query);
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QString, cells);
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[0]));
    m_main.child<QLineEdit>("AddressSearch")->setText(query);
    m_main.trigger("mnuEditFindInHistory");
    QTRY_VERIFY(rows().size() > 1);
    auto *view = m_main.child<RowsView>("History");
    QVERIFY(view->isSortingEnabled());
    // With no sort applied, the check reads column 0.
    const int sorted = column < 0 ? 0 : column;
    if (column >= 0)
        view->sortByColumn(column, order);
    const QAbstractItemModel *model = view->model();
    // The first and last rows' cells in that column are joined with a space and compared as one
    // string.
    QCOMPARE(model->index(0, sorted).data().toString() + u' '
                 + model->index(model->rowCount() - 1, sorted).data().toString(),
             cells);
}

// Copy copies the row chosen as a CSV record; Save as CSV writes the rows as they show, under
// their titles.
void TestHistoryWindow::rowsCopiedAndSavedAsCsv()
{
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[0]));
    m_main.child<QLineEdit>("AddressSearch")->setText(u"twin"_s);
    m_main.trigger("mnuEditFindInHistory");
    // "twin" matches four places, all at 1:100/4.
    QTRY_COMPARE(rows().size(), 4);
    auto *view = m_main.child<RowsView>("History");
    // Sorting by value, descending, gives Twin B Moved, Twin B, Twin A, Twin, which is the order
    // of the expected CSV.
    view->sortByColumn(4, Qt::DescendingOrder);

    // The menu is opened on row 1, column 2, yet Copy copies the whole row, Twin B, as one CSV
    // record.
    const OpenedMenu opened = contextMenuOn(view, view->model()->index(1, 2), u"HistoryCopy"_s);
    QCOMPARE(opened.name, u"HistoryContextMenu"_s);
    QCOMPARE(opened.items, (QStringList{u"HistoryCopy"_s, u"HistorySaveCsv"_s}));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"1:100/4,1996-01-05,1996-01-19,sysop,Twin B"_s);

    const QString saved = m_main.folder().filePath(u"twins.csv"_s);
    // Stubs the save dialog so that Save as CSV writes to a path inside the test folder.
    Platform::setSaveFileDialog([saved](QWidget *, const Platform::SaveFileRequest &) { return saved; });
    contextMenuOn(view, view->model()->index(0, 0), u"HistorySaveCsv"_s);
    Platform::setSaveFileDialog({});
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file carries a title line first, and every record, including the last, ends in CRLF.
    QCOMPARE(file.readAll(),
             QByteArray("Address,From,To,Field,Value\r\n"
                        "1:100/4,1996-01-26,1996-01-26,sysop,Twin B Moved\r\n"
                        "1:100/4,1996-01-05,1996-01-19,sysop,Twin B\r\n"
                        "1:100/4,1996-01-05,1996-01-26,sysop,Twin A\r\n"
                        "1:100/4,1996-01-05,1996-01-26,station,Twin\r\n"));
}

void TestHistoryWindow::paneIsATabBelowTheTree()
{
    auto *pane = m_main.child<HistoryPane>("HistoryPane");
    // The Changes pane is shown first, so that View > History has a pane to become a tab beside.
    m_main.trigger("mnuViewChanges");
    m_main.trigger("mnuViewHistory");
    QVERIFY(pane->isShown());
    QVERIFY(m_main->tabifiedDockWidgets(pane).contains(m_main.child<GrowingPane>("ChangesPane")));
    // Closing the window writes the pane settings; the History pane is recorded as visible.
    m_main->close();
    QVERIFY(PaneSettings::read(PaneSettings::History).visible);
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
