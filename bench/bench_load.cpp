// Loading a nodelist: reading and splitting, building the tree, and the whole load in the real
// window up to the tree painted with item 1 selected and expanded; also emptying the tree and
// expanding and collapsing a whole zone.

#include "BenchFiles.h"
#include "NodeTreeModel.h"
#include "NodelistLoader.h"
#include "frmMain.h"
#include "modVelmora.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_ReadLines(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readNodelistLines(path));
}
BENCHMARK(BM_ReadLines)->Arg(50'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_BuildTree(benchmark::State &state)
{
    const auto lines = readNodelistLines(syntheticNodelistPath(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildNodeTree(lines, StationOptions()));
}
BENCHMARK(BM_BuildTree)->Arg(50'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The user's view of a load: from LoadNodelist to the tree painted.
void BM_LoadNodelistWindow(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    frmMain window;
    window.resize(600, 600);
    window.show();
    // As at startup, the window has been painted before the first load begins.
    window.repaint();
    QCoreApplication::processEvents();
    QTreeView *tree = window.findChild<QTreeView *>(QStringLiteral("Nodetree"));
    for (auto _ : state) {
        window.setCurrentPath(path);
        window.LoadNodelist();
        tree->viewport()->repaint();
    }
    state.counters["items"] = double(window.nodeTree().count());
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_LoadNodelistWindow)->Arg(50'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClearNodelistTree(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    frmMain window;
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        window.setCurrentPath(path);
        window.LoadNodelist();
        state.ResumeTiming();
        window.ClearNodelistTree();
    }
}
BENCHMARK(BM_ClearNodelistTree)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// After the tree is emptied, the list's memory goes back to the system when events next run.
void BM_ReleaseNodelistMemory(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    frmMain window;
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        window.setCurrentPath(path);
        window.LoadNodelist();
        window.ClearNodelistTree();
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReleaseNodelistMemory)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A user can expand a whole zone with the * key and collapse everything again.
void BM_ExpandCollapseZone(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    frmMain window;
    window.show();
    window.setCurrentPath(path);
    window.LoadNodelist();
    auto *tree = window.findChild<QTreeView *>(QStringLiteral("Nodetree"));
    auto *model = static_cast<NodeTreeModel *>(tree->model());
    const QModelIndex zone = model->indexOfItem(0);
    for (auto _ : state) {
        tree->expandRecursively(zone);
        tree->viewport()->repaint();
        tree->collapseAll();
        tree->viewport()->repaint();
    }
}
BENCHMARK(BM_ExpandCollapseZone)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Loads record the last path: keep that away from the build directory.
    QTemporaryDir settingsDir;
    modVelmora::setProgramDirectory(settingsDir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
