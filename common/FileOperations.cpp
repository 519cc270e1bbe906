/*
 * Provides file copy, move, delete and listing helpers that trim their paths first. CopyFiles
 * opens the source as a regular file and hands it to AtomicFile::replaceContent; MoveFiles is
 * CopyFiles followed by deleting the source.
 */
#include "common/FileOperations.h"

#include "common/AtomicFile.h"
#include "common/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace modCommonFunctions {

bool CopyFiles(const QString &source, const QString &destination, bool deleteSource)
{
    const QString from = trimBlanks(source);
    QString to = trimBlanks(destination);
    // A destination that is a directory takes the source's file name: "a/x.txt" copied to "backup"
    // becomes "backup/x.txt".
    if (DirExists(to))
        to = QDir(to).filePath(FileNameOf(from));

    // A file copied or moved onto itself is already where it should be; deleting the "source"
    // would delete the only copy.
    const QString canonicalSource = QFileInfo(from).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so this applies only when the source exists.
    // When both paths resolve to one file, through links or "..", nothing is touched and the
    // answer is whether that file is a regular file.
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(to).canonicalFilePath())
        return QFileInfo(from).isFile();

    QFile input;
    if (!RegularFile::open(input, from, RegularFile::Access::Read))
        return false;
    const bool copied = AtomicFile::replaceContent(to, input);
    input.close();
    // The source goes only once its content is safe at the destination.
    if (copied && deleteSource)
        DeleteFile(from);
    return copied;
}

bool MoveFiles(const QString &source, const QString &destination)
{
    return CopyFiles(source, destination, true);
}

bool DeleteFile(const QString &path)
{
    const QString file = trimBlanks(path);
    // A file that is already missing counts as deleted.
    if (!FileExists(file))
        return true;
    return QFile::remove(file);
}

bool ListDirectory(const QString &directory, const QString &pattern, TextTable &table, bool includeHidden,
                   bool directoriesOnly)
{
    // The table is reset first, so it is also reset when false is returned.
    table = TextTable{QString()};
    const QString trimmedDirectory = trimBlanks(directory);
    const QString trimmedPattern = trimBlanks(pattern);
    const QString searchPattern = trimmedPattern.isEmpty() ? trimmedDirectory
                                                           : trimmedDirectory + u'/' + trimmedPattern;
    const qsizetype separator = lastPathSeparator(searchPattern);
    // Directory "logs" with pattern "*.txt" searches "logs/" for "*.txt"; an empty pattern makes
    // the directory's last name the pattern.
    const QString searchDirectory = separator < 0 ? QStringLiteral(".") : searchPattern.first(separator + 1);
    const QString namePattern = searchPattern.sliced(separator + 1);
    if (namePattern.isEmpty())
        return false;

    QDir::Filters filters = (directoriesOnly ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot;
    if (includeHidden)
        filters |= QDir::Hidden;
#ifndef Q_OS_WIN
    filters |= QDir::CaseSensitive;
#endif
    table += QDir(searchDirectory).entryList({namePattern}, filters, QDir::Name);
    return true;
}

QString literalPattern(const QString &name)
{
    QString pattern;
    pattern.reserve(name.size());
    for (const QChar c : name) {
        // Each wildcard character is wrapped in brackets so it matches itself: "a*b" becomes
        // "a[*]b".
        if (c == u'*' || c == u'?' || c == u'[') {
            pattern += u'[';
            pattern += c;
            pattern += u']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

QString DirectoryOf(const QString &path)
{
    const QString trimmed = trimBlanks(path);
    const qsizetype separator = lastPathSeparator(trimmed);
    // A separator at position 0, as in "/etc", gives an empty text, and so does a path with no
    // separator.
    return separator <= 0 ? QString() : trimmed.first(separator);
}

} // namespace modCommonFunctions
