// Counting a list, as the history does at every import: against the limit proxy, side by side in
// every iteration, the list split into lines alone and split with the counts taken in the same
// pass (all of them, or the structure alone, as an import takes them); and the counts of a list
// read before.
//
// Every benchmark runs several repetitions and reports each of them and their median.

#include "bench/BenchTiming.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/stats/ListCounts.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Repetitions = 7;

void splitOnly(const QString &path)
{
    const LineTable lines = LineTable::fromContent(readNodelistFile(path));
    benchmark::DoNotOptimize(lines.upperBound());
}

void splitAndCount(const QString &path, ListCounter::Scope scope)
{
    ListCounter counter(scope);
    const LineTable lines = LineTable::fromContent(readNodelistFile(path), TextCodec::Choice::Automatic, counter);
    benchmark::DoNotOptimize(counter.counts()[ListCount::Records]);
}

// The proxy, the split alone and the split that counts, one after the other: the split that
// counts against the proxy, and what the counting adds to the split against the proxy. The second
// argument is the scope: everything (0), or the structure alone (1), as an import counts a list.
void BM_CountInSplitOverLimitProxy(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    const ListCounter::Scope scope = state.range(1) == 0 ? ListCounter::Scope::Everything
                                                         : ListCounter::Scope::Structure;
    BenchClock::duration proxy{};
    BenchClock::duration split{};
    BenchClock::duration counted{};
    for (auto _ : state) {
        timed(proxy, [&] { benchmark::DoNotOptimize(limitProxy(path)); });
        timed(split, [&] { splitOnly(path); });
        timed(counted, [&] { splitAndCount(path, scope); });
    }
    state.counters["split+count/limit"] = double(counted.count()) / double(proxy.count());
    state.counters["count/limit"] = double((counted - split).count()) / double(proxy.count());
}
BENCHMARK(BM_CountInSplitOverLimitProxy)
    ->Args({34'000, 0})
    ->Args({1'000'000, 0})
    ->Args({34'000, 1})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions);

// The counts of a list already split, in a pass of their own.
void BM_CountList(benchmark::State &state)
{
    const LineTable lines = LineTable::fromContent(readNodelistFile(syntheticNodelistPath(int(state.range(0)))));
    for (auto _ : state)
        benchmark::DoNotOptimize(countList(lines)[ListCount::Records]);
}
BENCHMARK(BM_CountList)->Arg(34'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

} // namespace
