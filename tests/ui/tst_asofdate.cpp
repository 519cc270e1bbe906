#include "history/HistoryImport.h"
#include "history/HistoryStore.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/ListSession.h"
#include "settings/modVelmora.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TestCase.h"
#include "ui/AsOfDateDialog.h"
#include "ui/ListInformationDialog.h"
#include "ui/NodeTreeView.h"
#include "ui/Platform.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace HistoryWeeks;

// View > As of Date in the real main window: the tree of a date from the history store, stepping
// through the weeks, saving the list, and the return to the list open as it was.
class TestAsOfDate : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void dialogOffersTheListsOfTheNetwork();
    void treeOfTheDate_data();
    void treeOfTheDate();
    void stepKeysMoveAWeekAndStopAtTheEnds();
    void stepsOvertakenAreDropped();
    void saveAsWritesTheListText();
    void returnRestoresTheOpenList_data();
    void returnRestoresTheOpenList();
    void nothingIsWritten();
    void stationNamesChangedMeanwhile();
    void openingAListLeavesTheHistory();
    void closedWithTheHistoryShownKeepsTheListsOpen();
    void storeWithoutListsSaysSo_data();
    void storeWithoutListsSaysSo();
    void listWithoutItsTextSaysWhy_data();
    void listWithoutItsTextSaysWhy();
    void dateSliderShowsTheListOfItsPosition_data();
    void dateSliderShowsTheListOfItsPosition();
    void dateSliderMovedQuicklyShowsOnlyTheLast();
    void dateSliderFollowsTheSteps();
    void dateSliderOfOneList();

private:
    // Imports the four weeks into the window's own history store.
    void importWeeks();
    // View > As of Date..., `date` chosen in the dialog; false when the dialog did not come up.
    [[nodiscard]] bool goTo(QDate date);
    // The item texts of the tree shown, each after its depth in blanks.
    QStringList shownTree() const;
    QString frameCaption() const { return m_main.child<QGroupBox>("fraNodelist")->title(); }
    QString label(const char *name) const { return m_main.child<QLabel>(name)->text(); }
    // Types `query` in the search box and presses Search once.
    void search(const QString &query);
    // Presses `key` in the tree, the window active again after a dialog.
    void press(QKeyCombination key);
    // Waits until the tree shows the list of week `index`, as the caption names it.
    [[nodiscard]] bool showsWeek(int index);
    // Shows View > Trends and waits for its date slider to hold `lists` positions.
    [[nodiscard]] QSlider *showDateSlider(int lists);
    // Counts the lists the tree shows from now on.
    void countListsShown();
    QString storePath() const { return m_main.folder().path() + u"/data/Velmora/history.sqlite"_s; }

    MainWindowFixture m_main;
    QStringList m_weeks;        // the four weeks' files
    QList<QStringList> m_trees; // the tree each shows opened
    int m_listsShown = 0;
};

void TestAsOfDate::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    QVERIFY(QDir(m_main.folder().path()).mkpath(u"lists"_s));
    m_weeks.clear();
    m_trees.clear();
    for (int index = 0; index < 4; ++index) {
        m_weeks.append(m_main.folder().write(u"lists/NODELIST.%1"_s.arg(Weeks[index].dayOfYear(), 3, 10, QChar(u'0')),
                                             week(index)));
        QVERIFY(m_main.load(m_weeks.last()));
        m_trees.append(shownTree());
    }
}

void TestAsOfDate::cleanup()
{
    Platform::setSaveFileDialog({});
    Platform::setOpenFileDialog({});
    m_main.stop();
}

void TestAsOfDate::importWeeks()
{
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(storePath(), HistoryStore::Purpose::Import);
    QVERIFY(store->isOpen());
    HistoryImport listImport(*store);
    listImport.run(m_weeks);
    QCOMPARE(listImport.summary().imported, 4);
}

bool TestAsOfDate::goTo(QDate date)
{
    return driveModal<AsOfDateDialog>([this] { m_main.trigger("mnuViewAsOfDate"); },
                                      [date](AsOfDateDialog *dialog) {
                                          dialog->findChild<QDateEdit *>(u"AsOfDate"_s)->setDate(date);
                                          dialog->accept();
                                      });
}

QStringList TestAsOfDate::shownTree() const
{
    const NodeStore &store = m_main->document().store();
    QStringList texts;
    for (const qsizetype item : store.itemsInTreeOrder())
        texts.append(QString(store.depth(item), u' ') + store.text(item));
    return texts;
}

bool TestAsOfDate::showsWeek(int index)
{
    const QString listDate = u"the list of "_s + Weeks[index].toString(Qt::ISODate) + u')';
    return QTest::qWaitFor([&] { return frameCaption().endsWith(listDate); }, 5000) && shownTree() == m_trees[index];
}

void TestAsOfDate::search(const QString &query)
{
    QTest::mouseClick(m_main.child<QLineEdit>("AddressSearch"), Qt::LeftButton);
    m_main.child<QLineEdit>("AddressSearch")->setText(query);
    QTest::mouseClick(m_main.child<QPushButton>("cmdSearch"), Qt::LeftButton);
}

void TestAsOfDate::press(QKeyCombination key)
{
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.window()));
    auto *tree = m_main.child<QWidget>("Nodetree");
    tree->setFocus();
    QTest::keyClick(tree, key.key(), key.keyboardModifiers());
}

void TestAsOfDate::dialogOffersTheListsOfTheNetwork()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[1]));
    QStringList rows;
    QDate first;
    QString inForce;
    QVERIFY(driveModal<AsOfDateDialog>([this] { m_main.trigger("mnuViewAsOfDate"); },
                                       [&](AsOfDateDialog *dialog) {
                                           auto *edit = dialog->findChild<QDateEdit *>(u"AsOfDate"_s);
                                           auto *lists = dialog->findChild<QListWidget *>(u"AsOfLists"_s);
                                           first = edit->date();
                                           for (int row = 0; row < lists->count(); ++row)
                                               rows.append(lists->item(row)->text());
                                           QCOMPARE(edit->minimumDate(), Weeks[0]);
                                           QCOMPARE(edit->maximumDate(), Weeks[3]);
                                           // A date between two lists chooses the earlier; a row, its date.
                                           edit->setDate(QDate(1996, 1, 24));
                                           QCOMPARE(lists->currentRow(), 2);
                                           lists->setCurrentRow(0);
                                           QCOMPARE(edit->date(), Weeks[0]);
                                           inForce = dialog->findChild<QLabel *>(u"lblAsOfListInForce"_s)->text();
                                           dialog->reject();
                                       }));
    QCOMPARE(first, Weeks[1]); // the open list's own week
    QCOMPARE(rows,
             (QStringList{u"1996-01-05, day 5, 6 records"_s, u"1996-01-12, day 12, 7 records"_s,
                          u"1996-01-19, day 19, 6 records"_s, u"1996-01-26, day 26, 7 records"_s}));
    QCOMPARE(inForce, u"The list in force then: 1996-01-05, day 5, 6 records, imported from "_s + m_weeks[0] + u'.');
    // Cancelled: the open list stays.
    QVERIFY(!m_main->document().isShowingHistory());
    QVERIFY(!m_main.child<QAction>("mnuViewAsOfDate")->isChecked());
    QCOMPARE(m_main->document().path(), m_weeks[1]);
}

void TestAsOfDate::treeOfTheDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");

    QTest::newRow("the first list's date") << Weeks[0] << 0;
    QTest::newRow("between two lists") << QDate(1996, 1, 22) << 2;
    QTest::newRow("the last list's date") << Weeks[3] << 3;
}

void TestAsOfDate::treeOfTheDate()
{
    QFETCH(QDate, date);
    QFETCH(int, week);
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    search(u"1:100/3"_s);
    QVERIFY(goTo(date));
    QVERIFY(showsWeek(week));
    QCOMPARE(frameCaption(),
             u"Nodelist Tree (FidoNet as of %1, from the history: the list of %2)"_s.arg(date.toString(Qt::ISODate),
                                                                                         Weeks[week].toString(
                                                                                             Qt::ISODate)));
    QVERIFY(m_main->windowTitle().endsWith(u"from the history: the list of "_s + Weeks[week].toString(Qt::ISODate)));
    QVERIFY(m_main.child<QAction>("mnuViewAsOfDate")->isChecked());
    // The entry selected stays selected where the list holds it (1:100/3 came in week 2), else the
    // first item is, as after a load.
    if (week > 0)
        QCOMPARE(label("FidoAddress"), u"1:100/3"_s);
    else
        QCOMPARE(m_main->selectedItem(), 0);

    // A list like any other: searched, and its entries shown.
    search(u"Twin_B"_s);
    QCOMPARE(label("FidoAddress"), u"1:100/4"_s);
    QCOMPARE(label("FidoSysop"), week == 3 ? u"Twin B Moved"_s : u"Twin B"_s);
    // ...but read-only: nothing adds, rereads or changes its lists.
    for (const char *waiting : {"mnuFileAddList", "mnuFileApplyNodediff"})
        QVERIFY2(!m_main.child<QAction>(waiting)->isEnabled(), waiting);
    QVERIFY(!m_main.child<QMenu>("mnuFileReopenEncoding")->menuAction()->isEnabled());
    QVERIFY(m_main.child<QAction>("mnuFileSaveAs")->isEnabled());
}

void TestAsOfDate::stepKeysMoveAWeekAndStopAtTheEnds()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[2]));
    auto *previous = m_main.child<QAction>("mnuViewPreviousWeek");
    auto *next = m_main.child<QAction>("mnuViewNextWeek");
    QVERIFY(!previous->isEnabled() && !next->isEnabled()); // no list of the history shows
    QCOMPARE(previous->text(), u"Pre&vious Week"_s);
    QCOMPARE(previous->shortcut(), QKeySequence(u"Alt+PgUp"_s));
    QCOMPARE(next->shortcut(), QKeySequence(u"Alt+PgDown"_s));

    // A step shows the same entry, as that week's list gives it: 1:100/1 changed its phone in week 3.
    search(u"1:100/1"_s);
    QVERIFY(goTo(Weeks[1]));
    QVERIFY(showsWeek(1));
    QCOMPARE(label("FidoAddress"), u"1:100/1"_s);
    press(Qt::ALT | Qt::Key_PageUp);
    QVERIFY(showsWeek(0));
    QCOMPARE(label("FidoPhone"), u"1-555-0101"_s);
    QVERIFY(!previous->isEnabled());
    press(Qt::ALT | Qt::Key_PageUp);
    QTest::qWait(50);
    QVERIFY(showsWeek(0));
    for (int index = 1; index < 4; ++index) {
        press(Qt::ALT | Qt::Key_PageDown);
        QVERIFY(showsWeek(index));
        QVERIFY(previous->isEnabled());
        QCOMPARE(label("FidoAddress"), u"1:100/1"_s);
        QCOMPARE(label("FidoPhone"), index < 2 ? u"1-555-0101"_s : u"1-555-0199"_s);
    }
    QVERIFY(!next->isEnabled());
    press(Qt::ALT | Qt::Key_PageDown);
    QTest::qWait(50);
    QVERIFY(showsWeek(3));
    // A step takes the list's own date as the date shown.
    QCOMPARE(frameCaption(), u"Nodelist Tree (FidoNet as of 1996-01-26, from the history: the list of 1996-01-26)"_s);
}

void TestAsOfDate::stepsOvertakenAreDropped()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QVERIFY(goTo(Weeks[3]));
    QVERIFY(showsWeek(3));
    int shown = 0;
    connect(&m_main->document(), &NodelistDocument::phaseChanged, this,
            [&shown](NodelistDocument::Phase phase) { shown += phase == NodelistDocument::Phase::Loaded; });
    // Held down: three steps before any is read.
    for (int steps = 0; steps < 3; ++steps)
        press(Qt::ALT | Qt::Key_PageUp);
    QVERIFY(showsWeek(0));
    QTest::qWait(100);
    QCOMPARE(shown, 1); // the first step's list, read meanwhile, is dropped
    QVERIFY(showsWeek(0));
}

void TestAsOfDate::saveAsWritesTheListText()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QVERIFY(goTo(Weeks[2]));
    QVERIFY(showsWeek(2));
    const QString saved = m_main.folder().path() + u"/saved.txt"_s;
    QString offered;
    Platform::setSaveFileDialog([&](QWidget *, const Platform::SaveFileRequest &request) {
        offered = request.initialPath;
        return saved;
    });
    m_main.trigger("mnuFileSaveAs");
    // Under the standard name of its day, beside the list open.
    QCOMPARE(offered, m_main.folder().path() + u"/lists/NODELIST.019"_s);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), week(2)); // its bytes as they were imported
    // The list of the history stays, not the file saved.
    QVERIFY(m_main->document().isShowingHistory());
    QVERIFY(showsWeek(2));

    // List Information tells where the store took it from, and what its header says.
    m_main.trigger("mnuFileListInformation");
    auto *information = m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s);
    QVERIFY(information);
    QCOMPARE(information->findChild<QLabel *>(u"infoFile"_s)->text(),
             u"the list of 1996-01-19 in the history store, imported from "_s + m_weeks[2]);
    QCOMPARE(information->findChild<QLabel *>(u"infoDay"_s)->text(), u"019"_s);
    QVERIFY(information->findChild<QLabel *>(u"infoCrc"_s)->text().startsWith(u"verified"_s));
    information->close();
}

void TestAsOfDate::returnRestoresTheOpenList_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("View > As of Date again") << false;
    QTest::newRow("Esc in the tree") << true;
}

void TestAsOfDate::returnRestoresTheOpenList()
{
    QFETCH(bool, byEscape);
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    auto *tree = m_main.child<NodeTreeView>("Nodetree");
    auto *box = m_main.child<QLineEdit>("AddressSearch");
    const NodeStore &store = m_main->document().store();
    const auto indexOf = [&](const QString &key) { return tree->nodeModel()->indexOfItem(store.itemOfKey(key)); };
    // The zone closed, its host open, an entry under it selected, and a search typed.
    tree->selectItem(store.itemOfKey(u"K6"_s));
    tree->collapse(indexOf(u"K2"_s));
    QVERIFY(tree->isExpanded(indexOf(u"K3"_s)));
    QTest::mouseClick(box, Qt::LeftButton);
    box->setText(u"Twin"_s);
    const QString caption = frameCaption();
    const QByteArray lines = store.lines().content().toByteArray();

    QVERIFY(goTo(Weeks[0]));
    QVERIFY(showsWeek(0));
    box->setText(u"something else"_s);
    if (byEscape) {
        press(Qt::Key_Escape);
    } else {
        m_main.trigger("mnuViewAsOfDate");
    }
    QVERIFY(!m_main->document().isShowingHistory());
    QVERIFY(!m_main.child<QAction>("mnuViewAsOfDate")->isChecked());
    QCOMPARE(frameCaption(), caption);
    QCOMPARE(m_main->document().path(), m_weeks[3]);
    QCOMPARE(m_main->document().store().lines().content().toByteArray(), lines);
    QCOMPARE(m_main->selectedItem(), store.itemOfKey(u"K6"_s));
    QVERIFY(!tree->isExpanded(indexOf(u"K2"_s)));
    QVERIFY(tree->isExpanded(indexOf(u"K3"_s)));
    QCOMPARE(box->text(), u"Twin"_s);
    QVERIFY(m_main.child<QPushButton>("cmdSearch")->isDefault());
    for (const char *back : {"mnuFileAddList", "mnuFileApplyNodediff"})
        QVERIFY2(m_main.child<QAction>(back)->isEnabled(), back);
    QVERIFY(m_main.child<QMenu>("mnuFileReopenEncoding")->menuAction()->isEnabled());
    // Esc in the tree is the tree's own again.
    press(Qt::Key_Escape);
    QCOMPARE(m_main->document().path(), m_weeks[3]);
}

void TestAsOfDate::nothingIsWritten()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    modVelmora::SaveSettings(m_main->options());
    const auto contentOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // A question folds the import's log into the store first; the store is then as it stays.
    HistoryStore::open(storePath(), HistoryStore::Purpose::Questions).reset();
    const QByteArray settings = contentOf(modVelmora::settingsFilePath());
    const QByteArray store = contentOf(storePath());
    QVERIFY(!settings.isEmpty() && !store.isEmpty());

    QVERIFY(goTo(Weeks[1]));
    QVERIFY(showsWeek(1));
    press(Qt::ALT | Qt::Key_PageDown);
    QVERIFY(showsWeek(2));
    QCOMPARE(contentOf(modVelmora::settingsFilePath()), settings);
    m_main.trigger("mnuViewAsOfDate");
    QCOMPARE(contentOf(modVelmora::settingsFilePath()), settings);
    QCOMPARE(contentOf(storePath()), store);
    QVERIFY(!QFileInfo::exists(storePath() + u"-wal"_s) || contentOf(storePath() + u"-wal"_s).isEmpty());
}

// The station names chosen in the configuration show in the list of the history at once, and in
// the list open on the return.
void TestAsOfDate::stationNamesChangedMeanwhile()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QVERIFY(goTo(Weeks[2]));
    QVERIFY(showsWeek(2));
    const QString zone = m_main->document().store().text(0);
    QVERIFY(zone.contains(u"Zone_One"_s) || zone.contains(u"Zone One"_s));

    m_main->document().setStationOptions({false, false, false, false});
    m_main->document().reload();
    QVERIFY(m_main->document().isShowingHistory());
    QVERIFY(frameCaption().endsWith(u"the list of 1996-01-19)"_s));
    QCOMPARE(m_main->document().store().text(0), u"Zone 1"_s);
    m_main.trigger("mnuViewAsOfDate");
    QVERIFY(!m_main->document().isShowingHistory());
    QCOMPARE(m_main->document().path(), m_weeks[3]);
    QCOMPARE(m_main->document().store().text(0), u"Zone 1"_s);
}

void TestAsOfDate::openingAListLeavesTheHistory()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QVERIFY(goTo(Weeks[0]));
    QVERIFY(showsWeek(0));
    Platform::setOpenFileDialog([this](QWidget *, const Platform::OpenFileRequest &) { return m_weeks[1]; });
    m_main.trigger("mnuFileOpen");
    QVERIFY(!m_main->document().isShowingHistory());
    QCOMPARE(m_main->document().path(), m_weeks[1]);
    QCOMPARE(frameCaption(), u"Nodelist Tree (NODELIST.012)"_s);
    QVERIFY(!m_main.child<QAction>("mnuViewAsOfDate")->isChecked());
    QVERIFY(!m_main.child<QAction>("mnuViewPreviousWeek")->isEnabled());
    QCOMPARE(shownTree(), m_trees[1]);

    // Closed while the history shows, every list goes.
    QVERIFY(goTo(Weeks[0]));
    QVERIFY(showsWeek(0));
    m_main.trigger("mnuFileClose");
    QVERIFY(!m_main->document().isShowingHistory());
    QVERIFY(m_main->document().store().isEmpty());
    QCOMPARE(frameCaption(), u"Nodelist Tree"_s);
}

// The next start opens the lists open, not the list of the history shown at the end.
void TestAsOfDate::closedWithTheHistoryShownKeepsTheListsOpen()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QVERIFY(m_main->document().addLists({m_weeks[1]}));
    QVERIFY(goTo(Weeks[0]));
    QVERIFY(showsWeek(0));
    m_main->close();
    QCOMPARE(ListSession::lastPath(), m_weeks[3]);
    QCOMPARE(ListSession::listsBeside(), QStringList{m_weeks[1]});
}

void TestAsOfDate::storeWithoutListsSaysSo_data()
{
    QTest::addColumn<bool>("storeMade");
    QTest::newRow("no store") << false;
    QTest::newRow("a store without lists") << true;
}

void TestAsOfDate::storeWithoutListsSaysSo()
{
    QFETCH(bool, storeMade);
    if (storeMade)
        QVERIFY(HistoryStore::open(storePath(), HistoryStore::Purpose::Import)->isOpen());
    QVERIFY(m_main.load(m_weeks[2]));
    const QString caption = frameCaption();
    const MessageBoxRecorder boxes;
    m_main.trigger("mnuViewAsOfDate");
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().request.objectName, u"asOfDateBox"_s);
    QVERIFY(boxes.shown().first().request.text.startsWith(u"The history store holds no lists yet."_s));
    QVERIFY(!m_main->document().isShowingHistory());
    QVERIFY(!m_main.child<QAction>("mnuViewAsOfDate")->isChecked());
    QCOMPARE(frameCaption(), caption);
    QCOMPARE(shownTree(), m_trees[2]);
    QCOMPARE(QFileInfo::exists(storePath()), storeMade); // a question makes no store
}

void TestAsOfDate::listWithoutItsTextSaysWhy_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("told");

    QTest::newRow("imported before texts were kept")
        << QByteArray("DELETE FROM list_text") << u"The history store keeps no text of the list of 1996-01-12"_s;
    QTest::newRow("a text damaged") << QByteArray("UPDATE list_text SET text = x'00'") << QString();
}

void TestAsOfDate::listWithoutItsTextSaysWhy()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, told);
    importWeeks();
    QVERIFY(executeOnStoreFile(storePath(), sql.constData()));
    QVERIFY(m_main.load(m_weeks[3]));
    const MessageBoxRecorder boxes;
    QVERIFY(goTo(Weeks[1]));
    QTRY_COMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().request.objectName, u"asOfDateBox"_s);
    QVERIFY2(boxes.shown().first().request.text.startsWith(told), qPrintable(boxes.shown().first().request.text));
    // The list open stays, as it was.
    QVERIFY(!m_main->document().isShowingHistory());
    QVERIFY(!m_main.child<QAction>("mnuViewAsOfDate")->isChecked());
    QCOMPARE(frameCaption(), u"Nodelist Tree (NODELIST.026)"_s);
    QCOMPARE(shownTree(), m_trees[3]);
}

QSlider *TestAsOfDate::showDateSlider(int lists)
{
    m_main.trigger("mnuViewTrends");
    auto *slider = m_main.child<QSlider>("trendsDateSlider");
    if (!QTest::qWaitFor([&] { return slider->maximum() == lists - 1 && label("trendsDateLabel") != QString(); }))
        return nullptr;
    return slider;
}

void TestAsOfDate::countListsShown()
{
    m_listsShown = 0;
    connect(&m_main->document(), &NodelistDocument::phaseChanged, this,
            [this](NodelistDocument::Phase phase) { m_listsShown += phase == NodelistDocument::Phase::Loaded; });
}

void TestAsOfDate::dateSliderShowsTheListOfItsPosition_data()
{
    QTest::addColumn<bool>("inAsOfDate");
    QTest::addColumn<int>("key"); // pressed on the slider; none sets its value
    QTest::addColumn<int>("week");

    // clang-format off
    QTest::newRow("entering As of Date") << false << 0 << 1;
    QTest::newRow("stepping within it") << true << 0 << 2;
    QTest::newRow("by the Home key") << false << int(Qt::Key_Home) << 0;
    QTest::newRow("by the Left key") << true << int(Qt::Key_Left) << 0;
    // clang-format on
}

void TestAsOfDate::dateSliderShowsTheListOfItsPosition()
{
    QFETCH(bool, inAsOfDate);
    QFETCH(int, key);
    QFETCH(int, week);
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QSlider *slider = showDateSlider(4);
    QVERIFY(slider);
    QVERIFY(slider->isEnabled());
    QCOMPARE(slider->accessibleName(), u"Date of the tree shown"_s);
    QCOMPARE(slider->value(), 3); // the newest list
    QCOMPARE(label("trendsDateLabel"), Weeks[3].toString(Qt::ISODate));
    if (inAsOfDate) {
        QVERIFY(goTo(Weeks[1]));
        QVERIFY(showsWeek(1));
        QCOMPARE(slider->value(), 1);
    }
    if (key != 0)
        QTest::keyClick(slider, Qt::Key(key));
    else
        slider->setValue(week);
    QVERIFY(showsWeek(week));
    QCOMPARE(slider->value(), week);
    QCOMPARE(label("trendsDateLabel"), Weeks[week].toString(Qt::ISODate));
    QCOMPARE(frameCaption(),
             u"Nodelist Tree (FidoNet as of %1, from the history: the list of %1)"_s.arg(
                 Weeks[week].toString(Qt::ISODate)));
    QVERIFY(m_main.child<QAction>("mnuViewAsOfDate")->isChecked());

    // Leaving As of Date leaves the slider where it stood, and the open list as it was.
    m_main.trigger("mnuViewAsOfDate");
    QVERIFY(!m_main->document().isShowingHistory());
    QCOMPARE(shownTree(), m_trees[3]);
    QCOMPARE(slider->value(), week);
}

void TestAsOfDate::dateSliderMovedQuicklyShowsOnlyTheLast()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QSlider *slider = showDateSlider(4);
    QVERIFY(slider);
    countListsShown();
    // A drag across the slider: every position before any list is read.
    for (const int position : {2, 1, 0, 1})
        slider->setValue(position);
    QVERIFY(showsWeek(1));
    QTest::qWait(100);
    QCOMPARE(m_listsShown, 1); // the first position's list, read meanwhile, is dropped
    QVERIFY(showsWeek(1));
}

void TestAsOfDate::dateSliderFollowsTheSteps()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[3]));
    QSlider *slider = showDateSlider(4);
    QVERIFY(slider);
    QVERIFY(goTo(Weeks[2]));
    QVERIFY(showsWeek(2));
    QCOMPARE(slider->value(), 2);
    countListsShown();
    press(Qt::ALT | Qt::Key_PageUp);
    QVERIFY(showsWeek(1));
    QCOMPARE(slider->value(), 1);
    QCOMPARE(label("trendsDateLabel"), Weeks[1].toString(Qt::ISODate));
    press(Qt::ALT | Qt::Key_PageDown);
    QVERIFY(showsWeek(2));
    QCOMPARE(slider->value(), 2);
    // The slider following asks for no list of its own.
    QTest::qWait(100);
    QCOMPARE(m_listsShown, 2);
    QVERIFY(showsWeek(2));
}

void TestAsOfDate::dateSliderOfOneList()
{
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(storePath(), HistoryStore::Purpose::Import);
    QVERIFY(store->isOpen());
    QCOMPARE(HistoryImport(*store).run({m_weeks[2]}).imported, 1);
    QVERIFY(m_main.load(m_weeks[2]));
    QSlider *slider = showDateSlider(1);
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), 0);
    QVERIFY(!slider->isEnabled());
    QCOMPARE(label("trendsDateLabel"), Weeks[2].toString(Qt::ISODate));
}

VELMORA_TEST_MAIN(TestAsOfDate)
#include "tst_asofdate.moc"
