#include "nodelist/tree/NodeTreeModel.h"
#include "settings/PaneSettings.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestCase.h"
#include "ui/HistoryPane.h"
#include "ui/Platform.h"
#include "ui/RowsView.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace HistoryWeeks;

// The history store in the real main window: importing lists and folders, the History pane of the
// selected entry, and Find in History.
class TestHistoryWindow : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void anEmptyStoreSaysHowToImport();
    void importShowsWhatItDid_data();
    void importShowsWhatItDid();
    void historyOfTheSelectedEntry();
    void findInHistoryThenChooseAnAddress();
    void findInHistoryOfATypedAddress_data();
    void findInHistoryOfATypedAddress();
    void paneIsATabBelowTheTree();

private:
    // Imports `paths` with File > Import Lists..., or a folder with Import Folder..., and answers
    // the summary box's text.
    QString importFiles(const QStringList &paths, bool folder = false);
    void selectKey(const QString &key);
    // The rows the History pane shows, their cells joined with " | ".
    QStringList rows() const;
    QString caption() const { return m_main.child<QLabel>("HistoryCaption")->text(); }

    MainWindowFixture m_main;
    QStringList m_weeks;
};

void TestHistoryWindow::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    m_weeks.clear();
    QVERIFY(QDir(m_main.folder().path()).mkpath(u"lists"_s));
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
    Platform::OpenFilesRequest asked;
    Platform::setOpenFilesDialog([paths, &asked](QWidget *, const Platform::OpenFilesRequest &request) {
        asked = request;
        return paths;
    });
    MessageBoxRecorder boxes;
    m_main.trigger(folder ? "mnuFileImportFolder" : "mnuFileImportLists");
    if (asked.folder != folder || boxes.shown().size() != 1)
        return {};
    return boxes.shown().first().request.text;
}

void TestHistoryWindow::selectKey(const QString &key)
{
    auto *tree = m_main.child<QTreeView>("Nodetree");
    const auto *model = qobject_cast<const NodeTreeModel *>(tree->model());
    const QModelIndex index = model->indexOfItem(m_main->document().store().itemOfKey(key));
    QVERIFY(index.isValid());
    tree->setCurrentIndex(index);
}

QStringList TestHistoryWindow::rows() const
{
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
    const QString notAList = m_main.folder().write(u"lists/README.TXT"_s, "Read me first.\r\n");
    const QStringList chosen = folder ? QStringList{QFileInfo(m_weeks[0]).absolutePath()}
                                      : QStringList{m_weeks[3], m_weeks[1], m_weeks[0], m_weeks[2], notAList};
    const QString summary = importFiles(chosen, folder);
    QVERIFY2(summary.startsWith(u"Imported 4, already present 0, skipped 1."_s), qPrintable(summary));
    QVERIFY2(summary.contains(u"README.TXT"_s), qPrintable(summary));
    QVERIFY(importFiles({m_weeks[2]}).startsWith(u"Imported 0, already present 1, skipped 0."_s));
}

void TestHistoryWindow::historyOfTheSelectedEntry()
{
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[3]));
    m_main.trigger("mnuViewHistory");
    // K4 is 1:100/1, which changed its phone in the third week.
    selectKey(u"K4"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/1: 2 versions"_s);
    QCOMPARE(rows(),
             (QStringList{u"1996-01-05 | 1996-01-12 | FidoNet |  | "_s + QString::fromLatin1(Changing),
                          u"1996-01-19 | 1996-01-26 | FidoNet | phone | "_s + QString::fromLatin1(Changed)}));
    // K5 is 1:100/2, gone in the third week and back in the fourth.
    selectKey(u"K5"_s);
    QTRY_COMPARE(caption(), u"History of 1:100/2: 2 versions"_s);
    QCOMPARE(rows().first().left(23), u"1996-01-05 | 1996-01-12"_s);
    QCOMPARE(rows().last().left(23), u"1996-01-26 | 1996-01-26"_s);
}

void TestHistoryWindow::findInHistoryThenChooseAnAddress()
{
    QVERIFY(!importFiles(m_weeks).isEmpty());
    QVERIFY(m_main.load(m_weeks[0]));
    m_main.child<QLineEdit>("AddressSearch")->setText(u"cy young"_s);
    m_main.trigger("mnuEditFindInHistory");
    auto *pane = m_main.child<HistoryPane>("HistoryPane");
    QVERIFY(pane->isShown());
    QTRY_COMPARE(caption(), u"\"cy young\" in the history store: 1 places"_s);
    QCOMPARE(rows(), QStringList{u"1:100/3 | 1996-01-12 | 1996-01-26 | sysop | Cy_Young"_s});

    // Chosen, the address shows its history; 1:100/3 is in no list the tree shows.
    RowsView *view = m_main.child<RowsView>("History");
    const QModelIndex found = view->model()->index(0, 0);
    view->setCurrentIndex(found);
    Q_EMIT view->activated(found);
    QTRY_COMPARE(caption(), u"History of 1:100/3: 1 versions"_s);
    QCOMPARE(rows(), QStringList{u"1996-01-12 | 1996-01-26 | FidoNet |  | "_s + QString::fromLatin1(Added)});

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
    QTest::newRow("an address no list open holds") << "1:100/3" << "History of 1:100/3: 1 versions" << 1;
    QTest::newRow("blanks around it") << "  1:100/1 " << "History of 1:100/1: 2 versions" << 2;
    QTest::newRow("its network's") << "1:100/1@fidonet" << "History of 1:100/1@fidonet: 2 versions" << 2;
    QTest::newRow("another network's") << "1:100/1@fsxnet" << "No list in the history store holds 1:100/1@fsxnet." << 0;
    QTest::newRow("an address the store never held") << "1:260/433" << "No list in the history store holds 1:260/433." << 0;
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

void TestHistoryWindow::paneIsATabBelowTheTree()
{
    auto *pane = m_main.child<HistoryPane>("HistoryPane");
    m_main.trigger("mnuViewChanges");
    m_main.trigger("mnuViewHistory");
    QVERIFY(pane->isShown());
    QVERIFY(m_main->tabifiedDockWidgets(pane).contains(m_main.child<GrowingPane>("ChangesPane")));
    m_main->close();
    QVERIFY(PaneSettings::read(PaneSettings::History).visible);
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
