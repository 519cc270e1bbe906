// The history store over a synthetic series: a list of `records` records over `weeks` weeks, about
// 1.5% of the node records changing each week (60% of them edited, 20% removed, 20% followed by
// a new node). The series is written once, as plain lists, to the system's temporary directory.
//
// The import of the whole series against the limit proxy over the same files in the same run,
// the store's size against the first list and every changed or added line, the same folder
// imported again (every list already present) against the proxy, and the questions:
// a node's history, a find of a sysop's name, the records at a date and the text of a list against
// the proxy of that list; the counts of every list (`vmr history stats`), by net, and a flag's.
// Arguments: records, weeks (34,000 over 520 for the goals, over 2,000 for forty years; a quick
// look with fewer).

#include "bench/BenchTiming.h"
#include "bench/HistorySeries.h"
#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/NetworkStats.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "testdata/BenchFiles.h"
#include "testdata/NodelistGenerator.h"
#include "testdata/SeriesFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace {

using Clock = BenchClock;

QString storePath(int records, int weeks)
{
    return QDir::temp().filePath(QStringLiteral("velmora-bench-history-%1-%2.sqlite").arg(records).arg(weeks));
}

qint64 storeBytes(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
}

// The bytes the lists' texts take in the store: their copies and changes, compressed.
qint64 textBytes(const QString &path)
{
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(path, HistoryStore::Purpose::Questions);
    SqliteStatement texts(connectionOf(*store), "SELECT total(length(text)) FROM list_text");
    return texts.step() ? texts.integer(0) : 0;
}

void removeStore(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// The store of the whole series, imported once for the questions.
HistoryStore &importedStore(int records, int weeks)
{
    static std::map<std::pair<int, int>, std::unique_ptr<HistoryStore>> stores;
    auto &store = stores[{records, weeks}];
    if (!store) {
        const QString path = storePath(records, weeks);
        if (!QFileInfo::exists(path)) {
            const std::unique_ptr<HistoryStore> writer = HistoryStore::open(path, HistoryStore::Purpose::Import);
            HistoryImport(*writer).run({benchSeries(records, weeks).folder});
        }
        store = HistoryStore::open(path, HistoryStore::Purpose::Questions);
    }
    return *store;
}

// The import of the whole series into a new store against the limit proxy over the same files,
// run one after the other in every iteration.
void BM_ImportSeriesOverLimitProxy(benchmark::State &state)
{
    const int records = int(state.range(0));
    const int weeks = int(state.range(1));
    const BenchSeries &series = benchSeries(records, weeks);
    const QString path = storePath(records, weeks) + QStringLiteral(".importing");
    Clock::duration proxy{};
    Clock::duration importing{};
    for (auto _ : state) {
        removeStore(path);
        timed(proxy, [&] {
            for (const QString &file : series.files)
                benchmark::DoNotOptimize(limitProxy(file));
        });
        timed(importing, [&] {
            const std::unique_ptr<HistoryStore> store = HistoryStore::open(path, HistoryStore::Purpose::Import);
            if (HistoryImport(*store).run({series.folder}).imported != series.dated)
                state.SkipWithError("not every dated week was imported");
        });
    }
    state.counters["import/limit"] = double(importing.count()) / double(proxy.count());
    state.counters["store_MB"] = double(storeBytes(path)) / 1e6;
    state.counters["store/goal_base"] = double(storeBytes(path))
        / double(series.firstListBytes + series.changedLineBytes);
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["texts/goal_base"] = double(textBytes(path))
        / double(series.firstListBytes + series.changedLineBytes);
    removeStore(path);
}
BENCHMARK(BM_ImportSeriesOverLimitProxy)
    ->Args({34'000, 2'000})
    ->Args({34'000, 520})
    ->Args({34'000, 104})
    ->Args({34'000, 52})
    ->Args({34'000, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same folder imported again into the store that holds it all, against the limit proxy over
// its files: every list already present.
void BM_ImportAgainOverLimitProxy(benchmark::State &state)
{
    const int records = int(state.range(0));
    const int weeks = int(state.range(1));
    const BenchSeries &series = benchSeries(records, weeks);
    importedStore(records, weeks);
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(storePath(records, weeks),
                                                                   HistoryStore::Purpose::Import);
    Clock::duration proxy{};
    Clock::duration importing{};
    for (auto _ : state) {
        timed(proxy, [&] {
            for (const QString &file : series.files)
                benchmark::DoNotOptimize(limitProxy(file));
        });
        timed(importing, [&] {
            if (HistoryImport(*store).run({series.folder}).alreadyPresent != series.dated)
                state.SkipWithError("not every dated week was found present");
        });
    }
    state.counters["again/limit"] = double(importing.count()) / double(proxy.count());
}
BENCHMARK(BM_ImportAgainOverLimitProxy)
    ->Args({34'000, 2'000})
    ->Args({34'000, 520})
    ->Args({34'000, 52})
    ->Unit(benchmark::kMillisecond);

void BM_HistoryNode(benchmark::State &state)
{
    HistoryStore &store = importedStore(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoryQueries::nodeHistory(store, QStringLiteral("2:205/10")));
}
BENCHMARK(BM_HistoryNode)
    ->Args({34'000, 2'000})
    ->Args({34'000, 520})
    ->Args({34'000, 52})
    ->Args({34'000, 10})
    ->Unit(benchmark::kMillisecond);

void BM_HistoryFindSysop(benchmark::State &state)
{
    HistoryStore &store = importedStore(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoryQueries::findText(store, QStringLiteral("leora nettle")));
}
BENCHMARK(BM_HistoryFindSysop)
    ->Args({34'000, 2'000})
    ->Args({34'000, 520})
    ->Args({34'000, 52})
    ->Args({34'000, 10})
    ->Unit(benchmark::kMillisecond);

// The records of the list in the middle of the series against the limit proxy of that list.
void BM_HistoryAtOverLimitProxy(benchmark::State &state)
{
    const BenchSeries &series = benchSeries(int(state.range(0)), int(state.range(1)));
    HistoryStore &store = importedStore(int(state.range(0)), int(state.range(1)));
    const qsizetype middle = series.files.size() / 2;
    Clock::duration proxy{};
    Clock::duration at{};
    for (auto _ : state) {
        timed(proxy, [&] { benchmark::DoNotOptimize(limitProxy(series.files.at(middle))); });
        timed(at, [&] { benchmark::DoNotOptimize(HistoryQueries::recordsAt(store, series.dates.at(middle))); });
    }
    state.counters["at/limit"] = double(at.count()) / double(proxy.count());
}
BENCHMARK(BM_HistoryAtOverLimitProxy)
    ->Args({34'000, 2'000})
    ->Args({34'000, 520})
    ->Args({34'000, 104})
    ->Args({34'000, 52})
    ->Args({34'000, 10})
    ->Unit(benchmark::kMillisecond);

// The text of the list in the middle of the series, made again of its year's copy and the changes
// since, against the limit proxy of that list.
void BM_HistoryTextAtOverLimitProxy(benchmark::State &state)
{
    const BenchSeries &series = benchSeries(int(state.range(0)), int(state.range(1)));
    HistoryStore &store = importedStore(int(state.range(0)), int(state.range(1)));
    const QString network = HistoryQueries::networkWithMostLists(store).value_or(QString());
    const qsizetype middle = series.files.size() / 2;
    Clock::duration proxy{};
    Clock::duration at{};
    for (auto _ : state) {
        timed(proxy, [&] { benchmark::DoNotOptimize(limitProxy(series.files.at(middle))); });
        timed(at,
              [&] { benchmark::DoNotOptimize(HistoryQueries::listTextAt(store, series.dates.at(middle), network)); });
    }
    state.counters["text/limit"] = double(at.count()) / double(proxy.count());
}
BENCHMARK(BM_HistoryTextAtOverLimitProxy)
    ->Args({34'000, 2'000})
    ->Args({34'000, 520})
    ->Args({34'000, 104})
    ->Unit(benchmark::kMillisecond);

// The counts the store keeps of every list of the network, as `vmr history stats` reads them, and
// of a flag, as `--flag` works it out from the versions.
void BM_HistoryStats(benchmark::State &state)
{
    HistoryStore &store = importedStore(int(state.range(0)), int(state.range(1)));
    const QString network = HistoryQueries::networkWithMostLists(store).value_or(QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkStats::countsOf(store, network, {}));
}
BENCHMARK(BM_HistoryStats)->Args({34'000, 2'000})->Args({34'000, 520})->Unit(benchmark::kMillisecond);

void BM_HistoryStatsByNet(benchmark::State &state)
{
    HistoryStore &store = importedStore(int(state.range(0)), int(state.range(1)));
    const QString network = HistoryQueries::networkWithMostLists(store).value_or(QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkStats::countsOf(store, network, ListCountsTable::Group::Nets));
}
BENCHMARK(BM_HistoryStatsByNet)->Args({34'000, 2'000})->Args({34'000, 520})->Unit(benchmark::kMillisecond);

void BM_HistoryStatsFlag(benchmark::State &state)
{
    HistoryStore &store = importedStore(int(state.range(0)), int(state.range(1)));
    const QString network = HistoryQueries::networkWithMostLists(store).value_or(QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkStats::flagCounts(store, network, QStringLiteral("IBN")));
}
BENCHMARK(BM_HistoryStatsFlag)->Args({34'000, 2'000})->Args({34'000, 520})->Unit(benchmark::kMillisecond);

} // namespace
