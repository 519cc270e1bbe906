#include "common/FileFunctions.h"

#include "common/FileContent.h"
#include "common/FileNameBytes.h"
#include "common/RegularFile.h"
#include "common/TextCodec.h"
#include "common/TextFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace modCommonFunctions {

namespace {

bool isPathSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

// Whether a pattern matches at least one entry of the given kinds. Only the name is a pattern:
// the folder part is taken as it is written, "*" and "?" included, since a folder here may well
// be named so.
bool patternMatchesAny(const QString &pattern, QDir::Filters filters)
{
    const qsizetype separator = lastPathSeparator(pattern);
    const QString directory = separator < 0 ? QStringLiteral(".") : pattern.first(separator + 1);
    const QString namePattern = pattern.sliced(separator + 1);
    if (namePattern.isEmpty())
        return false;
    const QDir dir(directory);
    const QStringList names = dir.entryList({namePattern}, filters | QDir::NoDotAndDotDot);
    return !names.isEmpty();
}

QByteArray encodeWithLineEnd(const QString &text, bool noLineEnd)
{
    QByteArray bytes = TextCodec::encode(text);
    if (!noLineEnd)
        bytes += "\r\n";
    return bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes, RegularFile::Access access)
{
    QFile file;
    if (!RegularFile::open(file, path, access))
        return false;
    if (!bytes.isEmpty() && file.write(bytes) != bytes.size())
        return false;
    if (!file.flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

} // namespace

QString absolutePath(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isRelative())
        return path;
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

qsizetype lastPathSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isPathSeparator(path.at(i)))
            return i;
    }
    return -1;
}

bool HasWildcards(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool FileExists(const QString &path, bool listingTest)
{
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // A name that is no text is no pattern either, and only the system can look for it.
    if (FileNameBytes::holdsRawBytes(trimmed)) {
        struct stat status = {};
        return ::stat(FileNameBytes::encode(trimmed).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
    }
#endif
    // The entry the path names as written comes first: "*" and "?" are plain characters in the
    // names of files and folders here. Only when there is no such file is the path a pattern.
    const QFileInfo info(trimmed);
    if (info.exists() && !info.isDir())
        return true;
    if (!HasWildcards(trimmed.sliced(lastPathSeparator(trimmed) + 1)) && !listingTest)
        return false;
    return patternMatchesAny(trimmed, QDir::Files | QDir::Hidden | QDir::System);
}

bool DirExists(const QString &path, bool listingTest)
{
    Q_UNUSED(listingTest); // a directory is only ever the entry the path names as written
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return false;
    return QFileInfo(trimmed).isDir();
}

qint64 FileLength(const QString &path)
{
    const QString trimmed = trimBlanks(path);
    if (!FileExists(trimmed))
        return 0;
    return QFileInfo(trimmed).size();
}

QString FileNameOf(const QString &path, bool withoutExtension)
{
    const QString trimmed = trimBlanks(path);
    const QString name = trimmed.sliced(lastPathSeparator(trimmed) + 1);
    if (!withoutExtension)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.first(dot);
}

QByteArray readWholeFileBytes(const QString &path)
{
    // Only regular files are read: a pipe or a device could block or never end.
    const FileContent content = FileContent::read(trimBlanks(path), std::numeric_limits<qsizetype>::max());
    if (content.error() != FileContent::Error::None)
        return {};
    try {
        return QByteArray(content.bytes().data(), content.size());
    } catch (const std::bad_alloc &) {
        return {};
    }
}

QString ReadWholeFile(const QString &path, bool binaryMode, qint64 start, qint64 length)
{
    const QByteArray bytes = readWholeFileBytes(path);
    const qint64 size = bytes.size();
    start = std::max<qint64>(start, 1);
    if (start > size || length == 0)
        return {};
    if (length > size)
        length = -1;

    if (binaryMode) {
        const qint64 available = std::max<qint64>(0, bytes.size() - (start - 1));
        const qint64 count = length < 0 ? available : std::min(length, available);
        return TextCodec::decodeFile(QByteArrayView(bytes).sliced(start - 1, count));
    }

    // Line mode: a line ends at CR LF or at a lone CR; a lone LF stays inside the line.
    const QString content = TextCodec::decodeFile(bytes);
    QString text;
    text.reserve(content.size() + 2);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content.at(i) != u'\r')
            continue;
        text += QStringView(content).sliced(lineStart, i - lineStart);
        text += CrLf;
        if (i + 1 < content.size() && content.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < content.size()) {
        text += QStringView(content).sliced(lineStart);
        text += CrLf;
    }
    while (text.endsWith(Blank) || text.endsWith(CrLf))
        text.chop(text.endsWith(Blank) ? 1 : 2);
    if (start > 1 || length > 0) {
        const qint64 count = length < 0 ? text.size() - start + 1 : length;
        text = text.mid(start - 1, count);
    }
    return text;
}

bool WriteTextFile(const QString &path, const QString &content)
{
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return false;
    const QByteArray bytes = content.isEmpty() ? QByteArray() : encodeWithLineEnd(content, false);
    return writeBytes(trimmed, bytes, RegularFile::Access::Replace);
}

bool WriteText(const QString &path, const QString &text, bool noLineEnd, bool append, bool binaryMode)
{
    Q_UNUSED(binaryMode); // both modes write the same bytes here: the text and its line end
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return false;
    return writeBytes(trimmed, encodeWithLineEnd(text, noLineEnd),
                      append ? RegularFile::Access::Append : RegularFile::Access::Replace);
}

} // namespace modCommonFunctions
