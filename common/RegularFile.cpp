#include "common/RegularFile.h"

#include "common/FileNameBytes.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RegularFile {

namespace {

QIODevice::OpenMode openModeOf(Access access)
{
    switch (access) {
    case Access::Read:
        return QIODevice::ReadOnly | QIODevice::Unbuffered;
    case Access::Replace:
        return QIODevice::WriteOnly | QIODevice::Unbuffered;
    case Access::Append:
        return QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    }
    return QIODevice::NotOpen;
}

} // namespace

bool open(QFile &file, const QString &path, Access access)
{
    file.close();
    if (path.isEmpty())
        return false;

#ifdef Q_OS_UNIX
    // Without O_NONBLOCK, opening a pipe waits for its other end, for ever if none comes; with it
    // the open comes back at once and the type of what was opened decides.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (access == Access::Read)
        flags |= O_RDONLY;
    else
        flags |= O_WRONLY | O_CREAT | (access == Access::Append ? O_APPEND : 0);
    const QByteArray name = FileNameBytes::encode(path);
    int descriptor = -1;
    do {
        descriptor = ::open(name.constData(), flags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;

    struct stat status = {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    // A regular file never blocks; it is read and written as usual without the flag. Only now,
    // with the type known, may a replaced file lose its content.
    const bool ready = regular && ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0
        && (access != Access::Replace || ::ftruncate(descriptor, 0) == 0);
    if (!ready || !file.open(descriptor, openModeOf(access), QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
#else
    // Here the type is asked of the path, a moment before the open.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return false;
    file.setFileName(path);
    QIODevice::OpenMode mode = openModeOf(access);
    if (access == Access::Replace)
        mode |= QIODevice::Truncate;
    return file.open(mode);
#endif
}

} // namespace RegularFile
