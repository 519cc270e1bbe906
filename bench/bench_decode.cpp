// Decoding one entry (status, services, times, flags and routing) at any list size, and the cases
// that cost the most: the last node of a large net without hubs, and records of many flags.

#include "nodelist/entry/EntryDecoder.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"

#include <benchmark/benchmark.h>

namespace {

NodeStore treeOf(const QByteArray &list)
{
    return buildNodeStore(std::make_shared<const LineTable>(LineTable::fromFileBytes(list)), {});
}

const LocalClock Clock{QTimeZone(3600), QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc())};

// Entries spread over the whole list, a different one each time.
void BM_DecodeEntry(benchmark::State &state)
{
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    qsizetype item = 0;
    for (auto _ : state) {
        item = (item + 7919) % tree.count();
        benchmark::DoNotOptimize(decodeEntry(tree, item, Clock));
    }
}
BENCHMARK(BM_DecodeEntry)->Arg(50'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The fields alone, without the routing.
void BM_DecodeRecord(benchmark::State &state)
{
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    const LineTable &lines = tree.lines();
    qsizetype item = 0;
    for (auto _ : state) {
        item = (item + 7919) % tree.count();
        benchmark::DoNotOptimize(decodeRecord(lines.bytes(tree.line(item)), lines.encoding(), Clock));
    }
}
BENCHMARK(BM_DecodeRecord)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// A record with many kinds of flags, as the busiest real entries have.
void BM_DecodeRichRecord(benchmark::State &state)
{
    const QByteArray record = "Hub,100,fido.example.org,Anytown_XX,Sysop_One,1-555-555-0123,9600,CM,MO,XA,V34,V42b,"
                              "H16,VFC,V32T,X75,V110H,INA:bbs.example.org,INA:alt.example.net,IBN,IBN:24555,IFC,"
                              "ITN:2323,IVM,IFT,IEM:fido@example.org,IMI,PING,#09,TuB,U,ENC,NEC,SDS,QQ7";
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeRecord(record, TextCodec::Encoding::Utf8, Clock));
}
BENCHMARK(BM_DecodeRichRecord)->Unit(benchmark::kMicrosecond);

// The last node of a net of `range` nodes and no hub: the hub is looked for back to the host.
void BM_DecodeEntryInLargeNetWithoutHubs(benchmark::State &state)
{
    QByteArray list = "Zone,1,Z,Loc,Sysop,-Unpublished-,300,CM\r\nHost,100,H,Loc,Sysop,-Unpublished-,300,CM\r\n";
    for (int node = 1; node <= state.range(0); ++node)
        list += "Pvt," + QByteArray::number(node) + ",Node,Loc,Sysop,-Unpublished-,300,CM,IBN\r\n";
    const NodeStore tree = treeOf(list);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeEntry(tree, tree.count() - 1, Clock));
}
BENCHMARK(BM_DecodeEntryInLargeNetWithoutHubs)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// A flags field of `range` bytes of short flags: past the first flags they are only counted.
void BM_DecodeHugeFlagsField(benchmark::State &state)
{
    const QByteArray record = ",1,Node,Loc,Sysop,-Unpublished-,300," + QByteArray("IBN,").repeated(state.range(0) / 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeRecord(record, TextCodec::Encoding::Utf8, Clock));
    state.SetBytesProcessed(state.iterations() * record.size());
}
BENCHMARK(BM_DecodeHugeFlagsField)->Arg(1'000'000)->Arg(50'000'000)->Unit(benchmark::kMillisecond);

} // namespace
