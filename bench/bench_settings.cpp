// Saving the options (what Configuration OK and every close do) into a settings file on the disk,
// with nothing in the way and with each kind of lock that another copy of the program may have
// left beside it: the time the window waits for the save. The obstacle is put back before every
// save, outside the time measured; wall-clock time, since a save mostly waits.

#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"
#include "testdata/ForeignLocks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum class Lock {
    None,
    Directory,        // a directory in the lock's place
    EmptyJustLeft,    // a writer killed before it wrote its name into the lock, a moment ago
    EmptyLongAgo,     // the same, a minute ago
    DeadWriter,       // the lock of a writer of this computer that is gone
    OtherHostJustNow, // the lock of a writer on another computer sharing the folder
    OtherHostLongAgo,
    HangingWriter, // held by a live writer that does not let go
};

const char *const LockNames[]
    = {"no lock",     "lock directory",       "empty lock, just left",    "empty lock, a minute old",
       "writer gone", "other host, just now", "other host, a minute old", "writer that hangs"};

bool writeLock(const QString &path, const QByteArray &content, bool longAgo)
{
    QFile file(path);
    // Written out before it is dated, or the write would date it anew.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
        return false;
    return !longAgo || file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
}

// Puts the obstacle in place of the lock beside the settings file, as it was before the last save.
bool placeLock(Lock lock, const QString &lockPath, const QString &scratch)
{
    QFile::remove(lockPath);
    switch (lock) {
    case Lock::None:
    case Lock::HangingWriter:
        return true;
    case Lock::Directory:
        return QDir().mkpath(lockPath);
    case Lock::EmptyJustLeft:
    case Lock::EmptyLongAgo:
        return writeLock(lockPath, {}, lock == Lock::EmptyLongAgo);
    case Lock::DeadWriter:
        return writeLock(lockPath, ForeignLocks::lockLeftBy(scratch, ForeignLocks::processIdNotInUse()), false);
    case Lock::OtherHostJustNow:
    case Lock::OtherHostLongAgo:
        return writeLock(lockPath,
                         ForeignLocks::lockLeftBy(scratch, QCoreApplication::applicationPid(), "elsewhere.example"),
                         lock == Lock::OtherHostLongAgo);
    }
    return false;
}

void BM_SaveSettings(benchmark::State &state)
{
    const auto lock = Lock(state.range(0));
    state.SetLabel(LockNames[state.range(0)]);
    // In the system's temporary folder, on the disk here: every save flushes the file and its folder.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/bench-settings-XXXXXX"));
    QTemporaryDir scratch;
    if (!folder.isValid() || !scratch.isValid()) {
        state.SkipWithError("no folder for the settings");
        return;
    }
    modVelmora::setProgramDirectory(folder.path());
    const QString lockPath = folder.filePath(QStringLiteral("VMR.DAT.lock"));
    modVelmora::AppOptions options = modVelmora::LoadSettings();
    modVelmora::SaveLastPath(QStringLiteral("/nodes/NODELIST.123"));

    std::unique_ptr<QLockFile> hangingWriter;
    for (auto _ : state) {
        state.PauseTiming();
        // A writer that hangs has taken the lock a moment ago: one held for long is taken over.
        hangingWriter.reset();
        if (!placeLock(lock, lockPath, scratch.path())) {
            state.SkipWithError("cannot put the lock in place");
            break;
        }
        if (lock == Lock::HangingWriter) {
            hangingWriter = std::make_unique<QLockFile>(lockPath);
            hangingWriter->lock();
        }
        options.ShowHostStation = !options.ShowHostStation;
        state.ResumeTiming();
        modVelmora::SaveSettings(options);
    }
    hangingWriter.reset();
    if (modVelmora::LoadSettings() != options)
        state.SkipWithError("the last save was lost");
    modVelmora::setProgramDirectory({});
}
BENCHMARK(BM_SaveSettings)
    ->DenseRange(int(Lock::None), int(Lock::HangingWriter))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

} // namespace
