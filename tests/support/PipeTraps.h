#pragma once

// Pipes that would hold up a call that opens them the ordinary way: a call is run so that the
// test learns whether it waited, and ends either way.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

// How long a call may take before it counts as waiting; far beyond what any call on a small file
// needs.
inline constexpr std::chrono::milliseconds PipeWaitLimit = std::chrono::seconds(2);

#ifdef Q_OS_UNIX

// While it lives, the pipes at the given paths are released: both of their ends are opened
// without waiting, the writing end closed again at once. A call that waits to open a pipe for
// writing then goes on and can write; one that waits to open it for reading, or for data, reads
// the end of the file.
class PipeRelease
{
public:
    explicit PipeRelease(std::initializer_list<QByteArray> names)
    {
        for (const QByteArray &name : names) {
            const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            if (reader >= 0)
                m_readers.push_back(reader);
        }
    }
    ~PipeRelease()
    {
        for (const int reader : m_readers)
            ::close(reader);
    }
    PipeRelease(const PipeRelease &) = delete;
    PipeRelease &operator=(const PipeRelease &) = delete;

private:
    std::vector<int> m_readers;
};

// Runs the call on a thread of its own and answers whether it came back within PipeWaitLimit. A
// call that did not is waiting on the pipe at `fifo`, which is released to let it end.
inline bool comesBackAtOnce(const QString &fifo, const std::function<void()> &call)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        call();
        done = true;
    });
    const QDeadlineTimer deadline(PipeWaitLimit);
    while (!done && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool inTime = done;
    if (!inTime) {
        const PipeRelease release({QFile::encodeName(fifo)});
        worker.join();
    }
    if (worker.joinable())
        worker.join();
    return inTime;
}

#endif

#ifdef Q_OS_LINUX

// What one read of the swapped file gave.
enum class SwappedRead { Refused, Content, Other };

// How the reads went.
struct SwappedReads
{
    bool waited = false; // a read waited on the pipe
    int reads = 0;
    int contentReads = 0; // reads that gave the file's content
    int otherReads = 0;   // reads that gave anything but the content or a refusal
};

// Reads the file again and again for a second while another thread swaps it with a pipe as fast
// as it can, each swap in one step. A read that opens the path when the pipe is there and waits
// for it stops the reads: they count as waited, and the pipe is released.
inline SwappedReads readWhileSwappedForAPipe(const QString &file, const QString &pipe,
                                             const std::function<SwappedRead()> &read)
{
    const QByteArray fileName = QFile::encodeName(file);
    const QByteArray pipeName = QFile::encodeName(pipe);
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, pipeName.constData(), AT_FDCWD, fileName.constData(), RENAME_EXCHANGE);
    });
    std::atomic<int> reads = 0;
    std::atomic<int> contentReads = 0;
    std::atomic<int> otherReads = 0;
    std::atomic<bool> readerDone = false;
    std::thread reader([&] {
        while (!stop) {
            const SwappedRead outcome = read();
            contentReads += outcome == SwappedRead::Content ? 1 : 0;
            otherReads += outcome == SwappedRead::Other ? 1 : 0;
            ++reads;
        }
        readerDone = true;
    });

    // A read that waits stops the count for good.
    bool waited = false;
    int lastReads = -1;
    QDeadlineTimer stalled(PipeWaitLimit);
    const QDeadlineTimer deadline(std::chrono::seconds(1));
    while (!deadline.hasExpired() && !waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (reads != lastReads) {
            lastReads = reads;
            stalled.setRemainingTime(PipeWaitLimit);
        }
        waited = stalled.hasExpired();
    }
    stop = true;
    swapper.join();
    if (!waited) {
        const QDeadlineTimer lastRead(PipeWaitLimit);
        while (!readerDone && !lastRead.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        waited = !readerDone;
    }
    if (waited) {
        const PipeRelease release({fileName, pipeName});
        reader.join();
    }
    if (reader.joinable())
        reader.join();
    return {waited, reads, contentReads, otherReads};
}

#endif
