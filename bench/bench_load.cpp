// Loading a nodelist: the limit a load can approach (a bare read, split and keyword walk with no
// window), the load's own pass, and the whole load in the real window up to the tree painted with
// item 1 selected and expanded, as a first load and as a reload; also emptying the tree,
// expanding and collapsing a whole zone, a press of Search in the window, and vmr's tree, show, show
// --json and diff.
//
// Every benchmark runs several repetitions and reports each of them and their median. Loads show
// the station names of every level: the options a window starts with, as after a first start.

#include "bench/BenchTiming.h"
#include "cli/VmrCommands.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/BenchFiles.h"
#include "ui/NodeTreeView.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int Repetitions = 7;

using Clock = BenchClock;

void BM_LimitProxy(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    for (auto _ : state) {
        const qsizetype records = limitProxy(path);
        if (records < 0)
            state.SkipWithError("cannot open the list");
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_LimitProxy)->Arg(1'000'000)->Arg(3'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// The load's work without a window: the file mapped, its lines found and classified and the tree
// built in one pass.
void BM_ReadAndBuildTree(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildNodeStore(readNodelistFile(path), StationOptions()));
}
BENCHMARK(BM_ReadAndBuildTree)
    ->Arg(50'000)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions);

// /dev/null, opened for vmr to write to; closed, with the benchmark skipped, when it cannot be.
bool openNull(QFile &null, benchmark::State &state)
{
    null.setFileName(QStringLiteral("/dev/null"));
    if (null.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    state.SkipWithError("cannot open /dev/null");
    return false;
}

// vmr run with `arguments` and then the list at `path`, its output to /dev/null, in every
// iteration: the load and the output together, as a script runs them.
void runVmrToNull(benchmark::State &state, const QStringList &arguments, const QString &path)
{
    QFile null;
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the list");
        return;
    }
    if (!openNull(null, state))
        return;
    for (auto _ : state) {
        if (runVmr(arguments + QStringList{path}, null, null) != 0)
            state.SkipWithError("vmr failed");
    }
}

// vmr writing every item's line, and every item's details, to /dev/null; compare with the limit
// above.
void BM_VmrTree(benchmark::State &state)
{
    runVmrToNull(state, {QStringLiteral("tree")}, syntheticNodelistPath(int(state.range(0))));
}
BENCHMARK(BM_VmrTree)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void BM_VmrShow(benchmark::State &state)
{
    runVmrToNull(state, {QStringLiteral("show")}, syntheticNodelistPath(int(state.range(0))));
}
BENCHMARK(BM_VmrShow)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// Every entry decoded, as JSON: against vmr show on the same list, the cost of the decoding.
void BM_VmrShowJson(benchmark::State &state)
{
    runVmrToNull(state, {QStringLiteral("show"), QStringLiteral("--json")}, syntheticNodelistPath(int(state.range(0))));
}
BENCHMARK(BM_VmrShowJson)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// The path of a list of one zone and one host with `nodes` nodes and no hub under it, written once
// for the process. Every node's entry names the host's hub, which is looked for among the nodes
// before it: the time must grow with the number of nodes, not with its square.
QString wideHostListPath(int nodes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("WIDE%1.001").arg(nodes));
    if (QFileInfo::exists(path))
        return path;
    QByteArray list = ";A Wide host\r\nZone,1,Zone_One,Loc,Sysop,-Unpublished-,300,CM\r\n"
                      "Host,100,Wide_Net,Loc,Sysop,-Unpublished-,300,CM\r\n";
    for (int node = 1; node <= nodes; ++node)
        list += "," + QByteArray::number(node) + ",Node,Loc,Sysop,-Unpublished-,300,CM,IBN\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size())
        return {};
    return path;
}

void BM_VmrShowJsonWideHost(benchmark::State &state)
{
    runVmrToNull(state, {QStringLiteral("show"), QStringLiteral("--json")}, wideHostListPath(int(state.range(0))));
}
BENCHMARK(BM_VmrShowJsonWideHost)->Arg(40'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same ratios measured side by side: every iteration runs the limit, vmr tree and vmr show
// one after the other, so that a change in the machine's speed between benchmarks, which shifts
// the ratios of the three above, touches all three alike. Reports each command's time over the
// limit's, summed over the iterations.
void BM_VmrOverLimitProxy(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    QFile null;
    if (!openNull(null, state))
        return;
    Clock::duration proxy{};
    Clock::duration tree{};
    Clock::duration show{};
    for (auto _ : state) {
        timed(proxy, [&] { benchmark::DoNotOptimize(limitProxy(path)); });
        timed(tree, [&] { runVmr({QStringLiteral("tree"), path}, null, null); });
        timed(show, [&] { runVmr({QStringLiteral("show"), path}, null, null); });
    }
    state.counters["tree/limit"] = double(tree.count()) / double(proxy.count());
    state.counters["show/limit"] = double(show.count()) / double(proxy.count());
}
BENCHMARK(BM_VmrOverLimitProxy)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// vmr diff of a list and its next week, against the limit proxy of one list, side by side as
// above: the time of the diff over the proxy's, summed over the iterations.
void BM_VmrDiffOverLimitProxy(benchmark::State &state)
{
    const QString before = syntheticNodelistPath(int(state.range(0)));
    const QString after = syntheticNextWeekPath(int(state.range(0)), 1.0);
    QFile null;
    if (!openNull(null, state))
        return;
    Clock::duration proxy{};
    Clock::duration diff{};
    for (auto _ : state) {
        timed(proxy, [&] { benchmark::DoNotOptimize(limitProxy(before)); });
        timed(diff, [&] {
            if (runVmr({QStringLiteral("diff"), before, after}, null, null) != 3)
                state.SkipWithError("vmr diff found no change");
        });
    }
    state.counters["diff/limit"] = double(diff.count()) / double(proxy.count());
}
BENCHMARK(BM_VmrDiffOverLimitProxy)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

std::unique_ptr<frmMain> paintedWindow()
{
    auto window = std::make_unique<frmMain>();
    window->resize(600, 600);
    window->show();
    // As at startup, the window has been painted before the first load begins.
    window->repaint();
    QCoreApplication::processEvents();
    return window;
}

void loadAndPaint(frmMain &window, const QString &path)
{
    window.document().setPath(path);
    window.LoadNodelist();
    window.findChild<QTreeView *>(QStringLiteral("Nodetree"))->viewport()->repaint();
}

// The user's view of opening a list in a window that shows none: from LoadNodelist to the tree
// painted.
void BM_FirstLoadInWindow(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmMain> window = paintedWindow();
        state.ResumeTiming();
        loadAndPaint(*window, path);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_FirstLoadInWindow)
    ->Arg(50'000)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Repetitions);

// Opening the list again while it is shown: the old tree is emptied first.
void BM_ReloadInWindow(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    std::unique_ptr<frmMain> window = paintedWindow();
    loadAndPaint(*window, path);
    for (auto _ : state)
        loadAndPaint(*window, path);
    state.counters["items"] = double(window->document().store().count());
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_ReloadInWindow)
    ->Arg(1'000'000)
    ->Arg(3'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Repetitions);

void BM_ClearNodelistTree(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    std::unique_ptr<frmMain> window = paintedWindow();
    for (auto _ : state) {
        state.PauseTiming();
        loadAndPaint(*window, path);
        state.ResumeTiming();
        window->ClearNodelistTree();
    }
}
BENCHMARK(BM_ClearNodelistTree)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(Repetitions);

// After the tree is emptied, the list's memory goes back to the system when events next run.
void BM_ReleaseNodelistMemory(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    std::unique_ptr<frmMain> window = paintedWindow();
    for (auto _ : state) {
        state.PauseTiming();
        loadAndPaint(*window, path);
        window->ClearNodelistTree();
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReleaseNodelistMemory)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(Repetitions);

// A user can expand a whole zone with the * key and collapse everything again.
void BM_ExpandCollapseZone(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    std::unique_ptr<frmMain> window = paintedWindow();
    loadAndPaint(*window, path);
    auto *tree = window->findChild<QTreeView *>(QStringLiteral("Nodetree"));
    auto *model = static_cast<NodeTreeModel *>(tree->model());
    const QModelIndex zone = model->indexOfItem(0);
    for (auto _ : state) {
        tree->expandRecursively(zone);
        tree->viewport()->repaint();
        tree->collapseAll();
        tree->viewport()->repaint();
    }
}
BENCHMARK(BM_ExpandCollapseZone)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(Repetitions);

// The * key on a host of a million nodes, and Qt's own recursive expansion for comparison.
QString hostOfAMillionNodesPath()
{
    const QString path = QDir::temp().filePath(QStringLiteral("velmora-bench-host-1000000.txt"));
    if (!QFileInfo::exists(path)) {
        QByteArray list = "Zone,1,Zone_One,Town,Zed,1-555,9600,CM\r\nHost,100,Big_Net,Town,Hal,1-555,9600,CM\r\n";
        for (int node = 1; node <= 1'000'000; ++node)
            list += "," + QByteArray::number(node) + ",Node,Town,Sysop,1-555-0000,9600,CM\r\n";
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(list);
    }
    return path;
}

void expandHost(benchmark::State &state, const std::function<void(NodeTreeView *, const QModelIndex &)> &expand)
{
    std::unique_ptr<frmMain> window = paintedWindow();
    loadAndPaint(*window, hostOfAMillionNodesPath());
    auto *tree = window->findChild<NodeTreeView *>(QStringLiteral("Nodetree"));
    const QModelIndex host = static_cast<NodeTreeModel *>(tree->model())->indexOfItem(1);
    for (auto _ : state) {
        tree->setCurrentIndex(host);
        expand(tree, host);
        tree->viewport()->repaint();
        state.PauseTiming();
        tree->collapseAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peakResidentMiB();
}

void BM_AsteriskOnAHostOfAMillionNodes(benchmark::State &state)
{
    expandHost(state, [](NodeTreeView *tree, const QModelIndex &) {
        QKeyEvent asterisk(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        QCoreApplication::sendEvent(tree, &asterisk);
    });
}
BENCHMARK(BM_AsteriskOnAHostOfAMillionNodes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_QtExpandRecursivelyOnAHostOfAMillionNodes(benchmark::State &state)
{
    expandHost(state, [](NodeTreeView *tree, const QModelIndex &host) { tree->QTreeView::expandRecursively(host); });
}
BENCHMARK(BM_QtExpandRecursivelyOnAHostOfAMillionNodes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A press of Search in the window that walks the whole list: the last item's address, found at
// the end of the scan, selected, shown and painted.
void BM_SearchPressInWindow(benchmark::State &state)
{
    const QString path = syntheticNodelistPath(int(state.range(0)));
    std::unique_ptr<frmMain> window = paintedWindow();
    loadAndPaint(*window, path);
    const qsizetype last = window->document().store().count() - 1;
    auto *search = window->findChild<QLineEdit *>(QStringLiteral("AddressSearch"));
    auto *button = window->findChild<QPushButton *>(QStringLiteral("cmdSearch"));
    auto *tree = window->findChild<QTreeView *>(QStringLiteral("Nodetree"));
    window->ShowNodeDetails(last);
    // The address without the keyword after it.
    search->setText(window->findChild<QLabel *>(QStringLiteral("FidoAddress"))->text().section(u' ', 0, 0));
    for (auto _ : state) {
        state.PauseTiming();
        // A click in the tree: the next search starts from the top again.
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), tree->viewport()->mapToGlobal(QPointF(1, 1)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &click);
        state.ResumeTiming();
        button->click(); // a click on the button, not in the box: the search starts from the top
        tree->viewport()->repaint();
        if (window->selectedItem() != last)
            state.SkipWithError("the search did not select the last item");
    }
}
BENCHMARK(BM_SearchPressInWindow)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(Repetitions);

// A 76,000-point pointlist opened beside the 34,000-record nodelist in the window, both read and
// the tree painted, against the same bytes loaded as plain lists, side by side in every iteration:
// the two files loaded one after the other, each painted (what a user did before lists could
// be opened together), and the two joined into one plain list, painted once. Plain lists of the
// pointlist's bytes have its Boss lines made comments, so that any load reads its points as the
// nodes of a plain list.
void BM_PointlistBesideNodelistInWindow(benchmark::State &state)
{
    const QString nodelist = syntheticNodelistPath(34'000);
    const QString pointlist = syntheticPointlistPath(34'000, 76'000);
    QTemporaryDir folder;
    const QString plainPoints = folder.filePath(QStringLiteral("points.txt"));
    const QString joined = folder.filePath(QStringLiteral("joined.txt"));
    QFile nodes(nodelist);
    QFile points(pointlist);
    if (!nodes.open(QIODevice::ReadOnly) || !points.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the lists");
        return;
    }
    QByteArray pointBytes = points.readAll();
    pointBytes.replace("\nBoss,", "\n;Boss,");
    QFile plain(plainPoints);
    QFile both(joined);
    if (!plain.open(QIODevice::WriteOnly) || plain.write(pointBytes) != pointBytes.size()
        || !both.open(QIODevice::WriteOnly) || both.write(nodes.readAll() + pointBytes) <= 0) {
        state.SkipWithError("cannot write the plain lists");
        return;
    }
    plain.close();
    both.close();

    std::unique_ptr<frmMain> window = paintedWindow();
    auto *tree = window->findChild<QTreeView *>(QStringLiteral("Nodetree"));
    Clock::duration together{};
    Clock::duration apart{};
    Clock::duration oneList{};
    for (auto _ : state) {
        timed(together, [&] {
            window->document().setPath(nodelist);
            window->document().loadWithLists({pointlist});
            tree->viewport()->repaint();
        });
        if (window->document().store().listCount() != 2)
            state.SkipWithError("the pointlist was not opened beside the nodelist");
        timed(apart, [&] {
            loadAndPaint(*window, nodelist);
            loadAndPaint(*window, plainPoints);
        });
        timed(oneList, [&] { loadAndPaint(*window, joined); });
    }
    state.counters["together/apart"] = double(together.count()) / double(apart.count());
    state.counters["together/joined"] = double(together.count()) / double(oneList.count());
}
BENCHMARK(BM_PointlistBesideNodelistInWindow)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace
