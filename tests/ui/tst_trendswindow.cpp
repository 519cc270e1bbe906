#include "charts/TimeChart.h"
#include "history/HistoryImport.h"
#include "history/HistoryStore.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SeriesValues.h"
#include "tests/support/TestCase.h"
#include "tests/support/TrendWeeks.h"
#include "ui/ChangesPane.h"
#include "ui/RowsView.h"
#include "ui/TrendsPane.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// View > Trends in the real main window, over a history store made by importing a small series.
class TestTrendsWindow : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void storesWithoutLists();
    void chartOfTheOpenListsNetwork();
    void measureKeptForTheNextStart();
    void flagCountedFromTheStore();
    void weekChosenShowsItsChanges();

private:
    // Imports the four weeks into the window's store.
    void importWeeks();
    void showPane();
    void choose(const QString &measureName);
    TimeChart *chart() const { return m_main.child<TimeChart>("TrendsChart"); }
    QString caption() const { return m_main.child<QLabel>("TrendsCaption")->text(); }

    MainWindowFixture m_main;
    QStringList m_weeks;
};

void TestTrendsWindow::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    m_weeks.clear();
    QVERIFY(QDir(m_main.folder().path()).mkpath(u"lists"_s));
    for (int index = 0; index < 4; ++index) {
        m_weeks.append(
            m_main.folder().write(u"lists/NODELIST.%1"_s.arg(TrendWeeks::Weeks[index].dayOfYear(), 3, 10, QChar(u'0')),
                                  TrendWeeks::week(index)));
    }
}

void TestTrendsWindow::cleanup()
{
    m_main.stop();
}

void TestTrendsWindow::importWeeks()
{
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(HistoryStore::defaultPath(),
                                                                   HistoryStore::Purpose::Import);
    QVERIFY(store->isOpen());
    QCOMPARE(HistoryImport(*store).run(m_weeks).imported, 4);
}

void TestTrendsWindow::showPane()
{
    auto *show = m_main.child<QAction>("mnuViewTrends");
    if (!show->isChecked())
        show->trigger();
    QVERIFY(m_main.child<TrendsPane>("TrendsPane")->isVisible());
}

void TestTrendsWindow::choose(const QString &measureName)
{
    auto *measures = m_main.child<QComboBox>("TrendsMeasure");
    const int index = measures->findText(measureName);
    QVERIFY2(index >= 0, qPrintable(measureName));
    measures->setCurrentIndex(index);
    Q_EMIT measures->activated(index);
}

// A store that does not exist, and one that holds no list, each say so plainly; viewing makes none.
void TestTrendsWindow::storesWithoutLists()
{
    showPane();
    QTRY_VERIFY(caption().startsWith(u"There is no history store yet"_s));
    QVERIFY(!QFileInfo::exists(HistoryStore::defaultPath()));
    QVERIFY(HistoryStore::open(HistoryStore::defaultPath(), HistoryStore::Purpose::Import)->isOpen());
    m_main.trigger("mnuViewTrends");
    showPane();
    QTRY_VERIFY(caption().startsWith(u"The history store holds no list"_s));
    QVERIFY(chart()->series().empty());
}

// The pane charts the network of the open list, a point for every list the store holds of it, and
// offers the store's networks.
void TestTrendsWindow::chartOfTheOpenListsNetwork()
{
    importWeeks();
    QVERIFY(m_main.load(m_weeks[1]));
    showPane();
    QTRY_COMPARE(chart()->series().size(), size_t(1));
    QCOMPARE(chart()->series().front().points.size(), size_t(4));
    QCOMPARE(valuesOf(chart()->series().front()), std::vector<double>({8, 9, 11, 11}));
    auto *networks = m_main.child<QComboBox>("TrendsNetwork");
    QCOMPARE(networks->count(), 1);
    QCOMPARE(networks->currentText(), u"FidoNet"_s);
    choose(u"Records by region, zone 1"_s);
    QCOMPARE(chart()->series().size(), size_t(2));
    QCOMPARE(valuesOf(chart()->series().back()), std::vector<double>({0, 0, 3, 3}));
}

// The measure chosen comes back at the next start, and nothing but it is written while viewing.
void TestTrendsWindow::measureKeptForTheNextStart()
{
    importWeeks();
    showPane();
    QTRY_COMPARE(chart()->series().size(), size_t(1));
    const QByteArray before = m_main.folder().read(u"VMR.DAT"_s);
    choose(u"With binkp (IBN)"_s);
    const QByteArray after = m_main.folder().read(u"VMR.DAT"_s);
    QVERIFY(after.contains("TrendsMeasure=binkp"));
    QCOMPARE(QByteArray(after).replace("TrendsMeasure=binkp\r\n", ""), before);

    m_main->close();
    QVERIFY(m_main.restart(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    // The pane shows again as it was left.
    QVERIFY(m_main.child<QAction>("mnuViewTrends")->isChecked());
    QTRY_COMPARE(m_main.child<QComboBox>("TrendsMeasure")->currentText(), u"With binkp (IBN)"_s);
    QTRY_COMPARE(chart()->series().size(), size_t(1));
    QCOMPARE(valuesOf(chart()->series().front()), std::vector<double>({1, 3, 4, 4}));
}

// A flag asked for is counted in every list from the store.
void TestTrendsWindow::flagCountedFromTheStore()
{
    importWeeks();
    showPane();
    QTRY_COMPARE(chart()->series().size(), size_t(1));
    choose(u"A flag..."_s);
    auto *flag = m_main.child<QLineEdit>("TrendsFlag");
    QVERIFY(flag->isVisible());
    flag->setText(u"cm"_s);
    QTest::keyClick(flag, Qt::Key_Return);
    QTRY_COMPARE(chart()->series().size(), size_t(1));
    QCOMPARE(chart()->series().front().name, u"With cm"_s);
    QCOMPARE(valuesOf(chart()->series().front()), std::vector<double>({5, 5, 4, 4}));
}

// A week clicked on the chart shows what it changed against the week before in the Changes pane.
void TestTrendsWindow::weekChosenShowsItsChanges()
{
    importWeeks();
    showPane();
    QTRY_COMPARE(chart()->series().size(), size_t(1));
    QTest::mouseClick(chart(), Qt::LeftButton, {}, chart()->widgetPosition(0, 2).toPoint());
    auto *changes = m_main.child<ChangesPane>("ChangesPane");
    QTRY_VERIFY(changes->isVisible());
    const ListChurn churn = *TrendWeeks::expectedCounts()[2].churn;
    QTRY_COMPARE(m_main.child<RowsView>("Changes")->model()->rowCount(),
                 int(churn.added + churn.removed + churn.changed));
    QVERIFY(m_main.child<QLabel>("ChangesSummary")->text().contains(u"FidoNet, 2025-01-17"_s));
}

VELMORA_TEST_MAIN(TestTrendsWindow)
#include "tst_trendswindow.moc"
