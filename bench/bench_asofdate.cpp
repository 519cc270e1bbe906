// View > As of Date over a long history: a step of a week (Previous Week, Next Week) in the window,
// from the key to the tree of the other list shown and painted, and the part of it that reads the
// list's text from the store. The store holds the series of bench_history (HistorySeries.h),
// imported once into a folder of its own in the system's temporary directory. Arguments: records,
// weeks (34,000 over 2,000 for forty years, the goal's case).

#include "bench/BenchTiming.h"
#include "bench/HistorySeries.h"
#include "history/HistoryImport.h"
#include "history/HistoryStore.h"
#include "tests/support/ModalDriver.h"
#include "ui/AsOfDateDialog.h"
#include "ui/HistoryListSource.h"
#include "ui/NodelistDocument.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The store of the data folder `dataHome`.
QString storeOf(const QString &dataHome)
{
    return dataHome + u"/Velmora/history.sqlite"_s;
}

// The data folder whose Velmora/history.sqlite holds the whole series, imported the first time.
QString dataHome(int records, int weeks)
{
    const QString folder = QDir::temp().filePath(u"velmora-bench-asofdate-%1-%2"_s.arg(records).arg(weeks));
    const QString store = storeOf(folder);
    if (!QFileInfo::exists(store)) {
        // A series of its own, which bench_history, run meanwhile, cannot write over; the store
        // alone is kept.
        const QString series = benchSeries(records, weeks, u"velmora-bench-asofdate-series"_s).folder;
        int imported = 0;
        {
            const std::unique_ptr<HistoryStore> writer = HistoryStore::open(store, HistoryStore::Purpose::Import);
            HistoryImport listImport(*writer);
            listImport.run({series});
            imported = listImport.summary().imported;
        }
        QDir(series).removeRecursively();
        // A store the series went into only in part is made again next time.
        if (imported < weeks * 9 / 10)
            QFile::remove(store);
    }
    return folder;
}

// The date of the middle list of the series in the store (the series itself is written only to be
// imported).
QDate middleDate(const QString &dataHome)
{
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(storeOf(dataHome), HistoryStore::Purpose::Questions);
    const HistoryListSource::NetworkLists lists = HistoryListSource::listsOf(*store, {});
    return lists.lists.empty() ? QDate() : lists.lists[lists.lists.size() / 2].date;
}

// Waits until the document shows a list, at most ten seconds; false when none came.
bool waitForList(const NodelistDocument &document)
{
    QEventLoop waiting;
    bool shown = false;
    const QMetaObject::Connection connection = QObject::connect(&document, &NodelistDocument::phaseChanged, &waiting,
                                                                [&](NodelistDocument::Phase phase) {
                                                                    if (phase == NodelistDocument::Phase::Loaded) {
                                                                        shown = true;
                                                                        waiting.quit();
                                                                    }
                                                                });
    QTimer::singleShot(10'000, &waiting, &QEventLoop::quit);
    waiting.exec();
    QObject::disconnect(connection);
    return shown;
}

// A week back, then forward, and so on, from the middle of the series: each step from the
// command to the tree painted.
void BM_AsOfDateStep(benchmark::State &state)
{
    const QString home = dataHome(int(state.range(0)), int(state.range(1)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    const QDate date = middleDate(home);
    auto window = std::make_unique<frmMain>();
    window->resize(600, 600);
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
    NodelistDocument &document = window->document();
    const bool chosen = driveModal<AsOfDateDialog>([&] { window->findChild<QAction *>(u"mnuViewAsOfDate"_s)->trigger(); },
                                                   [&](AsOfDateDialog *dialog) {
                                                       dialog->findChild<QDateEdit *>(u"AsOfDate"_s)->setDate(date);
                                                       dialog->accept();
                                                   },
                                                   std::chrono::minutes(1));
    if (!chosen || !waitForList(document)) {
        state.SkipWithError("the list of the middle week did not show");
        return;
    }
    QAction *previous = window->findChild<QAction *>(u"mnuViewPreviousWeek"_s);
    QAction *next = window->findChild<QAction *>(u"mnuViewNextWeek"_s);
    QWidget *viewport = window->findChild<QTreeView *>(u"Nodetree"_s)->viewport();
    bool back = true;
    for (auto _ : state) {
        (back ? previous : next)->trigger();
        if (!waitForList(document)) {
            state.SkipWithError("a step showed no list");
            return;
        }
        viewport->repaint();
        back = !back;
    }
    state.counters["items"] = double(document.store().count());
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_AsOfDateStep)->Args({34'000, 2'000})->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// The part of a step that reads the list's text from the store, on a connection already open.
void BM_AsOfDateListText(benchmark::State &state)
{
    const QString home = dataHome(int(state.range(0)), int(state.range(1)));
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(storeOf(home), HistoryStore::Purpose::Questions);
    const QDate date = middleDate(home);
    const HistoryListSource::NetworkLists lists = HistoryListSource::listsOf(*store, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoryListSource::listTextAt(*store, date, lists.network));
    state.counters["lists"] = double(lists.lists.size());
}
BENCHMARK(BM_AsOfDateListText)->Args({34'000, 2'000})->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

} // namespace
