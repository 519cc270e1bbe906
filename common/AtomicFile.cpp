#include "common/AtomicFile.h"

#include "common/FileNameBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <iterator>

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

// What the target is now: nothing, or a file that may be replaced (not read-only).
struct Target
{
    bool exists = false;
    int refusal = 0; // why it may not be replaced, an errno value; 0 when it may
};

Target targetAt(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.isDir() ? EISDIR : !info.isFile() ? ENOTSUP : !info.isWritable() ? EACCES : 0};
}

// A file that may be replaced is not read-only, and the new one is not either: nothing to copy.
bool takeOverTarget(QFile &, const Target &)
{
    return true;
}

#else

bool syncToDisk(QFile &file)
{
    return ::fsync(file.handle()) == 0;
}

// rename() replaces an existing target atomically.
bool renameOver(const QString &from, const QString &to)
{
    return ::rename(FileNameBytes::encode(from).constData(), FileNameBytes::encode(to).constData()) == 0;
}

// The rename itself lives in the directory: without this it could be lost in a power failure.
// The new content is in place either way, so a failure here changes nothing for the caller.
void syncDirectoryOf(const QString &path)
{
    const QByteArray directory = FileNameBytes::encode(QFileInfo(path).absolutePath());
    const int descriptor = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// What the target is now: nothing, or a file and its status.
struct Target
{
    bool exists = false;
    int refusal = 0; // why it may not be replaced, an errno value; 0 when it may
    struct stat status = {};
};

Target targetAt(const QString &path)
{
    const QByteArray name = FileNameBytes::encode(path);
    Target target;
    if (::stat(name.constData(), &target.status) != 0)
        return target;
    target.exists = true;
    // The rename would replace even a read-only file, and read-only is how a user freezes one.
    // Read-only is what the mode bits say: nobody may write it. The superuser, whom the bits do
    // not stop, leaves it alone too; anyone else also needs the right to write it himself.
    // Only a regular file is replaced: a pipe or a device in its place stays.
    const mode_t mode = target.status.st_mode;
    if (S_ISDIR(mode))
        target.refusal = EISDIR;
    else if (!S_ISREG(mode))
        target.refusal = ENOTSUP;
    else if ((mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0)
        target.refusal = EACCES;
    return target;
}

// The new file takes over the exact mode bits of the one it replaces, set on its own descriptor.
// The superuser also hands it back to the file's owner and group, who would otherwise find their
// file taken from them.
bool takeOverTarget(QFile &temporary, const Target &target)
{
    if (!target.exists)
        return true;
    const int descriptor = temporary.handle();
    // Should that fail, the file stays the superuser's, as any file he makes.
    [[maybe_unused]] const int handedBack = ::geteuid() == 0
        ? ::fchown(descriptor, target.status.st_uid, target.status.st_gid)
        : 0;
    return ::fchmod(descriptor, target.status.st_mode & 07777) == 0;
}

#endif

// Opens `file` for writing as a new file created at `name`, its bytes as FileNameBytes gives them.
bool createNew(QFile &file, const QString &name)
{
#ifdef Q_OS_UNIX
    const int descriptor = ::open(FileNameBytes::encode(name).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    return descriptor >= 0 && file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
#else
    file.setFileName(name);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#endif
}

void removeFile(const QString &name)
{
#ifdef Q_OS_UNIX
    ::unlink(FileNameBytes::encode(name).constData());
#else
    QFile::remove(name);
#endif
}

// Creates the temporary file beside the target under a name of its own, `name`: the target's
// name, ".TMP" and a random suffix. Creating it exclusively means that nothing already at that
// name is opened, neither another writer's file nor a link planted there to lead the write
// elsewhere.
bool createTemporary(const QString &path, QFile &temporary, QString &name)
{
    static constexpr char16_t Letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int Attempts = 16;
    int failure = 0; // the errno of the last attempt, for the caller
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        name = path + QStringLiteral(".TMP.");
        for (int i = 0; i < 8; ++i)
            name += QChar(Letters[QRandomGenerator::global()->bounded(int(std::size(Letters)) - 1)]);
        // Another name is tried when this one is taken; a folder that takes no file at all
        // fails every try, which costs little.
        if (createNew(temporary, name))
            return true;
        failure = errno;
    }
    errno = failure;
    return false;
}

} // namespace

bool replaceContent(const QString &path, QIODevice &source)
{
    const Target target = targetAt(path);
    if (target.refusal != 0) {
        errno = target.refusal;
        return false;
    }
    QFile temporary;
    QString temporaryName;
    if (!createTemporary(path, temporary, temporaryName))
        return false;

    const bool written = takeOverTarget(temporary, target) && copyAll(source, temporary) && temporary.flush()
        && syncToDisk(temporary);
    temporary.close();
    if (!written || temporary.error() != QFileDevice::NoError || !renameOver(temporaryName, path)) {
        const int failure = errno;
        removeFile(temporaryName);
        errno = failure;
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
