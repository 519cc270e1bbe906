#pragma once

#include "common/FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <utility>

// The whole content of a file, read once to be looked at for as long as the caller keeps it.
//
// A regular file is mapped into memory where the platform allows: nothing is copied, and the pages
// are those of the system's file cache. Another program may cut such a file short while it is
// mapped; what lies past its new end then reads as zero bytes instead of ending the program. Only
// regular files are read: the file is opened without blocking and its type is asked of the open
// file, so a pipe or a device swapped in at the last moment is refused, never waited on.
class FileContent
{
public:
    enum class Error {
        None,
        NotFound, // no such file, or a path through something that is no directory
        IsDirectory,
        NotRegularFile, // a pipe, a device or a socket
        SymlinkLoop,
        AccessDenied,
        TooLarge, // at or above the size limit: not read at all
        OutOfMemory,
        ReadFailed,
    };

    // No content: an empty file.
    FileContent();
    ~FileContent();
    FileContent(FileContent &&other) noexcept;
    FileContent &operator=(FileContent &&other) noexcept;
    FileContent(const FileContent &) = delete;
    FileContent &operator=(const FileContent &) = delete;

    // Content held in a buffer, such as a member unpacked from an archive.
    static FileContent fromBytes(QByteArray bytes);

    // The content of the file at `path`, stamped with what the file was when it was opened. A file
    // of `sizeLimit` bytes or more is not read: the content is empty and the error TooLarge. Any
    // failure gives empty content and its error.
    static FileContent read(const QString &path, qint64 sizeLimit);

    QByteArrayView bytes() const { return {m_data, m_size}; }
    qsizetype size() const { return m_size; }
    Error error() const { return m_error; }

    // The file the content was read from, as it was when it was opened; the stamp of no file for
    // content held in a buffer, unless setStamp() gave it one.
    const FileStamp &stamp() const { return m_stamp; }
    // Makes `stamp` the content's: content read out of a file, such as a member unpacked from an
    // archive, changes when that file does.
    void setStamp(FileStamp stamp) { m_stamp = std::move(stamp); }

    // Why the file could not be read, as a short sentence ("Not a regular file"); empty without
    // an error.
    static QString errorText(Error error);

private:
    struct Mapping;

    void adoptBuffer(QByteArray bytes);

    QByteArray m_buffer;
    std::unique_ptr<Mapping> m_mapping;
    const char *m_data = nullptr;
    qsizetype m_size = 0;
    Error m_error = Error::None;
    FileStamp m_stamp;
};
