#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What readFile() answers for a file it cannot read.
inline const QByteArray MissingFile = "<missing>";

// Writes the bytes to the file, replacing it; false when they could not all be written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file's bytes; MissingFile when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : MissingFile;
}

// Dates the file's last change `minutes` before now; false when that failed.
inline bool setMinutesOld(const QString &path, int minutes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * qint64(minutes)),
                            QFileDevice::FileModificationTime);
}

// The names in the directory, hidden and system entries too, sorted.
inline QStringList entriesOf(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder of the test's own, removed with all it holds when the fixture goes or is renewed.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : m_dir(std::make_unique<QTemporaryDir>())
    {
    }

    // Replaces the folder by a fresh, empty one; false when it could not be made.
    [[nodiscard]] bool renew()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        return isValid();
    }

    bool isValid() const { return m_dir->isValid(); }
    QString path() const { return m_dir->path(); }
    QString filePath(const QString &name) const { return m_dir->filePath(name); }

    // Writes the file `name` in the folder, replacing it: its full path, or an empty text when it
    // could not be written.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = filePath(name);
        return writeFile(path, bytes) ? path : QString();
    }

    // The bytes of the file `name` in the folder; MissingFile when it cannot be read.
    QByteArray read(const QString &name) const { return readFile(filePath(name)); }

    // The names in the folder, sorted.
    QStringList entries() const { return entriesOf(path()); }

    // Makes the folder `name` in the folder; false when it could not.
    bool makeFolder(const QString &name) const { return QDir(path()).mkdir(name); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
