#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QLockFile>
#include <QString>

#include <limits>

// Settings locks as other copies of the program leave them, for the benchmarks and the tests of
// saving under a lock that cannot be had.
namespace ForeignLocks {

// A process id that no process has: the highest one the system hands out, plus one.
inline qint64 processIdNotInUse()
{
    QFile limit(QStringLiteral("/proc/sys/kernel/pid_max"));
    if (limit.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qint64 highest = limit.readAll().trimmed().toLongLong(&ok);
        if (ok)
            return highest + 1;
    }
    return std::numeric_limits<int>::max();
}

// A lock file as another copy of the program would have left it: what QLockFile writes for this
// process, with the process id (line 1) and, when a host is given, the host name (line 3) and the
// machine's id (line 4) replaced. Empty when no lock could be made in `scratchFolder`.
inline QByteArray lockLeftBy(const QString &scratchFolder, qint64 processId, const QByteArray &hostName = {})
{
    const QString scratch = QDir(scratchFolder).filePath(QStringLiteral("scratch.lock"));
    QLockFile ours(scratch);
    if (!ours.lock())
        return {};
    QFile file(scratch);
    QList<QByteArray> lines = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    file.close();
    ours.unlock();
    if (lines.size() < 3)
        return {};
    lines[0] = QByteArray::number(processId);
    if (!hostName.isEmpty()) {
        lines[2] = hostName;
        // Qt tells a lock of this computer by the machine's own id, when the lock names one.
        if (lines.size() > 3 && !lines[3].isEmpty())
            lines[3] = "0123456789abcdef0123456789abcdef";
    }
    return lines.join('\n');
}

} // namespace ForeignLocks
