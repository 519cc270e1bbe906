#pragma once

#include <QString>

// What a file was when it was opened: its path, size and modification time. A file cut short,
// grown or rewritten while its content is read, mapped or shown differs from its stamp then, and
// what was read of it may be wrong: vmr and the window look again once they are done with it.
class FileStamp
{
public:
    // The stamp of no file: it never changes.
    FileStamp() = default;
    // The stamp of the file at `path` of `size` bytes, modified `modified` nanoseconds after the
    // epoch, as the system told it.
    FileStamp(QString path, qint64 size, qint64 modified);

    // The file at `path` as it is now; the stamp of no file when there is none.
    static FileStamp of(const QString &path);

    bool isOfFile() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // Nanoseconds after the epoch; 0 for the stamp of no file.
    qint64 modified() const { return m_modified; }

    // Whether the file is no longer as it was: its size or modification time differ now, or it is
    // gone. Never for the stamp of no file.
    bool hasChanged() const;

    // The sentence that says so.
    static QString changedText() { return QStringLiteral("The file changed while it was read."); }

    friend bool operator==(const FileStamp &, const FileStamp &) = default;

private:
    QString m_path;
    qint64 m_size = -1;
    qint64 m_modified = 0;
};
