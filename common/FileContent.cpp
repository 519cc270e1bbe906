/*
 * Loads a whole file, either by mapping it into memory or by copying it into a buffer, and reports
 * why it could not. On Unix, read() opens the path once, checks the type and size of the open
 * descriptor, maps the file and records the mapping in a fixed table of guarded ranges. A SIGBUS
 * handler, installed on first use, turns faults inside a recorded range into zero pages. The
 * Mapping owns its range, so it frees the slot and unmaps the pages when the content goes. m_data
 * and m_size point either into the mapping or into m_buffer, so bytes() never copies.
 */
#include "common/FileContent.h"

#include "common/FileNameBytes.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <utility>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// ---------------------------------------------------------------------------------------------
// Mapped files that shrink: a page of a mapping that lies wholly past the file's end raises SIGBUS
// when it is touched. The handler below covers the rest of such a mapping with pages of zeros and
// lets the program go on; a SIGBUS anywhere else goes to the handler that was there before.

#ifdef Q_OS_UNIX

namespace {

// At most this many mappings are covered at once; a further one gets slot -1 and no cover.
constexpr int GuardedSlots = 64;

// A slot is free while begin is 0. Both ends are atomics so the signal handler can read them while
// another thread claims or frees the slot.
struct GuardedRange
{
    std::atomic<quintptr> begin{0};
    std::atomic<quintptr> end{0};
};

GuardedRange guardedRanges[GuardedSlots];
struct sigaction previousBusAction;
// Replaced by the system's page size when the guard is installed; the masks below need a power of
// two.
quintptr pageSize = 4096;

void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto address = reinterpret_cast<quintptr>(info->si_addr);
    for (GuardedRange &range : guardedRanges) {
        const quintptr begin = range.begin.load(std::memory_order_acquire);
        const quintptr end = range.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        // Rounds down to the faulting page: with 4096-byte pages, begin 0x10000 and address
        // 0x12345, page is 0x12000, and the zero mapping covers everything from there to end.
        const quintptr page = address & ~(pageSize - 1);
        void *zeros = ::mmap(reinterpret_cast<void *>(page), size_t(end - page), PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED)
            return; // the access is made again and reads zeros
    }
    // Not ours. The previous handler takes over; returning with the default action in place lets
    // the access fail again and end the program as it would have without us.
    ::sigaction(SIGBUS, &previousBusAction, nullptr);
    if ((previousBusAction.sa_flags & SA_SIGINFO) && previousBusAction.sa_sigaction)
        previousBusAction.sa_sigaction(signal, info, context);
    else if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN)
        previousBusAction.sa_handler(signal);
}

void installBusErrorGuard()
{
    static const bool installed = [] {
        pageSize = quintptr(::sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &previousBusAction) == 0;
    }();
    Q_UNUSED(installed);
}

int guardRange(const void *address, size_t length)
{
    installBusErrorGuard();
    const auto begin = reinterpret_cast<quintptr>(address);
    // The end is rounded up to whole pages, because a mapping covers whole pages: 10000 bytes with
    // 4096-byte pages guard 12288.
    const quintptr end = begin + ((length + pageSize - 1) & ~(pageSize - 1));
    for (int slot = 0; slot < GuardedSlots; ++slot) {
        quintptr expected = 0;
        // The compare-exchange claims a slot only while it still holds 0, so two threads never
        // take the same one. End is stored after begin, so the handler may briefly see end 0,
        // which matches no address.
        if (guardedRanges[slot].begin.compare_exchange_strong(expected, begin)) {
            guardedRanges[slot].end.store(end, std::memory_order_release);
            return slot;
        }
    }
    return -1;
}

void unguardRange(int slot)
{
    if (slot < 0)
        return;
    // End is cleared before begin frees the slot, so a thread that claims the slot next never
    // pairs its new begin with this range's old end.
    guardedRanges[slot].end.store(0, std::memory_order_release);
    guardedRanges[slot].begin.store(0, std::memory_order_release);
}

// Maps an errno value from open, fstat or pread to the error the caller sees; any value not listed
// becomes ReadFailed.
FileContent::Error errorOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileContent::Error::NotFound;
    case ELOOP:
        return FileContent::Error::SymlinkLoop;
    case EACCES:
    case EPERM:
        return FileContent::Error::AccessDenied;
    case EISDIR:
        return FileContent::Error::IsDirectory;
    case ENOMEM:
        return FileContent::Error::OutOfMemory;
    case EFBIG:
    case EOVERFLOW:
        return FileContent::Error::TooLarge;
    default:
        return FileContent::Error::ReadFailed;
    }
}

// Reads `size` bytes from the start of the open file; false when fewer could be read and the
// file did not end. The buffer is cut to what was read: the file may have shrunk since.
bool readAll(int descriptor, QByteArray &buffer)
{
    qsizetype done = 0;
    while (done < buffer.size()) {
        const ssize_t read = ::pread(descriptor, buffer.data() + done, size_t(buffer.size() - done), off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return false;
        // A read of 0 bytes means the file ended early, as after it shrank; what was read so far
        // is kept.
        if (read == 0)
            break;
        done += read;
    }
    buffer.truncate(done);
    return true;
}

} // namespace

struct FileContent::Mapping
{
    Mapping(void *mappedAt, size_t mappedLength)
        : address(mappedAt)
        , length(mappedLength)
        , slot(guardRange(mappedAt, mappedLength))
    {
    }
    ~Mapping()
    {
        // The range is unguarded before munmap, so the handler never covers addresses that a later
        // mapping may reuse.
        unguardRange(slot);
        ::munmap(address, length);
    }

    void *address;
    size_t length;
    int slot;
};

#else

struct FileContent::Mapping
{};

#endif

// ---------------------------------------------------------------------------------------------

FileContent::FileContent() = default;
FileContent::~FileContent() = default;
// The source is left as empty content with no error and no stamp. m_data stays valid because
// moving a QByteArray hands over its storage, and the mapping's owner moves along with it.
FileContent::FileContent(FileContent &&other) noexcept
    : m_buffer(std::move(other.m_buffer))
    , m_mapping(std::move(other.m_mapping))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_error(std::exchange(other.m_error, Error::None))
    , m_stamp(std::exchange(other.m_stamp, FileStamp()))
{
}

FileContent &FileContent::operator=(FileContent &&other) noexcept
{
    if (this != &other) {
        m_buffer = std::move(other.m_buffer);
        m_mapping = std::move(other.m_mapping);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_error = std::exchange(other.m_error, Error::None);
        m_stamp = std::exchange(other.m_stamp, FileStamp());
    }
    return *this;
}

void FileContent::adoptBuffer(QByteArray bytes)
{
    m_buffer = std::move(bytes);
    m_data = m_buffer.constData();
    m_size = m_buffer.size();
}

FileContent FileContent::fromBytes(QByteArray bytes)
{
    FileContent content;
    content.adoptBuffer(std::move(bytes));
    return content;
}

FileContent FileContent::read(const QString &path, qint64 sizeLimit)
{
    FileContent content;
    // Sets the error and moves the content out, so each failure returns empty data with its error,
    // plus the stamp if one was already set.
    auto fail = [&content](Error error) {
        content.m_error = error;
        return std::move(content);
    };
    if (path.isEmpty())
        return fail(Error::NotFound);

#ifdef Q_OS_UNIX
    const QByteArray name = FileNameBytes::encode(path);
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling terminal.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return fail(errorOfErrno(errno));
    struct Closer
    {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};

    struct stat status = {};
    // The type is asked of the open descriptor, not the path, so an entry swapped in after the
    // open cannot slip past these checks.
    if (::fstat(descriptor, &status) != 0)
        return fail(errorOfErrno(errno));
    if (S_ISDIR(status.st_mode))
        return fail(Error::IsDirectory);
    if (!S_ISREG(status.st_mode))
        return fail(Error::NotRegularFile);
    // The stamp is set before the size check, so a file refused as TooLarge still carries it; the
    // time is in nanoseconds.
    content.m_stamp = FileStamp(path, qint64(status.st_size),
                                qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec);
    if (status.st_size >= sizeLimit)
        return fail(Error::TooLarge);
    // A file of 0 bytes is returned as empty content without error; nothing is mapped for it.
    if (status.st_size <= 0)
        return content;

    const auto length = size_t(status.st_size);
    void *address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    if (address != MAP_FAILED) {
        try {
            // If the Mapping cannot be allocated, the region is unmapped here, because it has no
            // owner yet to do it.
            content.m_mapping = std::make_unique<Mapping>(address, length);
        } catch (const std::bad_alloc &) {
            ::munmap(address, length);
            return fail(Error::OutOfMemory);
        }
        content.m_data = static_cast<const char *>(address);
        content.m_size = qsizetype(length);
        return content;
    }

    // Some file systems cannot map their files: read them instead.
    try {
        // The buffer is sized from what fstat reported; readAll cuts it to what was actually read
        // if the file shrank.
        QByteArray buffer(qsizetype(length), Qt::Uninitialized);
        if (!readAll(descriptor, buffer))
            return fail(errorOfErrno(errno));
        content.adoptBuffer(std::move(buffer));
    } catch (const std::bad_alloc &) {
        return fail(Error::OutOfMemory);
    }
    return content;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return fail(Error::NotFound);
    if (info.isDir())
        return fail(Error::IsDirectory);
    if (!info.isFile())
        return fail(Error::NotRegularFile);
    content.m_stamp = FileStamp::of(path);
    if (info.size() >= sizeLimit)
        return fail(Error::TooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(file.error() == QFileDevice::PermissionsError ? Error::AccessDenied : Error::ReadFailed);
    try {
        QByteArray buffer(file.size(), Qt::Uninitialized);
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            return fail(Error::ReadFailed);
        buffer.truncate(read);
        content.adoptBuffer(std::move(buffer));
    } catch (const std::bad_alloc &) {
        return fail(Error::OutOfMemory);
    }
    return content;
#endif
}

QString FileContent::errorText(Error error)
{
    switch (error) {
    case Error::None:
        return {};
    case Error::NotFound:
        return QStringLiteral("No such file or directory");
    case Error::IsDirectory:
        return QStringLiteral("Is a directory");
    case Error::NotRegularFile:
        return QStringLiteral("Not a regular file");
    case Error::SymlinkLoop:
        return QStringLiteral("Too many levels of symbolic links");
    case Error::AccessDenied:
        return QStringLiteral("Permission denied");
    case Error::TooLarge:
        return QStringLiteral("File too large");
    case Error::OutOfMemory:
        return QStringLiteral("Not enough memory");
    case Error::ReadFailed:
        return QStringLiteral("Input/output error");
    }
    return {};
}
