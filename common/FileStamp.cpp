/*
 * Builds a stamp from what the system reports for a path: on Unix from stat, with nanosecond
 * times; elsewhere from QFileInfo, whose milliseconds are scaled to nanoseconds. hasChanged takes
 * a fresh stamp and compares it with the stored one.
 */
#include "common/FileStamp.h"

#include "common/FileNameBytes.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileStamp::FileStamp(QString path, qint64 size, qint64 modified)
    : m_path(std::move(path))
    , m_size(size)
    , m_modified(modified)
{
}

FileStamp FileStamp::of(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (path.isEmpty() || ::stat(FileNameBytes::encode(path).constData(), &status) != 0)
        return {};
    // Seconds and nanoseconds become one count of nanoseconds, e.g. 2 s and 5 ns give 2000000005.
    return {path, qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
#else
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    return {path, info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000};
#endif
}

bool FileStamp::hasChanged() const
{
    return isOfFile() && of(m_path) != *this;
}
