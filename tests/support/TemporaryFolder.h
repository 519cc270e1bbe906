#pragma once

#include "tests/support/CallerPlace.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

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

// Whether a new file can be made in the directory.
inline bool takesNewFiles(const QString &directory)
{
    using namespace Qt::StringLiterals;
    QFile probe(QDir(directory).filePath(u"probe"_s));
    const bool made = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return made;
}

// Whether permission bits fail to stop this process, as they fail to stop the superuser: a
// directory made read-only still takes new files.
inline bool runsAsRoot()
{
    QTemporaryDir probe;
    QFile::setPermissions(probe.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool wrote = takesNewFiles(probe.path());
    QFile::setPermissions(probe.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return wrote;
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

    // Writes the file `name` in the folder, replacing it, and answers its full path. When it cannot
    // be written, the calling test fails with a message that names it.
    QString write(const QString &name, const QByteArray &bytes, const CallerPlace caller = VELMORA_CALLER_PLACE) const
    {
        using namespace Qt::StringLiterals;
        const QString path = filePath(name);
        if (!writeFile(path, bytes))
            QTest::qFail(qPrintable(u"cannot write %1"_s.arg(path)), caller.file, caller.line);
        return path;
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
