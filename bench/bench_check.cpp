// Checking a list before it goes out: vmr check of the generator's list against the limit proxy,
// side by side in every iteration, and the check's own pass over a list read before.
//
// Every benchmark runs several repetitions and reports each of them and their median. The peak
// memory is the process's, so a figure for vmr check alone comes from a run of that benchmark
// alone (--benchmark_filter=BM_VmrCheck/), set beside the peak of loading the list
// (BM_LoadForComparison in a run of its own).

#include "bench/BenchTiming.h"
#include "cli/VmrCommands.h"
#include "nodelist/check/ListCheck.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int Repetitions = 7;

bool openNull(QFile &null, benchmark::State &state)
{
    null.setFileName(QStringLiteral("/dev/null"));
    if (null.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    state.SkipWithError("cannot open /dev/null");
    return false;
}

// vmr check of the list, its findings written to /dev/null, as a script runs it: the list read,
// split, checked and every finding written. The generated list has faults (Pvt nodes with a phone,
// region numbers that nets of their zone take again), so the status is 3.
void runCheck(const QString &path, QFile &null, benchmark::State &state)
{
    if (runVmr({QStringLiteral("check"), path}, null, null) != 3)
        state.SkipWithError("vmr check found no error");
}

void BM_VmrCheck(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    QFile null;
    if (!openNull(null, state))
        return;
    for (auto _ : state)
        runCheck(path, null, state);
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_VmrCheck)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// The limit proxy and vmr check one after the other in every iteration: the ratio of their sums.
void BM_VmrCheckOverLimitProxy(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    QFile null;
    if (!openNull(null, state))
        return;
    BenchClock::duration proxy{};
    BenchClock::duration check{};
    for (auto _ : state) {
        timed(proxy, [&] { benchmark::DoNotOptimize(limitProxy(path)); });
        timed(check, [&] { runCheck(path, null, state); });
    }
    state.counters["check/limit"] = double(check.count()) / double(proxy.count());
}
BENCHMARK(BM_VmrCheckOverLimitProxy)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// The check as the viewer runs it, on the list it shows: its kind read and its lines checked, no
// file read and no output.
void BM_CheckList(benchmark::State &state)
{
    const LineTable lines = LineTable::fromContent(readNodelistFile(syntheticNodelistPath(int(state.range(0)))));
    for (auto _ : state)
        benchmark::DoNotOptimize(checkList(lines).findings.size());
}
BENCHMARK(BM_CheckList)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// What loading the list takes, the tree built, for the peak memory the check is held to: run it
// alone.
void BM_LoadForComparison(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildNodeStore(readNodelistFile(path), StationOptions()));
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_LoadForComparison)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

} // namespace
