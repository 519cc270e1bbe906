// Find All against one press of Search that walks the whole list for the same query, and a query
// that finds every record shown in the results pane.

#include "bench/RowsViewJumps.h"
#include "nodelist/search/FindAll.h"
#include "nodelist/search/NodeSearch.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"
#include "ui/FindResultsPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

// The queries Search and Find All share, each finding nothing: both walk every line.
const QString SharedQueries[] = {QStringLiteral("3:9999/9999"), QStringLiteral("Ravens Nest"),
                                 QStringLiteral("sysop:alder zz")};

void BM_SearchPressFullScan(benchmark::State &state)
{
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    const QString &query = SharedQueries[state.range(1)];
    for (auto _ : state)
        benchmark::DoNotOptimize(searchNext(tree, SearchQuery::parse(query), false, 0));
    state.SetLabel(query.toStdString());
}
BENCHMARK(BM_SearchPressFullScan)->ArgsProduct({{1'000'000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

void BM_FindAllSameQuery(benchmark::State &state)
{
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    const QString &query = SharedQueries[state.range(1)];
    for (auto _ : state)
        benchmark::DoNotOptimize(findAll(tree, query));
    state.SetLabel(query.toStdString());
}
BENCHMARK(BM_FindAllSameQuery)->ArgsProduct({{1'000'000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Queries of Find All's own and ones that find many records.
void BM_FindAllMany(benchmark::State &state)
{
    static const QString queries[] = {QStringLiteral("flag:IBN"), QStringLiteral("status:hub"), QStringLiteral("cm"),
                                      QStringLiteral("")};
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    const QString &query = queries[state.range(1)];
    qsizetype found = 0;
    for (auto _ : state) {
        const FindAllResult result = findAll(tree, query);
        found = qsizetype(result.items.size());
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(query.isEmpty() ? std::string("(empty: every record)") : query.toStdString());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_FindAllMany)->ArgsProduct({{1'000'000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// Find All of every record, the results given to the pane and the pane painted: from the query to
// the list on the screen. The pane is shown in a window of the main window's size.
void BM_FindAllEveryRecordShown(benchmark::State &state)
{
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    QMainWindow window;
    window.resize(640, 480);
    FindResultsPane pane(&window);
    pane.setExtent(240);
    window.show();
    pane.setShown(true);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        FindAllResult result = findAll(tree, QString());
        pane.setResults(&tree, std::move(result.items), result.complete);
        pane.view()->repaint();
        state.PauseTiming();
        pane.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(tree.count());
}
BENCHMARK(BM_FindAllEveryRecordShown)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// With a million rows shown: one step down the list and a jump to its end, each painted.
void BM_ResultsViewResponds(benchmark::State &state)
{
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    QMainWindow window;
    window.resize(640, 480);
    FindResultsPane pane(&window);
    pane.setExtent(240);
    window.show();
    pane.setShown(true);
    FindAllResult result = findAll(tree, QString());
    pane.setResults(&tree, std::move(result.items), result.complete);
    QTreeView *view = pane.view();
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state)
        jumpToTheOtherEnd(view, row);
}
BENCHMARK(BM_ResultsViewResponds)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
