/*
 * Tests the TimeChart widget and its companions. Pixels of the rendered image are checked at the
 * positions the chart reports through imagePosition. Hovering, clicking and keyboard moves are
 * tried on a shown widget. Also covered are the accessible texts, the TimeChartModel table with
 * its sorting and copying, and the CSV and SVG exports. Each test starts from a fresh chart that
 * initTest gives a US English locale, the title Records and a light palette, so numbers show comma
 * thousands separators. The two sample series share only some weeks, so every view must handle
 * dates that one series lacks.
 */
#include "tests/support/TestCase.h"

#include "charts/ChartCsv.h"
#include "charts/TimeChart.h"
#include "charts/TimeChartModel.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>

#include <climits>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Weeks of a count, one week missing (the chart joins over it).
TimeSeries recordsSeries(TimeSeries::Style style = TimeSeries::Style::Line)
{
    // Five points over six weeks with January 24 missing: the step from the 17th to the 31st is
    // two weeks, which pointsStandWhereMapped checks as double spacing.
    return {u"Records"_s,
            {{QDate(2025, 1, 3), 1200},
             {QDate(2025, 1, 10), 1900},
             {QDate(2025, 1, 17), 1500},
             {QDate(2025, 1, 31), 2600},
             {QDate(2025, 2, 7), 2300}},
            style};
}

TimeSeries zoneSeries()
{
    // Together with the records these dates make a union of six. The 24th appears only here, and
    // the 3rd, 17th and 31st only in the records.
    return {u"Zone 2, Europe"_s, {{QDate(2025, 1, 10), 400}, {QDate(2025, 1, 24), 450}, {QDate(2025, 2, 7), 420}}};
}

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Qt::gray);
    return palette;
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::Text, QColor(0xE8, 0xE8, 0xE8));
    palette.setColor(QPalette::PlaceholderText, Qt::gray);
    return palette;
}

// The offscreen platform cannot raise a tooltip, and says so when one is first shown.
void ignoreRaiseOffscreen()
{
    // ignoreMessage fails a test whose expected message never comes, so it is armed only on the
    // offscreen platform.
    if (QGuiApplication::platformName() == u"offscreen")
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
}

int colorDistance(QColor a, QColor b)
{
    // Sums the channel differences in RGB: 0 for equal colours, at most 765.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// WCAG's contrast ratio of two colours.
double contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor color) {
        // Each channel is turned from sRGB into linear light before weighting, using the threshold
        // and exponent of the WCAG formula.
        const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    // Adding 0.05 to each luminance and dividing the larger by the smaller gives a ratio from 1
    // (same colour) to 21 (black on white).
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

QColor pixel(const QImage &image, QPointF at)
{
    // Flooring makes a point at x 10.7 read pixel 10, the pixel it falls in; callers keep `at`
    // inside the image.
    return image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
}

// How near to `color` the pixels around `at` come, a pixel either way: a line antialiased over
// the pixels it touches is drawn whole in at least one of them.
int distanceAround(const QImage &image, QPointF at, QColor color)
{
    // Covers the 3 by 3 block around `at`; starting from INT_MAX lets the first of the nine pixels
    // set the minimum.
    int nearest = INT_MAX;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy)
            nearest = std::min(nearest, colorDistance(pixel(image, at + QPointF(dx, dy)), color));
    }
    return nearest;
}

} // namespace

// The chart widget drawn, hovered, clicked and read through the keyboard, its table and exports.
class TestTimeChart : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void pointsStandWhereMapped_data();
    void pointsStandWhereMapped();
    void barsForABarSeries();
    void hoverTellsTheNearestDate();
    void clickEmitsTheDate();
    void keyboardMovesAndActivates();
    void accessibleNameAndSummary();
    void tableRowsAreTheSeries();
    void tableSortsAndCopies();
    void csvOfTheSeries();
    void svgHoldsALineForEachSeries();

private:
    void initTest() override;
    std::unique_ptr<TimeChart> m_chart;
};

void TestTimeChart::initTest()
{
    m_chart = std::make_unique<TimeChart>();
    m_chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_chart->setTitle(u"Records"_s);
    m_chart->setPalette(lightPalette());
}

void TestTimeChart::pointsStandWhereMapped_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<TimeSeries::Style>("style");

    QTest::newRow("line, light") << lightPalette() << TimeSeries::Style::Line;
    QTest::newRow("line, dark") << darkPalette() << TimeSeries::Style::Line;
    QTest::newRow("steps, light") << lightPalette() << TimeSeries::Style::Step;
    QTest::newRow("steps, dark") << darkPalette() << TimeSeries::Style::Step;
}

void TestTimeChart::pointsStandWhereMapped()
{
    QFETCH(QPalette, palette);
    QFETCH(TimeSeries::Style, style);
    m_chart->setPalette(palette);
    m_chart->setSeries({recordsSeries(style)});
    const QSize size(640, 400);
    const QImage image = m_chart->renderImage(size);
    const QColor background = palette.color(QPalette::Base);
    const QColor line = m_chart->seriesColor(0);
    // 3 to 1 is the WCAG minimum contrast for graphics against their background.
    QVERIFY2(contrast(line, background) >= 3, "the line stands out from the background");
    // Dates lie along the time axis in proportion, values up the value axis: the missing week
    // takes the room of a week, and 2,600 stands highest.
    const auto mapped = [&](qsizetype point) { return m_chart->imagePosition(0, point, size); };
    // Points 0 and 1 are one week apart, 2 and 3 two weeks apart, so the second gap must be twice
    // the first, within 1%.
    QVERIFY(std::abs((mapped(3).x() - mapped(2).x()) / (mapped(1).x() - mapped(0).x()) - 2.0) < 0.01);
    // Y grows downward. 1,900 to 1,500 drops 400, while 1,200 to 1,900 rises 700, so the two pixel
    // distances must stand in the ratio 400 to 700.
    QVERIFY(std::abs((mapped(2).y() - mapped(1).y()) / (mapped(0).y() - mapped(1).y()) - 400.0 / 700.0) < 0.01);
    // Heights in order: 2,600 highest (smallest y), then 2,300, 1,900, 1,500 and 1,200.
    QVERIFY(mapped(3).y() < mapped(4).y() && mapped(4).y() < mapped(1).y() && mapped(1).y() < mapped(2).y()
            && mapped(2).y() < mapped(0).y());
    for (qsizetype point = 0; point < qsizetype(m_chart->series()[0].points.size()); ++point) {
        const QPointF at = m_chart->imagePosition(0, point, size);
        QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(at));
        QVERIFY2(distanceAround(image, at, line) < 60,
                 qPrintable(
                     u"point %1 drawn at %2,%3: %4"_s.arg(point).arg(at.x()).arg(at.y()).arg(pixel(image, at).name())));
        // Away from the line the plot shows its background (or a faint grid line).
        const QPointF away(at.x() + 10, at.y() + (at.y() > 200 ? -30 : 30));
        // The sample sits 10 pixels right and 30 towards the middle of the 400-pixel height, so it
        // stays in the image. It must be under a third as far from the background as the line
        // colour is.
        QVERIFY2(colorDistance(pixel(image, away), background) < colorDistance(line, background) / 3,
                 qPrintable(u"background beside point %1"_s.arg(point)));
    }
}

void TestTimeChart::barsForABarSeries()
{
    TimeSeries churn{u"Added"_s, {{QDate(2025, 1, 3), 30}, {QDate(2025, 1, 10), 12}, {QDate(2025, 1, 17), 45}}};
    churn.style = TimeSeries::Style::Bars;
    m_chart->setSeries({churn});
    const QSize size(640, 400);
    const QImage image = m_chart->renderImage(size);
    const QColor bar = m_chart->seriesColor(0);
    const QColor background = lightPalette().color(QPalette::Base);
    for (qsizetype point = 0; point < 3; ++point) {
        // The test takes imagePosition as the top of the bar: 20 pixels below it must be exactly
        // the bar colour, and 12 above it near the background.
        const QPointF top = m_chart->imagePosition(0, point, size);
        // Halfway down the bar, and a little inside its top.
        QCOMPARE(pixel(image, QPointF(top.x(), top.y() + 20)), bar);
        QVERIFY(colorDistance(pixel(image, QPointF(top.x(), top.y() - 12)), background) < 60);
    }
    // Between two weeks' bars, at their height, no bar stands.
    const QPointF first = m_chart->imagePosition(0, 0, size);
    const QPointF second = m_chart->imagePosition(0, 1, size);
    // Midway between two weeks and 20 pixels below the lower top, a height both bars reach, so any
    // bar drawn too wide would show here.
    const QPointF between((first.x() + second.x()) / 2, std::max(first.y(), second.y()) + 20);
    QVERIFY(colorDistance(pixel(image, between), background) < 60);
}

void TestTimeChart::hoverTellsTheNearestDate()
{
    m_chart->setSeries({recordsSeries(), zoneSeries()});
    m_chart->resize(640, 400);
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart.get()));

    // Near the third week: both series have no point there but the records.
    const QPoint nearThird = m_chart->widgetPosition(0, 2).toPoint() + QPoint(3, -40);
    // 3 pixels right and 40 up from the third point still gives the 17th, the nearest date. Only
    // Records has a value then, so only it is listed.
    QCOMPARE(m_chart->toolTipTextAt(nearThird), u"2025-01-17\nRecords: 1,500"_s);
    // At a week both series list, both values show, names as written.
    const QPoint atLast = m_chart->widgetPosition(0, 4).toPoint();
    QCOMPARE(m_chart->toolTipTextAt(atLast), u"2025-02-07\nRecords: 2,300\nZone 2, Europe: 420"_s);
    // The week missing from the records is the other series' date.
    const QPoint atMissingWeek = m_chart->widgetPosition(1, 1).toPoint();
    QCOMPARE(m_chart->toolTipTextAt(atMissingWeek), u"2025-01-24\nZone 2, Europe: 450"_s);
    // 1,1 lies outside the plot: no date, so the text is empty.
    QCOMPARE(m_chart->toolTipTextAt(QPoint(1, 1)), QString());

    // A real ToolTip event checks that the widget shows the text of toolTipTextAt. In the shown
    // tooltip, line breaks appear as <br>.
    QHelpEvent help(QEvent::ToolTip, atLast, m_chart->mapToGlobal(atLast));
    // The warning comes when the tooltip is first shown, so it must be ignored before the event is
    // sent.
    ignoreRaiseOffscreen();
    QApplication::sendEvent(m_chart.get(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(u"2025-02-07"_s));
    QVERIFY(QToolTip::text().contains(u"2,300<br>Zone 2, Europe: 420"_s));
    // Hiding the tooltip keeps it from staying visible into the next test.
    QToolTip::hideText();
}

void TestTimeChart::clickEmitsTheDate()
{
    m_chart->setSeries({recordsSeries()});
    m_chart->resize(640, 400);
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart.get()));
    // The spy is made only after the window is shown, so it counts only the clicks below.
    QSignalSpy activated(m_chart.get(), &TimeChart::pointActivated);

    // A click 2 pixels off the point for the 31st still picks that date and moves the focus there.
    QTest::mouseClick(m_chart.get(), Qt::LeftButton, {}, m_chart->widgetPosition(0, 3).toPoint() + QPoint(2, 2));
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0).at(0).toDate(), QDate(2025, 1, 31));
    QCOMPARE(m_chart->focusedDate(), QDate(2025, 1, 31));
    // Outside the plot, nothing.
    QTest::mouseClick(m_chart.get(), Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(activated.size(), 1);
}

void TestTimeChart::keyboardMovesAndActivates()
{
    m_chart->setSeries({recordsSeries()});
    m_chart->resize(640, 400);
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart.get()));
    m_chart->setFocus();
    // QTRY_VERIFY waits, since focus arrives only once the window has been activated.
    QTRY_VERIFY(m_chart->hasFocus());
    QSignalSpy activated(m_chart.get(), &TimeChart::pointActivated);

    QCOMPARE(m_chart->focusedDate(), QDate(2025, 2, 7)); // the newest point first
    // Each move shows the values in a tooltip, as hovering does: shown once, then updated.
    ignoreRaiseOffscreen();
    // Right at the newest point leaves it there: moves stop at the ends and do not wrap.
    QTest::keyClick(m_chart.get(), Qt::Key_Right);
    QCOMPARE(m_chart->focusedDate(), QDate(2025, 2, 7));
    QTest::keyClick(m_chart.get(), Qt::Key_Left);
    QTest::keyClick(m_chart.get(), Qt::Key_Left);
    // Two steps left go from February 7 to the 31st to the 17th; this chart has no January 24.
    QCOMPARE(m_chart->focusedDate(), QDate(2025, 1, 17));
    QTest::keyClick(m_chart.get(), Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0).at(0).toDate(), QDate(2025, 1, 17));
    QTest::keyClick(m_chart.get(), Qt::Key_Home);
    // Home goes to the oldest point, and Enter activates just as Return does.
    QTest::keyClick(m_chart.get(), Qt::Key_Enter);
    QCOMPARE(activated.size(), 2);
    QCOMPARE(activated.at(1).at(0).toDate(), QDate(2025, 1, 3));
    QToolTip::hideText();
}

void TestTimeChart::accessibleNameAndSummary()
{
    // The point names give the summary its singular and plural nouns: 1 list, 6 lists.
    m_chart->setPointNames(u"list"_s, u"lists"_s);
    m_chart->setSeries({recordsSeries(), zoneSeries()});
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_chart.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), u"Records"_s);
    // Six lists is the union of both series' dates, and the range runs from the zone's 400 to the
    // records' 2,600.
    QCOMPARE(accessible->text(QAccessible::Description),
             u"Records, 6 lists from 2025-01-03 to 2025-02-07, from 400 to 2,600"_s);
    m_chart->setSeries({{u"One"_s, {{QDate(1986, 7, 13), 1234}}}});
    // With one point the summary says "on" a date and gives a single value. The leading "Records"
    // comes from the chart's title, not from the series.
    QCOMPARE(accessible->text(QAccessible::Description), u"Records, 1 list on 1986-07-13, 1,234"_s);
}

void TestTimeChart::tableRowsAreTheSeries()
{
    // The model is built before setSeries, so the tester checks the change signals the model sends
    // when the series arrive.
    TimeChartModel model(m_chart.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_chart->setSeries({recordsSeries(), zoneSeries()});

    // A date column plus one column per series.
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Date"_s);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u"Zone 2, Europe"_s);
    // One row for each date in the union of all series.
    QCOMPARE(model.rowCount(), int(m_chart->dates().size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QDate date = model.index(row, 0).data(Qt::EditRole).toDate();
        QCOMPARE(date, m_chart->dates()[size_t(row)]);
        QCOMPARE(model.index(row, 0).data().toString(), date.toString(Qt::ISODate));
        for (int column = 1; column < 3; ++column) {
            const std::vector<TimePoint> &points = m_chart->series()[size_t(column - 1)].points;
            const auto point = std::find_if(points.begin(), points.end(),
                                            [&](const TimePoint &p) { return p.date == date; });
            const QVariant value = model.index(row, column).data(Qt::EditRole);
            // A series without a point on that date gives an invalid EditRole value, not zero.
            if (point == points.end())
                QVERIFY(!value.isValid());
            else
                QCOMPARE(value.toDouble(), point->value);
        }
    }
    QCOMPARE(model.index(3, 1).data().toString(), u""_s); // 2025-01-24: no records that week
    // Row 4 is 2025-01-31, shown with the locale's thousands separator.
    QCOMPARE(model.index(4, 1).data().toString(), u"2,600"_s);
}

void TestTimeChart::tableSortsAndCopies()
{
    TimeChartModel model(m_chart.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_chart->setSeries({recordsSeries(), zoneSeries()});

    model.sort(2, Qt::DescendingOrder);
    QStringList dates;
    for (int row = 0; row < model.rowCount(); ++row)
        dates.append(model.index(row, 0).data().toString());
    // By Zone 2's value, largest first, the weeks without one last in date order.
    QCOMPARE(dates,
             (QStringList{u"2025-01-24"_s, u"2025-02-07"_s, u"2025-01-10"_s, u"2025-01-03"_s, u"2025-01-17"_s,
                          u"2025-01-31"_s}));
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(model.index(0, 0).data().toString(), u"2025-02-07"_s);

    // Copying gives the selected cells of each row in column order, tab-separated, and leaves
    // unselected columns out. Row 1 (the 31st) has only its date and its empty zone cell selected,
    // which gives "2025-01-31", a tab and nothing more.
    const std::unique_ptr<QMimeData> copied(model.mimeData(
        {model.index(0, 0), model.index(0, 1), model.index(0, 2), model.index(1, 0), model.index(1, 2)}));
    QCOMPARE(copied->text(), u"2025-02-07\t2,300\t420\n2025-01-31\t\n"_s);
}

void TestTimeChart::csvOfTheSeries()
{
    // Names holding a comma or a quote are quoted in the CSV, with inner quotes doubled, as the
    // expected header shows.
    m_chart->setSeries({recordsSeries(), zoneSeries(), {u"Say \"hi\""_s, {{QDate(2025, 1, 3), 0.5}}}});
    // Rows are the union of dates in order, with empty fields where a series has no point. Values
    // are written without thousands separators, unlike the table.
    const QByteArray csv = seriesCsv(m_chart->series());
    QCOMPARE(csv,
             QByteArray("Date,Records,\"Zone 2, Europe\",\"Say \"\"hi\"\"\"\r\n"
                        "2025-01-03,1200,,0.5\r\n"
                        "2025-01-10,1900,400,\r\n"
                        "2025-01-17,1500,,\r\n"
                        "2025-01-24,,450,\r\n"
                        "2025-01-31,2600,,\r\n"
                        "2025-02-07,2300,420,\r\n"));
}

void TestTimeChart::svgHoldsALineForEachSeries()
{
    m_chart->setSeries({recordsSeries(), zoneSeries()});
    QBuffer svg;
    QVERIFY(svg.open(QIODevice::WriteOnly));
    QVERIFY(m_chart->writeSvg(svg, QSize(800, 400)));

    // Each series' colour strokes a group that draws a line of several points.
    QXmlStreamReader reader(svg.data());
    // A stack of the stroke of each open <g>, popped at its end. A line therefore counts under the
    // stroke of its innermost group.
    QStringList strokes;
    QString title;
    QSet<QString> stroked;
    while (!reader.atEnd()) {
        // The end of a group is handled before the start-element check, because EndElement tokens
        // are skipped below.
        if (reader.readNext() == QXmlStreamReader::EndElement && reader.name() == u"g"_s)
            strokes.removeLast();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"g"_s)
            strokes.append(reader.attributes().value(u"stroke"_s).toString());
        else if (reader.name() == u"title"_s)
            title = reader.readElementText();
        else if ((reader.name() == u"polyline"_s || reader.name() == u"path"_s) && !strokes.isEmpty())
            stroked.insert(strokes.last().toLower());
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(title, u"Records"_s);
    // Both series' colours must stroke some line or path.
    for (qsizetype series = 0; series < 2; ++series)
        QVERIFY2(stroked.contains(m_chart->seriesColor(series).name()), qPrintable(m_chart->seriesColor(series).name()));
}

VELMORA_TEST_MAIN(TestTimeChart)

#include "tst_timechart.moc"
