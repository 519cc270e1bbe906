// Lists as they are published, next to the plain read and split of the same list: the CRC (the
// fast way and a byte at a time), the list's information, opening its ZIP in memory, and applying
// a NODEDIFF that changes one node record in a hundred.
//
// The list, its ZIP and its diff are written to the system's temporary directory the first time
// (velmora-published-RECORDS.txt, .zip, .diff); run a benchmark alone for its peak_MiB, once the
// files exist, so that making them does not count.

#include "nodelist/lines/LineTable.h"
#include "nodelist/published/Crc16.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/published/NodelistInfo.h"
#include "nodelist/published/OpenedList.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/NodelistGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int Records = 1'000'000;

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

QString benchPath(const char *suffix)
{
    return QDir::temp().filePath(QStringLiteral("velmora-published-%1.%2").arg(Records).arg(QLatin1String(suffix)));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The list as ZIP writes it by default: deflate at level 6.
QByteArray zipped(const QString &memberName, const QByteArray &bytes)
{
    QByteArray out;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_options(writer, "zip:compression-level=6");
    archive_write_open(
        writer, &out, nullptr,
        [](archive *, void *target, const void *buffer, size_t length) -> la_ssize_t {
            static_cast<QByteArray *>(target)->append(static_cast<const char *>(buffer), qsizetype(length));
            return la_ssize_t(length);
        },
        nullptr);
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, memberName.toLatin1().constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, bytes.size());
    archive_write_header(writer, entry);
    archive_write_data(writer, bytes.constData(), size_t(bytes.size()));
    archive_entry_free(entry);
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// The list (week 1 of the generator, day 012), its ZIP and the NODEDIFF to week 2 with one node
// record in a hundred changed, written once.
void prepareFiles()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    if (QFileInfo::exists(benchPath("txt")) && QFileInfo::exists(benchPath("zip"))
        && QFileInfo::exists(benchPath("diff")))
        return;
    const QByteArray list = generateNodelist(Records, 1);
    writeFile(benchPath("txt"), list);
    writeFile(benchPath("zip"), zipped(QStringLiteral("NODELIST.012"), list));
    writeFile(benchPath("diff"), generateNextWeek(list, 1.0, 1).diff);
}

const LineTable &loadedList()
{
    prepareFiles();
    static const LineTable lines = LineTable::fromFileBytes(readFile(benchPath("txt")));
    return lines;
}

// The plain load's reading: the whole file in one read, split into the line table.
void BM_ReadPlainList(benchmark::State &state)
{
    prepareFiles();
    const QString path = benchPath("txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(readNodelistLines(path));
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_ReadPlainList)->Unit(benchmark::kMillisecond);

// The same through OpenedList, which looks at the first bytes for an archive and hands the file on.
void BM_ReadPlainListThroughOpenedList(benchmark::State &state)
{
    prepareFiles();
    const QString path = benchPath("txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(LineTable::fromContent(OpenedList::open(path).content));
}
BENCHMARK(BM_ReadPlainListThroughOpenedList)->Unit(benchmark::kMillisecond);

// The CRC of everything after the header: over the line table, then over the bytes alone the fast
// way and a byte at a time.
void BM_ListCrc(benchmark::State &state)
{
    const LineTable &lines = loadedList();
    for (auto _ : state)
        benchmark::DoNotOptimize(computeNodelistCrc(lines));
    state.SetBytesProcessed(state.iterations() * lines.byteCount());
}
BENCHMARK(BM_ListCrc)->Unit(benchmark::kMillisecond);

QByteArrayView bytesAfterHeader()
{
    static const QByteArray bytes = readFile(benchPath("txt"));
    QByteArrayView view(bytes);
    return view.sliced(view.indexOf('\n') + 1).chopped(1);
}

void BM_Crc16Fast(benchmark::State &state)
{
    prepareFiles();
    const QByteArrayView bytes = bytesAfterHeader();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16::xmodem(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Crc16Fast)->Unit(benchmark::kMillisecond);

void BM_Crc16Bytewise(benchmark::State &state)
{
    prepareFiles();
    const QByteArrayView bytes = bytesAfterHeader();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc16::xmodemBytewise(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Crc16Bytewise)->Unit(benchmark::kMillisecond);

// Everything List information shows: header, CRC, counts and comment lines.
void BM_DescribeList(benchmark::State &state)
{
    const LineTable &lines = loadedList();
    for (auto _ : state)
        benchmark::DoNotOptimize(describeNodelist(lines));
}
BENCHMARK(BM_DescribeList)->Unit(benchmark::kMillisecond);

// Opening the ZIP: reading it, unpacking its member in memory, and the line table of that.
void BM_OpenZippedList(benchmark::State &state)
{
    prepareFiles();
    const QString path = benchPath("zip");
    for (auto _ : state) {
        OpenedList opened = OpenedList::open(path);
        if (opened.status != OpenedList::Status::Ok || opened.memberName.isEmpty()) {
            state.SkipWithError("the ZIP did not unpack");
            break;
        }
        benchmark::DoNotOptimize(LineTable::fromContent(std::move(opened.content)));
    }
    state.counters["zip_MiB"] = double(QFileInfo(path).size()) / 1024.0 / 1024.0;
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_OpenZippedList)->Unit(benchmark::kMillisecond);

void BM_UnpackZippedList(benchmark::State &state)
{
    prepareFiles();
    const QByteArray zip = readFile(benchPath("zip"));
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenedList::fromContent(FileContent::fromBytes(zip), QStringLiteral("NODELIST.Z12")));
}
BENCHMARK(BM_UnpackZippedList)->Unit(benchmark::kMillisecond);

// Applying the diff to the loaded list, its CRC check included; then also the line table of the
// result, as the viewer would load it.
void BM_ApplyNodediff(benchmark::State &state)
{
    const LineTable &lines = loadedList();
    const QByteArray diff = readFile(benchPath("diff"));
    for (auto _ : state) {
        const NodediffResult result = applyNodediff(lines, diff);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.errorMessage));
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["diff_KiB"] = double(diff.size()) / 1024.0;
}
BENCHMARK(BM_ApplyNodediff)->Unit(benchmark::kMillisecond);

void BM_ApplyNodediffAndSplit(benchmark::State &state)
{
    const LineTable &lines = loadedList();
    const QByteArray diff = readFile(benchPath("diff"));
    for (auto _ : state) {
        NodediffResult result = applyNodediff(lines, diff);
        benchmark::DoNotOptimize(LineTable::fromFileBytes(std::move(result.bytes)));
    }
}
BENCHMARK(BM_ApplyNodediffAndSplit)->Unit(benchmark::kMillisecond);

// The loads as the programs do them now, from the file to the tree's items: a plain list the way
// it was loaded before archives were read (the reference), the same through OpenedList::open,
// which looks at the first bytes for an archive, the ZIP, and the list a NODEDIFF makes of the
// loaded one (the viewer's Apply Nodediff: apply, check the CRC, build the tree of the result).
const StationOptions AllStations{true, true, true, true};

void BM_LoadPlainList(benchmark::State &state)
{
    prepareFiles();
    const QString path = benchPath("txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(buildNodeStore(readNodelistFile(path), AllStations));
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_LoadPlainList)->Unit(benchmark::kMillisecond);

void BM_LoadPlainListThroughOpen(benchmark::State &state)
{
    prepareFiles();
    const QString path = benchPath("txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(buildNodeStore(OpenedList::open(path).content, AllStations));
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_LoadPlainListThroughOpen)->Unit(benchmark::kMillisecond);

void BM_LoadZippedList(benchmark::State &state)
{
    prepareFiles();
    const QString path = benchPath("zip");
    for (auto _ : state) {
        OpenedList opened = OpenedList::open(path);
        if (opened.status != OpenedList::Status::Ok || opened.memberName.isEmpty()) {
            state.SkipWithError("the ZIP did not unpack");
            break;
        }
        benchmark::DoNotOptimize(buildNodeStore(std::move(opened.content), AllStations));
    }
    state.counters["zip_MiB"] = double(QFileInfo(path).size()) / 1024.0 / 1024.0;
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_LoadZippedList)->Unit(benchmark::kMillisecond);

void BM_ApplyNodediffAndLoad(benchmark::State &state)
{
    const LineTable &lines = loadedList();
    const QByteArray diff = readFile(benchPath("diff"));
    for (auto _ : state) {
        NodediffResult result = applyNodediff(lines, diff);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.errorMessage));
            break;
        }
        benchmark::DoNotOptimize(buildNodeStore(FileContent::fromBytes(std::move(result.bytes)), AllStations));
    }
}
BENCHMARK(BM_ApplyNodediffAndLoad)->Unit(benchmark::kMillisecond);

// What the window does once the tree is painted: the CRC check for the caption.
void BM_CaptionCrcCheck(benchmark::State &state)
{
    const LineTable &lines = loadedList();
    for (auto _ : state)
        benchmark::DoNotOptimize(checkNodelistCrc(lines));
}
BENCHMARK(BM_CaptionCrcCheck)->Unit(benchmark::kMillisecond);

} // namespace
