#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/PaneSettings.h"
#include "testdata/NodelistGenerator.h"
#include "testdata/SeriesFiles.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TestCase.h"
#include "ui/HistoryPane.h"
#include "ui/Platform.h"
#include "ui/RowsView.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QFileInfo>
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
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void anEmptyStoreSaysHowToImport();
    void importShowsWhatItDid_data();
    void importShowsWhatItDid();
    void historyOfTheSelectedEntry();
    void listsAndStoresThatFail();
    void findInHistoryThenChooseAnAddress();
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

// A list the store refuses is skipped and named while the others go in; a store that fails for the
// system (a file-size limit) stops the import, says why, and counts the lists committed before.
void TestHistoryWindow::listsAndStoresThatFail()
{
    QVERIFY(importFiles({m_weeks[0]}).startsWith(u"Imported 1,"_s));
    const QString store = m_main.folder().path() + u"/data/Velmora/history.sqlite"_s;
    QVERIFY(executeOnStoreFile(store,
                               "CREATE TRIGGER refuse BEFORE INSERT ON list WHEN NEW.day = 12 "
                               "BEGIN SELECT RAISE(ABORT, 'no room for it'); END"));
    const QString refused = importFiles(m_weeks.mid(1));
    QVERIFY2(refused.startsWith(u"Imported 2, already present 0, skipped 1."_s), qPrintable(refused));
    QVERIFY2(refused.contains(u"NODELIST.012: skipped: the history store refused it: no room for it"_s),
             qPrintable(refused));

    const GeneratedSeries series = generateSeries({.records = 400, .weeks = 12, .changes = {40, 20, 20}, .forms = {}});
    const QStringList files = writeSeries(series, m_main.folder().path() + u"/series"_s);
    // Past the limit the write fails with "File too large" instead of a signal that ends the test.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = rlim_t(QFileInfo(store).size() + 96 * 1024);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString stopped = importFiles(files);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldSignal);
    QVERIFY2(stopped.contains(u"File too large"_s), qPrintable(stopped));
    const qsizetype imported = stopped.section(u"Imported "_s, 1).section(u',', 0, 0).toLongLong();
    QVERIFY2(imported > 0 && imported < 12, qPrintable(stopped));
    const std::unique_ptr<HistoryStore> opened = HistoryStore::open(store, HistoryStore::Purpose::Questions);
    QCOMPARE(qsizetype(HistoryQueries::importedLists(*opened).size()), 3 + imported);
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
