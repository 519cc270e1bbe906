// Comparing lists in the window: File > Compare With from the file chosen to the rows painted, the
// Changes pane given a hundred thousand changes, and scrolling through them.
//
// VELMORA_BENCH_OLD and VELMORA_BENCH_NEW, when both are set, name the two lists the window
// compares instead of the synthetic ones (a real list and the week after it, say).

#include "bench/RowsViewJumps.h"
#include "nodelist/compare/ComparedLists.h"
#include "nodelist/compare/ListChangesModel.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"
#include "ui/ChangesPane.h"
#include "ui/Platform.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

// The records of the largest list published so far, rounded up.
constexpr int LargestRealList = 34'000;

std::pair<QString, QString> comparedPaths()
{
    const QString old = qEnvironmentVariable("VELMORA_BENCH_OLD");
    const QString now = qEnvironmentVariable("VELMORA_BENCH_NEW");
    if (!old.isEmpty() && !now.isEmpty())
        return {old, now};
    return {syntheticNodelistPath(LargestRealList), syntheticNextWeekPath(LargestRealList, 1.0)};
}

// The whole compare as the user sees it, without the dialog: the list chosen is read, compared
// with the open one and its changes painted in the pane.
void BM_CompareWithInWindow(benchmark::State &state)
{
    // Named apart, not bound as a pair: a lambda below captures the new one.
    const std::pair<QString, QString> paths = comparedPaths();
    const QString &old = paths.first;
    const QString &now = paths.second;
    frmMain window;
    window.resize(600, 600);
    window.show();
    window.document().setPath(old);
    window.LoadNodelist();
    Platform::setOpenFileDialog([now](QWidget *, const Platform::OpenFileRequest &) { return now; });
    auto *compareWith = window.findChild<QAction *>(QStringLiteral("mnuFileCompareWith"));
    auto *pane = window.findChild<ChangesPane *>(QStringLiteral("ChangesPane"));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        compareWith->trigger();
        pane->view()->viewport()->repaint();
    }
    Platform::setOpenFileDialog({});
    state.counters["changes"] = double(pane->model()->rowCount());
}
BENCHMARK(BM_CompareWithInWindow)->Unit(benchmark::kMillisecond);

// Changes of a million-record list with about one node record in ten changed.
std::shared_ptr<const ComparedLists> manyChanges()
{
    static const std::shared_ptr<const ComparedLists> lists = [] {
        const auto read = [](const QString &path) { return ComparedList{readNodelistLines(path), path}; };
        return std::make_shared<const ComparedLists>(
            ComparedLists::compare(read(syntheticNodelistPath(1'000'000)),
                                   read(syntheticNextWeekPath(1'000'000, 10.0))));
    }();
    return lists;
}

// A pane of the main window's size, shown.
struct ShownPane
{
    QMainWindow window;
    ChangesPane pane{&window};

    ShownPane()
    {
        window.resize(640, 600);
        pane.setExtent(360);
        window.show();
        pane.setShown(true);
        QCoreApplication::processEvents();
    }
};

// The changes given to the pane and painted.
void BM_ChangesPaneShowsRows(benchmark::State &state)
{
    const std::shared_ptr<const ComparedLists> lists = manyChanges();
    ShownPane shown;
    for (auto _ : state) {
        shown.pane.setComparison(lists, QStringLiteral("Old\nNew\nCounts"));
        shown.pane.view()->viewport()->repaint();
        state.PauseTiming();
        shown.pane.setComparison(nullptr, {});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(lists->changes.size());
}
BENCHMARK(BM_ChangesPaneShowsRows)->Unit(benchmark::kMillisecond);

// With the rows shown: a jump to the end of the list and back, each painted.
void BM_ChangesViewResponds(benchmark::State &state)
{
    ShownPane shown;
    shown.pane.setComparison(manyChanges(), QStringLiteral("Old\nNew\nCounts"));
    QTreeView *view = shown.pane.view();
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state)
        jumpToTheOtherEnd(view, row);
}
BENCHMARK(BM_ChangesViewResponds)->Unit(benchmark::kMillisecond);

} // namespace
