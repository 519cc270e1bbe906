#include "AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

#include <array>

namespace AtomicFile {

namespace {

bool copyAll(QIODevice &source, QFile &target)
{
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const qint64 read = source.read(buffer.data(), qint64(buffer.size()));
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (target.write(buffer.data(), read) != read)
            return false;
    }
}

#ifdef Q_OS_WIN

bool syncToDisk(QFile &file)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

// MoveFileExW replaces an existing target in one step, which QFile::rename() refuses to do.
bool renameOver(const QString &from, const QString &to)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void syncDirectoryOf(const QString &)
{
    // MOVEFILE_WRITE_THROUGH has already put the rename on the disk.
}

#else

bool syncToDisk(QFile &file)
{
    return ::fsync(file.handle()) == 0;
}

// rename() replaces an existing target atomically.
bool renameOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The rename itself lives in the directory: without this it could be lost in a power failure.
// The new content is in place either way, so a failure here changes nothing for the caller.
void syncDirectoryOf(const QString &path)
{
    const QByteArray directory = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

#endif

} // namespace

QString temporaryPathOf(const QString &path)
{
    return path + QStringLiteral(".TMP");
}

bool replaceContent(const QString &path, QIODevice &source)
{
    QFile temporary(temporaryPathOf(path));
    // A directory or a protected file standing at the temporary path is not ours to remove.
    if (!temporary.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (QFileInfo(path).isFile())
        temporary.setPermissions(QFile::permissions(path));

    const bool written = copyAll(source, temporary) && temporary.flush() && syncToDisk(temporary);
    temporary.close();
    if (!written || temporary.error() != QFileDevice::NoError || !renameOver(temporary.fileName(), path)) {
        temporary.remove();
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

bool replaceContent(const QString &path, const QByteArray &content)
{
    QBuffer buffer;
    buffer.setData(content);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return replaceContent(path, buffer);
}

} // namespace AtomicFile
