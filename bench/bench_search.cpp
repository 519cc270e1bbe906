// One press of Search that finds nothing, which walks the whole line table, for each kind of
// query; and the details of an item at the bottom of the tree.

#include "common/modCommonFunctions.h"
#include "nodelist/search/NodeSearch.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"
#include "testdata/NodelistGenerator.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

// The synthetic list with one line in twenty holding a letter beyond ASCII at its end, so that
// those lines are decoded and cased as text.
const NodeStore &partlyNonAsciiTree(int records)
{
    // One tree per record count, kept for the whole program. A repeated count reuses the cached
    // tree, and the build happens outside the timed loop.
    static std::map<int, NodeStore> trees;
    auto found = trees.find(records);
    if (found == trees.end()) {
        QByteArray bytes = generateNodelist(records, 1);
        QByteArray marked;
        // Only a reservation for the added bytes; appends still grow the buffer if the estimate
        // falls short.
        marked.reserve(bytes.size() + bytes.size() / 500);
        qsizetype line = 0;
        for (const QByteArray &text : bytes.split('\n')) {
            // The CR is taken off first so that the marker lands at the end of the line's text,
            // ahead of its line ending.
            const bool crLf = text.endsWith('\r');
            marked += crLf ? text.chopped(1) : text;
            // line counts the pieces from 1, so the 20th, 40th and later pieces each get the two
            // marker bytes.
            if (++line % 20 == 0)
                marked += "\xc3\xa9";
            marked += crLf ? "\r\n" : "\n";
        }
        auto lines = std::make_shared<const LineTable>(LineTable::fromFileBytes(marked));
        // std::map does not move its elements, so the returned reference stays valid when other
        // counts are added.
        found = trees.emplace(records, buildNodeStore(std::move(lines), {})).first;
    }
    return found->second;
}

// Every iteration is one search that must end in NoMatch. Any hit stops the benchmark, so each
// timing covers a walk of the whole table.
void pressSearchFindingNothing(benchmark::State &state, const NodeStore &tree, const QString &query)
{
    for (auto _ : state) {
        const SearchOutcome outcome = searchNext(tree, SearchQuery::parse(query), false, 0);
        if (outcome.result != SearchOutcome::Result::NoMatch) {
            state.SkipWithError("the query found something");
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
    // Reports the table's upper bound, the number of lines each press walks.
    state.counters["lines"] = double(tree.lines().upperBound());
}

void BM_SearchAddress(benchmark::State &state)
{
    pressSearchFindingNothing(state, syntheticTree(int(state.range(0))), QStringLiteral("3:9999/9999"));
}
BENCHMARK(BM_SearchAddress)->Arg(50'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SearchAnyField(benchmark::State &state)
{
    pressSearchFindingNothing(state, syntheticTree(int(state.range(0))), QStringLiteral("Ravens Nest"));
}
BENCHMARK(BM_SearchAnyField)->Arg(50'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SearchOneField(benchmark::State &state)
{
    pressSearchFindingNothing(state, syntheticTree(int(state.range(0))), QStringLiteral("sysop:alder zz"));
}
BENCHMARK(BM_SearchOneField)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SearchNonAsciiNeedle(benchmark::State &state)
{
    pressSearchFindingNothing(state, syntheticTree(int(state.range(0))), QStringLiteral("M\u00fcller"));
}
BENCHMARK(BM_SearchNonAsciiNeedle)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SearchAnyFieldPartlyNonAscii(benchmark::State &state)
{
    pressSearchFindingNothing(state, partlyNonAsciiTree(int(state.range(0))), QStringLiteral("Ravens Nest"));
}
BENCHMARK(BM_SearchAnyFieldPartlyNonAscii)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SearchAddressPartlyNonAscii(benchmark::State &state)
{
    pressSearchFindingNothing(state, partlyNonAsciiTree(int(state.range(0))), QStringLiteral("3:9999/9999"));
}
BENCHMARK(BM_SearchAddressPartlyNonAscii)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// For comparison: the rules read literally, each line decoded, lower-cased and split.
void BM_SearchAnyFieldLineByLineReference(benchmark::State &state)
{
    using namespace modCommonFunctions;
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    const LineTable &lines = tree.lines();
    const QString needle = QStringLiteral("ravens_nest");
    for (auto _ : state) {
        qsizetype match = 0;
        // The loop stops at the first match. Since none is expected, it runs over every line, from
        // 1 to upperBound.
        for (qsizetype k = 1; k <= lines.upperBound() && match == 0; ++k) {
            const QString line = trimBlanks(lines.text(k)).toLower();
            // Empty lines and lines starting with ';' are skipped before any splitting.
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            // Splits into at most 8 fields, which the loop below reads from index 1 to 8.
            const TextTable fields = SplitToTable(QStringLiteral(","), line, 0, 8);
            for (int f = 1; f <= 8 && match == 0; ++f) {
                if (fields.at(f).contains(needle))
                    match = k;
            }
        }
        benchmark::DoNotOptimize(match);
    }
}
// Fixed at two iterations, whatever the timer would otherwise choose.
BENCHMARK(BM_SearchAnyFieldLineByLineReference)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NodeDetails(benchmark::State &state)
{
    const NodeStore &tree = syntheticTree(int(state.range(0)));
    // The tree's last item, the bottom of the tree. This takes a non-empty tree.
    const qsizetype last = tree.count() - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(deriveNodeDetails(tree, last));
}
BENCHMARK(BM_NodeDetails)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
