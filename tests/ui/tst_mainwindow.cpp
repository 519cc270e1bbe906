/*
 * Qt Test cases for the main window: its designed controls and menus, their accessible names,
 * startup from a command line, the states a load leaves behind, and how a close behaves during a
 * load. Before each test the fixture starts a fresh unshown window, and cleanup stops it
 * afterwards. Most tests call Form_Load to run startup, then call setPath on the document and
 * LoadNodelist to load a list. Tests read controls by object name through the fixture's child
 * lookup, so renaming a widget in the design breaks them. Message boxes are either recorded
 * through MessageBoxRecorder or answered through driveModal.
 */
#include "common/modCommonFunctions.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestCase.h"
#include "ui/WindowMenus.h"
#include "ui/frmMain.h"

#include <QAccessible>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

// QTest data columns and QFETCH need the vector of controller makers registered as a metatype.
Q_DECLARE_METATYPE(std::vector<ControllerMaker>)

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

namespace {

// The seven rows of the Node Information frame: a caption and the label of the value, which
// shows its design-time text until startup empties it.
struct DetailRow
{
    const char *captionName;
    const char *caption;
    const char *valueName;
    const char *designText;
};

// Both controlsAsDesigned and accessibility walk this table in the frame's top-to-bottom order, so
// a row added to the frame belongs here too.
constexpr DetailRow DetailRows[] = {
    {"lblAddress", "Address:", "FidoAddress", "Fido Address"},
    {"lblStation", "Station:", "FidoStation", "Fido Station"},
    {"lblSysop", "SysOp:", "FidoSysop", "Fido SysOp"},
    {"lblLocation", "Location:", "FidoLocation", "Fido Location"},
    {"lblPhone", "Phone:", "FidoPhone", "Fido Phone"},
    {"lblSpeed", "Speed:", "FidoSpeed", "Fido Speed"},
    {"lblFlags", "Flags:", "FidoFlags", "Fido Flags"},
};

// Every menu of the menu bar and every item in it, as a reader of the menus sees them: name,
// caption and keys, submenus and separators.
QStringList menusOf(frmMain &window)
{
    // Each menu-bar menu gives one line with its object name and caption, and each item under it
    // gives an indented line. This lets two windows be compared as plain string lists.
    QStringList items;
    for (const QAction *bar : window.menuBar()->actions()) {
        items.append(bar->menu()->objectName() + u' ' + bar->text());
        for (const QAction *item : bar->menu()->actions()) {
            // A submenu's own action has no useful object name, so the name is taken from the
            // submenu it opens.
            const QString name = item->menu() ? u"submenu "_s + item->menu()->objectName() : item->objectName();
            items.append(u"  "_s + name + (item->isSeparator() ? u" separator"_s : u' ' + item->text()) + u' '
                         + QKeySequence::listToString(item->shortcuts()));
        }
    }
    // The two list-item groups are not reachable from the menu bar, so they are appended in a
    // fixed order to keep the output comparable between windows.
    for (const MenuGroup group : {MenuGroup::ListItemEncoding, MenuGroup::ListItem}) {
        for (const QAction *item : window.menus().actions(group))
            items.append(u"list item "_s + item->objectName() + u' ' + item->text());
    }
    return items;
}

} // namespace

// All state lives in the fixture, so each test function sees a window built fresh for it.
class TestMainWindow : public TestCase
{
    Q_OBJECT

protected:
    // Overrides the TestCase hook that prepares each test.
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void controlsAsDesigned();
    void menusAsDesigned();
    void menusWhateverTheOrderOfTheControllers_data();
    void menusWhateverTheOrderOfTheControllers();
    void accessibility();
    void startupLoadsTheCommandLineFile();
    void startupTakesAQuotedPath();
    void loadStates_data();
    void loadStates();
    void reloadReplacesTheTree();
    void versionSwitchShowsTheVersionAndEnds_data();
    void versionSwitchShowsTheVersionAndEnds();
    void versionBoxIsAMessageBox();
    void closeIsRefusedWhileBusy();

private:
    // After a load, the Nodelist frame's title carries the file name, so load tests read it
    // through this helper.
    QString frameCaption() const { return m_main.child<QGroupBox>("fraNodelist")->title(); }

    // The fixture owns the window under test: operator-> yields the frmMain and child<T> finds a
    // named descendant.
    MainWindowFixture m_main;
};

void TestMainWindow::initTest()
{
    // The window starts hidden; visibility is then checked as an effect of Form_Load.
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
}

void TestMainWindow::cleanup()
{
    // Qt Test calls this slot after every test function, so no window or temporary folder carries
    // over into the next test.
    m_main.stop();
}

void TestMainWindow::controlsAsDesigned()
{
    QCOMPARE(m_main->objectName(), u"frmMain"_s);
    QCOMPARE(m_main->windowTitle(), u"Velmora"_s);
    QVERIFY(!m_main->windowIcon().isNull());
    QCOMPARE(m_main.child<QGroupBox>("fraNodelist")->title(), u"Nodelist Tree"_s);
    QCOMPARE(m_main.child<QGroupBox>("fraSearch")->title(), u"Node Search"_s);
    QCOMPARE(m_main.child<QGroupBox>("fraNode")->title(), u"Node Information"_s);
    QVERIFY(m_main.child<QGroupBox>("fraNode")->font().bold());

    auto *search = m_main.child<QLineEdit>("AddressSearch");
    QVERIFY(!search->isEnabled());
    QCOMPARE(search->toolTip(), u"Search by keyword, address or a specific field."_s);
    auto *button = m_main.child<QPushButton>("cmdSearch");
    QCOMPARE(button->text(), u"Search"_s);
    QVERIFY(!button->isEnabled());
    QVERIFY(!button->isDefault());
    QCOMPARE(button->toolTip(), u"Click to begin or continue a search."_s);

    // Captions are right-aligned and plain, while values are bold plain text that still shows its
    // design text before startup runs.
    for (const DetailRow &row : DetailRows) {
        QLabel *caption = m_main.child<QLabel>(row.captionName);
        QCOMPARE(caption->text(), QLatin1StringView(row.caption));
        QVERIFY(caption->alignment() & Qt::AlignRight);
        QVERIFY(!caption->font().bold());
        QLabel *value = m_main.child<QLabel>(row.valueName);
        QCOMPARE(value->text(), QLatin1StringView(row.designText));
        QCOMPARE(value->textFormat(), Qt::PlainText);
        QVERIFY(value->font().bold());
    }

    // Startup empties the value labels before anything is seen.
    QVERIFY(m_main->Form_Load());
    for (const DetailRow &row : DetailRows)
        QCOMPARE(m_main.child<QLabel>(row.valueName)->text(), QString());
}

void TestMainWindow::menusAsDesigned()
{
    const QList<std::pair<const char *, QString>> menus = {{"mnuFile", u"&File"_s},
                                                           {"mnuSettings", u"&Settings"_s},
                                                           {"mnuHelp", u"&Help"_s}};
    QStringList titles;
    for (QAction *action : m_main->menuBar()->actions())
        titles.append(action->text());
    // The design's menus in their order; the Edit menu, which holds the search keys, and the View
    // menu, which shows the panes beside and below the design's controls, are added after File, and
    // the Tools menu, which checks lists, after View.
    QCOMPARE(titles, (QStringList{u"&File"_s, u"&Edit"_s, u"&View"_s, u"&Tools"_s, u"&Settings"_s, u"&Help"_s}));
    // The titles are checked on the menus found by object name too, not only through the bar's
    // actions.
    for (const auto &[name, title] : menus)
        QCOMPARE(m_main.child<QMenu>(name)->title(), title);

    // Separators have empty text, so their lines end in a space, and Help's separator also has no
    // name, which leaves a single space. Lists, Recent Files and Reopen with Encoding are
    // submenus, so they appear under their menus' names. The spelling mnuFileSeperator is what the
    // window uses.
    const QList<std::pair<const char *, QStringList>> items
        = {{"mnuFile",
            {u"mnuFileOpen &Open..."_s, u"mnuFileAddList Add Lis&t..."_s, u"mnuFileClose &Close"_s,
             u"mnuFileLists Li&sts"_s, u"mnuFileRecent &Recent Files"_s,
             u"mnuFileReopenEncoding Reopen with E&ncoding"_s, u"mnuFilePublishedSeparator "_s,
             u"mnuFileSaveAs Save &As..."_s, u"mnuFileApplyNodediff Apply Node&diff..."_s,
             u"mnuFileCompareWith Compare &With..."_s, u"mnuFileListInformation List &Information..."_s,
             u"mnuFileExportResults &Export Results..."_s, u"mnuFileHistorySeparator "_s,
             u"mnuFileImportLists Import &Lists..."_s, u"mnuFileImportFolder Import &Folder..."_s,
             u"mnuFileSeperator "_s, u"mnuFileExit E&xit"_s}},
           {"mnuTools", {u"mnuToolsCheckList Check &List"_s, u"mnuToolsCheckSegment Check &Segment..."_s}},
           {"mnuSettings", {u"mnuSettingsConfig &Configuration..."_s}},
           {"mnuHelp", {u"mnuHelpManual &Manual"_s, u" "_s, u"mnuHelpDonate &Donate"_s, u"mnuHelpAbout &About VMR"_s}}};
    for (const auto &[menu, expected] : items) {
        QStringList shown;
        for (QAction *action : m_main.child<QMenu>(menu)->actions()) {
            shown.append((action->menu() ? action->menu()->objectName() : action->objectName()) + u' ' + action->text());
            // Every item is enabled but these: File > Lists, Recent Files and Reopen with Encoding and
            // the commands on the open list, Add List among them, wait for a list (Export Results for
            // results).
            static const QStringList waiting = {u"mnuFileAddList"_s,         u"mnuFileSaveAs"_s,
                                                u"mnuFileApplyNodediff"_s,   u"mnuFileCompareWith"_s,
                                                u"mnuFileListInformation"_s, u"mnuFileExportResults"_s,
                                                u"mnuToolsCheckList"_s};
            // At startup no list is open, so every submenu and every action in the waiting list is
            // disabled, and all other items are enabled.
            QCOMPARE(action->isEnabled(), !action->menu() && !waiting.contains(action->objectName()));
        }
        QCOMPARE(shown, expected);
    }
    // This looks the action up by its object name alone, making sure that the name really belongs
    // to a separator.
    QVERIFY(m_main.child<QAction>("mnuFileSeperator")->isSeparator());
}

void TestMainWindow::menusWhateverTheOrderOfTheControllers_data()
{
    QTest::addColumn<std::vector<ControllerMaker>>("controllers");
    std::vector<ControllerMaker> reversed = frmMain::standardControllers();
    std::reverse(reversed.begin(), reversed.end());
    std::vector<ControllerMaker> rotated = frmMain::standardControllers();
    // The rotation starts at the middle of the list: with six makers, the element at index 3 comes
    // first and the first three follow at the end.
    std::rotate(rotated.begin(), rotated.begin() + qsizetype(rotated.size() / 2), rotated.end());
    QTest::newRow("reversed") << reversed;
    QTest::newRow("from the middle") << rotated;
}

// Each controller adds its items to groups the window declares: the order they are put together
// in changes nothing in the menus.
void TestMainWindow::menusWhateverTheOrderOfTheControllers()
{
    QFETCH(std::vector<ControllerMaker>, controllers);
    // A row that matched the standard order would prove nothing; with a single maker, reversing or
    // rotating leaves the list unchanged and this check fails.
    QVERIFY(controllers != frmMain::standardControllers());
    // A second window is built from the reordered makers and compared with the fixture's window,
    // which uses the standard order.
    frmMain reordered(controllers);
    const QStringList expected = menusOf(*m_main.window());
    // The size floor keeps two empty or nearly empty menu lists from passing as equal.
    QVERIFY(expected.size() > 30);
    QCOMPARE(menusOf(reordered), expected);
}

void TestMainWindow::accessibility()
{
    // The tree and the search box take their accessible names from the captions of the frames
    // around them.
    QCOMPARE(m_main.child<QTreeView>("Nodetree")->accessibleName(), u"Nodelist Tree"_s);
    QCOMPARE(m_main.child<QLineEdit>("AddressSearch")->accessibleName(), u"Node Search"_s);
    for (const DetailRow &row : DetailRows) {
        // Each caption label is the buddy of its value label, which ties the two together for
        // assistive tools.
        QCOMPARE(m_main.child<QLabel>(row.captionName)->buddy(), m_main.child<QLabel>(row.valueName));
        // A name of its own would hide the label's text from assistive tools.
        QCOMPARE(m_main.child<QLabel>(row.valueName)->accessibleName(), QString());
    }
}

void TestMainWindow::startupLoadsTheCommandLineFile()
{
    // Seven CRLF-ended lines give seven items and a line upper bound of 8, since the bound is one
    // more than the number of line breaks.
    const QString path
        = m_main.folder().write(u"NODELIST.001"_s,
                                "Zone,1,North\r\n,1,A\r\nHost,100,Net\r\n,2,B\r\nZone,2,South\r\nHost,200\r\n,3\r\n");
    setCommandLine({path});
    QVERIFY(m_main->Form_Load());
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_main->document().isBusy());
    QCOMPARE(m_main->document().path(), path);
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.001"_s);
    QCOMPARE(frameCaption(), u"Nodelist Tree (NODELIST.001)"_s);
    QCOMPARE(m_main->document().store().count(), 7);
    QCOMPARE(m_main->document().store().lines().upperBound(), 8);
    QVERIFY(m_main.child<QLineEdit>("AddressSearch")->isEnabled());
    QVERIFY(m_main.child<QPushButton>("cmdSearch")->isEnabled());
    // A fresh load leaves ContinueSearch returning false.
    QVERIFY(!m_main->document().search().ContinueSearch());

    // Item 1 selected and expanded; every other item collapsed.
    auto *tree = m_main.child<QTreeView>("Nodetree");
    auto *model = static_cast<NodeTreeModel *>(tree->model());
    // Item indices are zero-based, so the "item 1" of the comment below is index 0.
    QCOMPARE(m_main->selectedItem(), 0);
    QCOMPARE(tree->currentIndex(), model->indexOfItem(0));
    for (qsizetype item = 0; item < m_main->document().store().count(); ++item)
        QCOMPARE(tree->isExpanded(model->indexOfItem(item)), item == 0);
    QVERIFY(tree->isEnabled());
    QVERIFY(tree->isVisible());
}

void TestMainWindow::startupTakesAQuotedPath()
{
    const QString path = m_main.folder().write(u"my nodes.txt"_s, "Zone,1\r\n");
    // Form_Load strips the surrounding quotes, so a path containing a space reaches the document
    // unchanged.
    setCommandLine({u'"' + path + u'"'});
    QVERIFY(m_main->Form_Load());
    QCOMPARE(m_main->document().path(), path);
    QCOMPARE(m_main->document().store().count(), 1);
}

void TestMainWindow::loadStates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("windowCaption");
    QTest::addColumn<QString>("frameCaption");
    QTest::addColumn<bool>("searchEnabled");
    QTest::addColumn<qsizetype>("lineBound");

    // clang-format off
    QTest::newRow("missing path") << "missing" << "Velmora" << "Nodelist Tree" << false << qsizetype(0);
    QTest::newRow("directory") << "directory" << "Velmora" << "Nodelist Tree" << false << qsizetype(0);
    // The bound counts line breaks plus one. The empty file has none, giving 1; the comments file
    // has two CRLFs, giving 3; the binary bytes hold one 0x0A, giving 2; and the records file's
    // last line has no break, giving 2.
    QTest::newRow("empty file") << "empty" << "Velmora - empty.txt" << "Nodelist Tree (empty.txt)" << false << qsizetype(1);
    QTest::newRow("comments only") << "comments" << "Velmora - comments.txt" << "Nodelist Tree (comments.txt)" << false
                                   << qsizetype(3);
    QTest::newRow("binary") << "binary" << "Velmora - binary.bin" << "Nodelist Tree (binary.bin)" << false << qsizetype(2);
    // Only the file that yields records enables searching.
    QTest::newRow("records") << "records" << "Velmora - list.txt" << "Nodelist Tree (list.txt)" << true << qsizetype(2);
    // clang-format on
}

void TestMainWindow::loadStates()
{
    QFETCH(QString, kind);
    QFETCH(QString, windowCaption);
    QFETCH(QString, frameCaption);
    QFETCH(bool, searchEnabled);
    QFETCH(qsizetype, lineBound);

    // This file is never written, so it serves as the missing-path case and the default for any
    // other kind.
    QString path = m_main.folder().filePath(u"missing.txt"_s);
    if (kind == u"directory")
        path = m_main.folder().path();
    else if (kind == u"empty")
        path = m_main.folder().write(u"empty.txt"_s, {});
    else if (kind == u"comments")
        path = m_main.folder().write(u"comments.txt"_s, ";A one\r\n;S two\r\n");
    else if (kind == u"binary")
        path = m_main.folder().write(u"binary.bin"_s, QByteArray("\x00\xFF\x01\x0A\x7F", 5));
    else if (kind == u"records")
        path = m_main.folder().write(u"list.txt"_s, "Zone,1\r\n,2,Node");

    QVERIFY(m_main->Form_Load());
    // A nodelist on display first, so that every load is seen to replace it.
    m_main->document().setPath(m_main.folder().write(u"before.txt"_s, "Zone,9,Before\r\n"));
    // The one-record list loaded here is what each row's load must replace.
    m_main->LoadNodelist();
    QCOMPARE(m_main->document().store().count(), 1);

    m_main->document().setPath(path);
    m_main->LoadNodelist();
    QCOMPARE(m_main->windowTitle(), windowCaption);
    QCOMPARE(this->frameCaption(), frameCaption);
    QCOMPARE(m_main.child<QLineEdit>("AddressSearch")->isEnabled(), searchEnabled);
    QCOMPARE(m_main.child<QPushButton>("cmdSearch")->isEnabled(), searchEnabled);
    QCOMPARE(m_main->document().store().lines().upperBound(), lineBound);
    // Searching is enabled exactly when the store holds at least one record.
    QCOMPARE(m_main->document().store().count() > 0, searchEnabled);
    QVERIFY(!m_main->document().isBusy());
    // Open, Close and Exit are enabled whatever the outcome of the load.
    for (const char *item : {"mnuFileOpen", "mnuFileClose", "mnuFileExit"})
        QVERIFY(m_main.child<QAction>(item)->isEnabled());
    // A load that yields no records leaves the node details empty.
    if (!searchEnabled)
        QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), QString());
    // Every load records its path, found or not.
    QCOMPARE(modVelmora::GetLastPath(), QFileInfo(path).absoluteFilePath());
}

void TestMainWindow::reloadReplacesTheTree()
{
    const QString path = m_main.folder().write(u"list.txt"_s, "Zone,1\r\n,1\r\n");
    QVERIFY(m_main->Form_Load());
    m_main->document().setPath(path);
    m_main->LoadNodelist();
    QCOMPARE(m_main->document().store().count(), 2);
    // The same path is rewritten with a third record, and the second LoadNodelist reuses the path
    // that is already set. A count of 3 rather than 5 shows that the tree was replaced, not
    // appended to.
    m_main.folder().write(u"list.txt"_s, "Zone,1\r\n,1\r\n,2\r\n");
    m_main->LoadNodelist();
    QCOMPARE(m_main->document().store().count(), 3);
}

void TestMainWindow::versionSwitchShowsTheVersionAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    // clang-format off
    QTest::newRow("/VER") << QStringList{u"/VER"_s};
    QTest::newRow("/version") << QStringList{u"/version"_s};
    QTest::newRow("/VeRsIoN") << QStringList{u"/VeRsIoN"_s};
    // The switch is matched without regard to case and is still honoured when it follows a path.
    QTest::newRow("after a path") << QStringList{u"NODELIST.001"_s, u"/ver"_s};
    // clang-format on
}

void TestMainWindow::versionSwitchShowsTheVersionAndEnds()
{
    QFETCH(QStringList, arguments);
    setCommandLine(arguments);
    // The recorder captures each message box request instead of showing a modal box.
    MessageBoxRecorder boxes;
    // A false result from Form_Load means startup ended after showing the version.
    QVERIFY(!m_main->Form_Load());

    QCOMPARE(boxes.shown().size(), 1);
    const MessageBoxRecorder::Shown &box = boxes.shown().constFirst();
    // The box has no owner, so it does not depend on the main window, which is never shown.
    QCOMPARE(box.owner, nullptr);
    QCOMPARE(box.request.objectName, u"versionBox"_s);
    QCOMPARE(box.request.title, u"Velmora"_s);
    QCOMPARE(box.request.text, u"1.4.100101"_s);
    QCOMPARE(box.request.icon, QMessageBox::NoIcon);
    QCOMPARE(box.request.buttons, QMessageBox::Ok);
    QVERIFY(!m_main->isVisible());
    // Nothing else of startup ran: no settings were read or written.
    QVERIFY(!QFile::exists(modVelmora::settingsFilePath()));
}

// The version box itself, with the seam out of the way.
void TestMainWindow::versionBoxIsAMessageBox()
{
    setCommandLine({u"/VER"_s});
    // Starting from true means that the final check proves Form_Load really returned false.
    bool started = true;
    // driveModal runs the first lambda and handles the modal box it opens with the second lambda,
    // so the test does not block.
    QVERIFY(driveModal<QMessageBox>([&] { started = m_main->Form_Load(); },
                                    [](QMessageBox *box) {
                                        QCOMPARE(box->objectName(), u"versionBox"_s);
                                        QCOMPARE(box->windowTitle(), u"Velmora"_s);
                                        QCOMPARE(box->text(), u"1.4.100101"_s);
                                        QCOMPARE(box->icon(), QMessageBox::NoIcon);
                                        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
                                        QCOMPARE(box->parentWidget(), nullptr);
                                        QVERIFY(box->isModal());
                                        // Clicking Ok closes the box, which lets Form_Load return.
                                        box->button(QMessageBox::Ok)->click();
                                        QVERIFY(!box->isVisible());
                                    }));
    QVERIFY(!started);
    QVERIFY(!m_main->isVisible());
}

void TestMainWindow::closeIsRefusedWhileBusy()
{
    const QString path = m_main.folder().write(u"list.txt"_s, "Zone,1\r\n");
    QVERIFY(m_main->Form_Load());
    bool busyAtClose = false;
    bool visibleAfterClose = false;
    // The load lets pending events run: a close request arrives while it is busy.
    QTimer::singleShot(0, this, [&] {
        busyAtClose = m_main->document().isBusy();
        // The close is refused while the load is busy, so the window is still visible afterwards.
        m_main->close();
        visibleAfterClose = m_main->isVisible();
    });
    m_main->document().setPath(path);
    m_main->LoadNodelist();
    // Both flags are set inside the timer callback, so they show that the callback ran during the
    // load and not after it.
    QVERIFY(busyAtClose);
    QVERIFY(visibleAfterClose);
    QVERIFY(m_main->isVisible());

    // Once the load has ended the window closes and the options are saved.
    QVERIFY(m_main->close());
    QVERIFY(!m_main->isVisible());
    // The settings file appears only on a successful close, which ties the saving of options to
    // the close itself.
    QVERIFY(QFile::exists(modVelmora::settingsFilePath()));
}

VELMORA_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
