/*
 * Checks dateTicks and valueTicks with data-driven rows. Each date row gives a span and a tick
 * budget and expects exact labels, whose format follows the chosen step: full dates for days and
 * weeks, year-month for months, the year alone for years. Each value row expects the rounded axis
 * range, the step and the number of decimals.
 */
#include "tests/support/TestCase.h"

#include "charts/ChartAxes.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The ticks of a chart's axes.
class TestChartAxes : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void dateTicksSuitTheSpan_data();
    void dateTicksSuitTheSpan();
    void valueTicksAreRound_data();
    void valueTicksAreRound();
};

void TestChartAxes::dateTicksSuitTheSpan_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("mostTicks");
    QTest::addColumn<QStringList>("labels");

    // clang-format off
    QTest::newRow("a week, by days")
        << QDate(2025, 12, 1) << QDate(2025, 12, 5) << 8
        << QStringList{u"2025-12-01"_s, u"2025-12-02"_s, u"2025-12-03"_s, u"2025-12-04"_s, u"2025-12-05"_s};
    QTest::newRow("a month, by weeks")
        << QDate(2025, 11, 7) << QDate(2025, 12, 5) << 6
        << QStringList{u"2025-11-07"_s, u"2025-11-14"_s, u"2025-11-21"_s, u"2025-11-28"_s, u"2025-12-05"_s};
    // Month ticks fall on the 1st, so June 1, before the span's June 13, is left out: July to
    // December gives 6 ticks within the budget of 8.
    QTest::newRow("half a year, by months, on their first days")
        << QDate(2025, 6, 13) << QDate(2025, 12, 5) << 8
        << QStringList{u"2025-07"_s, u"2025-08"_s, u"2025-09"_s, u"2025-10"_s, u"2025-11"_s, u"2025-12"_s};
    QTest::newRow("three years, by years, on the 1st of January")
        << QDate(2023, 1, 1) << QDate(2025, 12, 5) << 4
        << QStringList{u"2023"_s, u"2024"_s, u"2025"_s};
    // Decade ticks start at the first round decade inside the span, 1990 for a span from 1986, and
    // the budget of 5 admits all four.
    QTest::newRow("forty years, by ten years")
        << QDate(1986, 7, 13) << QDate(2025, 12, 5) << 5
        << QStringList{u"1990"_s, u"2000"_s, u"2010"_s, u"2020"_s};
    QTest::newRow("one day")
        << QDate(2025, 12, 5) << QDate(2025, 12, 5) << 5 << QStringList{u"2025-12-05"_s};
    // With a budget of 0 the axis still gets one tick, labelled with the first date.
    QTest::newRow("no room: still one tick")
        << QDate(2025, 1, 3) << QDate(2025, 12, 5) << 0 << QStringList{u"2025-01-03"_s};
    // clang-format on
}

void TestChartAxes::dateTicksSuitTheSpan()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, mostTicks);
    QFETCH(QStringList, labels);
    QStringList found;
    for (const DateTick &tick : dateTicks(first, last, mostTicks)) {
        // A tick may fall before `first` only when it is the sole tick, so the lone-tick rows are
        // exempt from the lower bound.
        QVERIFY(tick.date >= first || labels.size() == 1);
        QVERIFY(tick.date <= last);
        found.append(tick.label);
    }
    QCOMPARE(found, labels);
}

void TestChartAxes::valueTicksAreRound_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("mostTicks");
    QTest::addColumn<double>("axisLow");
    QTest::addColumn<double>("axisHigh");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");

    // clang-format off
    QTest::newRow("counts of a large list")   << 1234.0 << 39120.0 << 5 << 0.0    << 40000.0 << 10000.0 << 0;
    QTest::newRow("a few hundred")            << 3.0    << 190.0   << 5 << 0.0    << 200.0   << 50.0    << 0;
    QTest::newRow("churn below and above 0")  << -37.0  << 52.0    << 6 << -40.0  << 60.0    << 20.0    << 0;
    QTest::newRow("fractions")                << 0.12   << 0.87    << 5 << 0.0    << 1.0     << 0.2     << 1;
    // A single value still gets a range, widened evenly around it: 500 becomes 450..550. Zero
    // alone becomes -1..1 with step 0.5, which needs one decimal.
    QTest::newRow("one value")                << 500.0  << 500.0   << 5 << 450.0  << 550.0   << 50.0    << 0;
    QTest::newRow("zero alone")               << 0.0    << 0.0     << 5 << -1.0   << 1.0     << 0.5     << 1;
    // clang-format on
}

void TestChartAxes::valueTicksAreRound()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, mostTicks);
    const ValueTicks ticks = valueTicks(low, high, mostTicks);
    // QTEST compares against the current row's column by name, so the expected values need no
    // QFETCH.
    QTEST(ticks.low, "axisLow");
    QTEST(ticks.high, "axisHigh");
    QTEST(ticks.step, "step");
    QTEST(ticks.decimals, "decimals");
}

VELMORA_TEST_GUILESS_MAIN(TestChartAxes)

#include "tst_chartaxes.moc"
