/*
 * Tests the Trends pane and the TrendMeasures functions that feed it. initTest builds a main
 * window holding the pane, takes the pane's save folder from a fresh temporary folder, shows the
 * window, and hands the pane two networks with countedWeeks() for the first. The tests then find
 * the pane's widgets by object name and drive them as a user would, while signal spies catch what
 * the pane reports. seriesOfAMeasure and measureKeysReadBack call TrendMeasures directly, with no
 * widget involved. cleanup removes the save-dialog hook and destroys the window, which also
 * destroys the pane.
 */
#include "charts/TimeChart.h"
#include "tests/support/CountedWeeks.h"
#include "tests/support/SeriesValues.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "ui/Platform.h"
#include "ui/TrendMeasures.h"
#include "ui/TrendsPane.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::StringLiterals;
using TrendMeasures::Measure;

// The Trends pane: the measures a network's lists offer and the series each gives, the pane's
// choices, its table, its exports, and a week chosen on the chart.
class TestTrendsPane : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a measure key, the expected series names, one value vector per series, and
    // the series style as an int.
    void seriesOfAMeasure_data();
    void seriesOfAMeasure();
    void measureKeysReadBack();
    void chooseMeasuresAndAFlag();
    void weekChosenOnTheChart();
    void tableAndExports();

private:
    void initTest() override;
    void cleanup();
    void choose(const QString &measureName);

    // Owns the window; the pane is its child, so m_pane is left dangling after the reset in
    // cleanup until initTest sets it again.
    std::unique_ptr<QMainWindow> m_window;
    TrendsPane *m_pane = nullptr;
    TemporaryFolder m_folder;
};

void TestTrendsPane::initTest()
{
    QVERIFY(m_folder.renew());
    m_window = std::make_unique<QMainWindow>();
    m_window->setCentralWidget(new QWidget);
    m_window->resize(900, 700);
    m_pane = new TrendsPane(m_window.get());
    // The folder is passed as a callback, so the pane reads the path when it saves, after renew
    // has run.
    m_pane->setSaveFolder([this] { return m_folder.path(); });
    m_window->show();
    m_pane->setShown(true);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_pane->showLists({u"FidoNet"_s, u"fsxNet"_s}, u"FidoNet"_s, countedWeeks());
}

void TestTrendsPane::cleanup()
{
    // Undoes the save-dialog override that tableAndExports installs, so the next test does not
    // write into an old path.
    Platform::setSaveFileDialog({});
    m_window.reset();
}

void TestTrendsPane::choose(const QString &measureName)
{
    auto *measures = m_window->findChild<QComboBox *>(u"TrendsMeasure"_s);
    const int index = measures->findText(measureName);
    QVERIFY2(index >= 0, qPrintable(measureName));
    measures->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is raised here to stand in for one.
    Q_EMIT measures->activated(index);
}

void TestTrendsPane::seriesOfAMeasure_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<std::vector<double>>>("values");
    QTest::addColumn<int>("style");

    using Values = QList<std::vector<double>>;
    // clang-format off
    QTest::newRow("records") << u"records"_s << QStringList{u"Records"_s} << Values{{100, 130, 125}} << int(TimeSeries::Style::Line);
    QTest::newRow("binkp") << u"binkp"_s << QStringList{u"With binkp (IBN)"_s} << Values{{10, 20, 30}} << int(TimeSeries::Style::Line);
    // A zone missing from a list has no records there: its line does not join over it.
    QTest::newRow("by zone") << u"zone"_s << QStringList{u"Zone 1"_s, u"Zone 2"_s} << Values{{100, 90, 90}, {0, 40, 35}} << int(TimeSeries::Style::Line);
    // The number after the colon is a zone; choosing the menu entry for regions of zone 2 yields
    // this same key.
    QTest::newRow("by region") << u"region:2"_s << QStringList{u"Region 24"_s} << Values{{0, 40, 35}} << int(TimeSeries::Style::Line);
    // The first list has no week before it: no bars.
    QTest::newRow("churn") << u"churn"_s << QStringList{u"Added"_s, u"Removed"_s, u"Changed"_s} << Values{{29, 28}, {5, 5}, {7, 7}} << int(TimeSeries::Style::Bars);
    // clang-format on
}

void TestTrendsPane::seriesOfAMeasure()
{
    QFETCH(QString, key);
    QFETCH(QStringList, names);
    QFETCH(QList<std::vector<double>>, values);
    QFETCH(int, style);
    // The dereference assumes every key in the table parses.
    const std::vector<TimeSeries> series = TrendMeasures::seriesOf(countedWeeks(), *Measure::fromKey(key));
    QCOMPARE(qsizetype(series.size()), names.size());
    for (size_t one = 0; one < series.size(); ++one) {
        QCOMPARE(series[one].name, names[qsizetype(one)]);
        QCOMPARE(valuesOf(series[one]), values[qsizetype(one)]);
        QCOMPARE(int(series[one].style), style);
    }
}

void TestTrendsPane::measureKeysReadBack()
{
    for (const TrendMeasures::Offered &offered : TrendMeasures::offered(countedWeeks()))
        QCOMPARE(Measure::fromKey(offered.measure.key()), std::optional<Measure>(offered.measure));
    // An unknown key and a region key without a numeric zone both read back as nothing.
    QCOMPARE(Measure::fromKey(u"nothing"_s), std::nullopt);
    QCOMPARE(Measure::fromKey(u"region:x"_s), std::nullopt);
}

void TestTrendsPane::chooseMeasuresAndAFlag()
{
    auto *chart = m_window->findChild<TimeChart *>(u"TrendsChart"_s);
    // Before any choice, the chart shows the records measure as a single series.
    QCOMPARE(chart->title(), u"Records"_s);
    QCOMPARE(chart->series().size(), size_t(1));

    QSignalSpy chosen(m_pane, &TrendsPane::measureChosen);
    choose(u"Records by region, zone 2"_s);
    QCOMPARE(chosen.takeFirst().at(0).toString(), u"region:2"_s);
    QCOMPARE(chart->series().front().name, u"Region 24"_s);

    // A flag is asked for by name and counted elsewhere.
    QSignalSpy asked(m_pane, &TrendsPane::flagAsked);
    auto *flag = m_window->findChild<QLineEdit *>(u"TrendsFlag"_s);
    // The flag field stays hidden until the flag entry is chosen.
    QVERIFY(!flag->isVisible());
    choose(u"A flag..."_s);
    QVERIFY(flag->isVisible());
    // The spaces around the typed flag are gone from what flagAsked carries.
    QTest::keyClicks(flag, u" V34 "_s);
    QTest::keyClick(flag, Qt::Key_Return);
    QCOMPARE(asked.takeFirst().at(0).toString(), u"V34"_s);
    // The pane does not count flags itself: counts arrive afterwards as one dated value per list,
    // and the chart shows them in date order.
    m_pane->showFlagCounts(u"V34"_s, {{QDate(2025, 1, 3), 7}, {QDate(2025, 1, 10), 6}, {QDate(2025, 1, 17), 4}});
    QCOMPARE(chart->title(), u"With V34"_s);
    QCOMPARE(valuesOf(chart->series().front()), (std::vector<double>{7, 6, 4}));

    // Another network's lists that lack zone 2 take the chart back to the records.
    m_pane->setMeasureKey(u"region:2"_s);
    // A copy of the weeks with every region removed and zone 2 dropped, so the region measure has
    // nothing to show.
    std::vector<DatedCounts> other = countedWeeks();
    for (DatedCounts &list : other)
        list.counts.regions.clear();
    for (DatedCounts &list : other)
        list.counts.zones.erase(2);
    // Switching network with lists that cannot offer the chosen measure falls back to the records
    // measure.
    m_pane->showLists({u"FidoNet"_s, u"fsxNet"_s}, u"fsxNet"_s, other);
    QCOMPARE(m_pane->measureKey(), u"records"_s);
    QCOMPARE(m_pane->network(), u"fsxNet"_s);
}

void TestTrendsPane::weekChosenOnTheChart()
{
    auto *chart = m_window->findChild<TimeChart *>(u"TrendsChart"_s);
    QSignalSpy week(m_pane, &TrendsPane::weekChosen);
    // Point 1 of series 0 is the second list, so the signal must carry that list's date.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->widgetPosition(0, 1).toPoint());
    QCOMPARE(week.size(), 1);
    QCOMPARE(week.takeFirst().at(0).toDate(), QDate(2025, 1, 10));
}

void TestTrendsPane::tableAndExports()
{
    auto *tabs = m_window->findChild<QTabWidget *>(u"TrendsTabs"_s);
    tabs->setCurrentIndex(1);
    const QAbstractItemModel *table = m_window->findChild<QTreeView *>(u"TrendsTable"_s)->model();
    // One table row per list: the date, then the value of each series.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->index(1, 0).data().toString(), u"2025-01-10"_s);
    QCOMPARE(table->index(1, 1).data().toString(), u"130"_s);
    auto *chart = m_window->findChild<TimeChart *>(u"TrendsChart"_s);

    // Points the save dialog at a file in the temporary folder, triggers the chart's action found
    // by object name, and returns the file's bytes, or an empty array if nothing was written.
    const auto saveWith = [this, chart](const char *command, const QString &name) {
        const QString path = m_folder.filePath(name);
        Platform::setSaveFileDialog([path](QWidget *, const Platform::SaveFileRequest &) { return path; });
        chart->findChild<QAction *>(QLatin1StringView(command))->trigger();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The CSV uses CRLF line ends and a header of Date followed by the series name.
    QCOMPARE(saveWith("TrendsSaveCsv", u"trends.csv"_s),
             QByteArray("Date,Records\r\n2025-01-03,100\r\n2025-01-10,130\r\n2025-01-17,125\r\n"));
    QVERIFY(!QImage::fromData(saveWith("TrendsSavePng", u"trends.png"_s), "PNG").isNull());
    QXmlStreamReader svg(saveWith("TrendsSaveSvg", u"trends.svg"_s));
    bool drawn = false;
    // The SVG must be well formed and contain at least one path or polyline element.
    while (!svg.atEnd()) {
        svg.readNext();
        if (svg.isStartElement() && (svg.name() == u"path" || svg.name() == u"polyline"))
            drawn = true;
    }
    QVERIFY(!svg.hasError());
    QVERIFY(drawn);
}

VELMORA_TEST_MAIN(TestTrendsPane)
#include "tst_trendspane.moc"
