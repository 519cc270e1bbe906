// Painting a chart of the network over time: four series of 2,000 weekly points (some forty years
// of lists), drawn as lines and as steps, in the window (offscreen) and into an image as the PNG
// export draws it. The goal is 100 ms a paint.
//
// Every benchmark runs several repetitions and reports each of them and their median.

#include "charts/TimeChart.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int Repetitions = 7;
constexpr int Weeks = 2000;
constexpr int SeriesCount = 4;

std::vector<TimeSeries> weeklySeries(TimeSeries::Style style)
{
    std::vector<TimeSeries> series;
    for (int index = 0; index < SeriesCount; ++index) {
        TimeSeries one{QStringLiteral("Zone %1").arg(index + 1), {}, style};
        for (int week = 0; week < Weeks; ++week) {
            const double value = 10'000 * (index + 1) + 8'000 * std::sin(week / 150.0 + index) + (week * 37 % 101);
            one.points.push_back({QDate(1986, 7, 13).addDays(7 * week), value});
        }
        series.push_back(std::move(one));
    }
    return series;
}

void BM_PaintChartInWindow(benchmark::State &state)
{
    TimeChart chart;
    chart.setTitle(QStringLiteral("Records"));
    chart.setSeries(weeklySeries(state.range(0) == 0 ? TimeSeries::Style::Line : TimeSeries::Style::Step));
    chart.resize(1200, 600);
    chart.show();
    QApplication::processEvents();
    for (auto _ : state)
        chart.repaint();
}
BENCHMARK(BM_PaintChartInWindow)
    ->ArgName("steps")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions);

void BM_RenderChartImage(benchmark::State &state)
{
    TimeChart chart;
    chart.setTitle(QStringLiteral("Records"));
    chart.setSeries(weeklySeries(TimeSeries::Style::Line));
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.renderImage(QSize(1200, 600)));
}
BENCHMARK(BM_RenderChartImage)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

} // namespace
