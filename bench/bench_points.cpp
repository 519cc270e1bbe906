// Pointlists beside the nodelist they belong to: a 76,000-point Boss-format list (the size of the
// largest zone pointlist) under the nodes of a 34,000-record nodelist (the largest real list).
//
// What reading a pointlist's structure adds to its plain load: the pointlist loaded as a plain
// list (its lines split, its records classified into a tree), against the same load with the
// pointlist reader taking every line in the same pass, side by side in every iteration. And the
// zones of the nodelist's nets, which bosses without a zone take theirs from.

#include "bench/BenchTiming.h"
#include "nodelist/points/NetZones.h"
#include "nodelist/points/PointlistReader.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using Clock = BenchClock;

constexpr int NodelistRecords = 34'000;
constexpr int Points = 76'000;

void BM_PointlistReadOverPlainLoad(benchmark::State &state)
{
    const QString path = syntheticPointlistPath(NodelistRecords, Points);
    Clock::duration plain{};
    Clock::duration read{};
    for (auto _ : state) {
        timed(plain, [&] { benchmark::DoNotOptimize(buildNodeStore(readNodelistFile(path), {})); });
        timed(read, [&] {
            PointlistReader reader;
            std::optional<NodeStore> tree = buildNodeStore(readNodelistFile(path), {});
            const LineTable &lines = tree->lines();
            for (qsizetype line = 1; line <= lines.upperBound(); ++line)
                reader.addLine(line, lines.bytes(line));
            benchmark::DoNotOptimize(reader.finish());
        });
    }
    state.counters["read/plain"] = double(read.count()) / double(plain.count());
}
BENCHMARK(BM_PointlistReadOverPlainLoad)->Unit(benchmark::kMillisecond);

// Thousands of small lists opened together, as a script may name them with --with, each of a
// network of its own: the time a list takes stays the same whatever their number (items/s flat
// from 1,000 to 8,000 lists).
void BM_ManyListsTogether(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::vector<QByteArray> contents;
    for (int k = 1; k <= count; ++k) {
        contents.push_back(";A Net%1 Nodelist for Friday, January 5, 1996 -- Day number 005 : 0\r\n"
                           "Zone,%1,Zone,Town,Sysop,-Unpublished-,300\r\n"_ba.replace("%1", QByteArray::number(k)));
    }
    for (auto _ : state) {
        std::vector<ListToLoad> lists;
        for (int k = 0; k < count; ++k)
            lists.push_back({FileContent::fromBytes(contents[size_t(k)]), TextCodec::Choice::Automatic,
                             u"l%1"_s.arg(k + 1), std::nullopt});
        benchmark::DoNotOptimize(loadLists(std::move(lists), {}));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ManyListsTogether)->Arg(1'000)->Arg(8'000)->Unit(benchmark::kMillisecond);

void BM_PointlistInTheLoadsPass(benchmark::State &state)
{
    const QString path = syntheticPointlistPath(NodelistRecords, Points);
    for (auto _ : state) {
        PointlistReader reader;
        const LineTable lines = LineTable::fromContent(readNodelistFile(path), TextCodec::Choice::Automatic,
                                                       [&reader](const LineTable &, qsizetype index,
                                                                 QByteArrayView line) { reader.addLine(index, line); });
        benchmark::DoNotOptimize(reader.finish());
    }
}
BENCHMARK(BM_PointlistInTheLoadsPass)->Unit(benchmark::kMillisecond);

// The pointlist opened beside the nodelist, its points under their bosses, against the two files
// loaded as plain lists, side by side in every iteration.
void BM_PointlistBesideNodelistOverPlainLoads(benchmark::State &state)
{
    const QString nodelist = syntheticNodelistPath(NodelistRecords);
    const QString pointlist = syntheticPointlistPath(NodelistRecords, Points);
    Clock::duration plain{};
    Clock::duration together{};
    for (auto _ : state) {
        timed(plain, [&] {
            benchmark::DoNotOptimize(buildNodeStore(readNodelistFile(nodelist), {}));
            benchmark::DoNotOptimize(buildNodeStore(readNodelistFile(pointlist), {}));
        });
        timed(together, [&] {
            std::vector<ListToLoad> lists;
            lists.push_back({readNodelistFile(nodelist), TextCodec::Choice::Automatic, u"NODELIST"_s, {}});
            lists.push_back({readNodelistFile(pointlist), TextCodec::Choice::Automatic, u"POINTS"_s, {}});
            benchmark::DoNotOptimize(loadLists(std::move(lists), {}));
        });
    }
    state.counters["together/plain"] = double(together.count()) / double(plain.count());
}
BENCHMARK(BM_PointlistBesideNodelistOverPlainLoads)->Unit(benchmark::kMillisecond);

// One nodelist as the window loads it now, telling a pointlist from its structure in the same
// pass, against the plain load it made before.
void BM_OneNodelistOverPlainLoad(benchmark::State &state)
{
    const QString nodelist = syntheticNodelistPath(NodelistRecords);
    Clock::duration plain{};
    Clock::duration loaded{};
    for (auto _ : state) {
        timed(plain, [&] { benchmark::DoNotOptimize(buildNodeStore(readNodelistFile(nodelist), {})); });
        timed(loaded, [&] {
            benchmark::DoNotOptimize(loadTree(readNodelistFile(nodelist), {}, TextCodec::Choice::Automatic, {}));
        });
    }
    state.counters["loaded/plain"] = double(loaded.count()) / double(plain.count());
}
BENCHMARK(BM_OneNodelistOverPlainLoad)->Unit(benchmark::kMillisecond);

void BM_NetZonesOfTheNodelist(benchmark::State &state)
{
    const std::shared_ptr<const LineTable> lines = readNodelistLines(syntheticNodelistPath(NodelistRecords));
    for (auto _ : state)
        benchmark::DoNotOptimize(NetZones::fromNodelist(*lines));
}
BENCHMARK(BM_NetZonesOfTheNodelist)->Unit(benchmark::kMillisecond);

} // namespace
