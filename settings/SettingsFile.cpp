#include "SettingsFile.h"

#include "AtomicFile.h"
#include "FileContent.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <chrono>

namespace modCommonFunctions {

namespace {

// A settings file holds a handful of lines. Anything far larger is no settings file; it is left
// alone rather than read into memory (and rebuilt from what fitted).
constexpr qint64 LargestSettingsFile = 16 * 1024 * 1024;

// How long a write waits for another copy of the program that is rewriting the same file.
std::chrono::milliseconds &lockWait()
{
    static std::chrono::milliseconds wait = std::chrono::seconds(3);
    return wait;
}

bool isBlank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

// The whole file, or false when it cannot be read whole. Only a regular file is read: a pipe or
// a device put in its place is refused, never waited on.
bool readAllBytes(const QString &path, QByteArray &bytes)
{
    const FileContent content = FileContent::read(path, LargestSettingsFile + 1);
    if (content.error() != FileContent::Error::None)
        return false;
    bytes = QByteArray(content.bytes().data(), content.size());
    return true;
}

// Splits a line at its first "=" into the key, trimmed, and the value as it stands.
struct SettingLine
{
    QString key;
    QString value;
};

SettingLine splitSettingLine(const QString &line)
{
    const TextTable parts = SplitToTable(QStringLiteral("="), line, 2, 2);
    return {trimBlanks(parts.at(1)), parts.at(2)};
}

bool sameKey(const QString &a, const QString &b)
{
    return a.toUpper() == b.toUpper();
}

// A setting is one line, and its key ends at the line's first "=". A line break in the key or the
// value would make the rest of it a line of its own, which could stand for another key.
bool fitsOneLine(const QString &key, const QString &value)
{
    const auto breaksLine = [](const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); };
    return !key.contains(u'=') && !breaksLine(key) && !breaksLine(value);
}

// A file with lone CR or LF line ends reads as one line that carries the rest of the file.
// Such a line is kept as it stands, so a rewrite never throws away what the user wrote there.
bool holdsLoneLineBreak(const QString &line)
{
    return line.contains(u'\r') || line.contains(u'\n');
}

// The file's new text: every line of the key replaced by the key's new line (or dropped when the
// value is blank), lines without a value dropped, the others kept as read, and a new key last.
QString rebuiltSettings(const TextTable &lines, const QString &key, const QString &value)
{
    const bool removing = isBlank(value);
    const QString keyLine = key + u'=' + value;
    TextTable output{QString()};
    bool keyWritten = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (holdsLoneLineBreak(line)) {
            output.append(line);
            continue;
        }
        const SettingLine setting = splitSettingLine(trimBlanks(line));
        if (sameKey(setting.key, key)) {
            if (!removing) {
                output.append(keyLine);
                keyWritten = true;
            }
        } else if (!isBlank(setting.value)) {
            output.append(line);
        }
    }
    if (!removing && !keyWritten)
        output.append(keyLine);
    // Blanks stay: they may belong to the first key or the last value.
    return StripLineBreaks(JoinTable(output, CrLf), false);
}

} // namespace

QString ReadSetting(const QString &key, const QString &path)
{
    const QString trimmedKey = trimBlanks(key);
    TextTable lines;
    if (trimmedKey.isEmpty() || !ReadFileLines(path, lines))
        return {};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const SettingLine setting = splitSettingLine(lines.at(i));
        if (sameKey(setting.key, trimmedKey))
            return setting.value;
    }
    return {};
}

void setSettingsLockWait(std::chrono::milliseconds wait)
{
    lockWait() = wait;
}

bool WriteSetting(const QString &key, const QString &value, const QString &path)
{
    const QString trimmedKey = trimBlanks(key);
    const QString file = trimBlanks(path);
    if (trimmedKey.isEmpty() || file.isEmpty() || !fitsOneLine(trimmedKey, value))
        return false;

    // Another copy of the program may be rewriting the same file: one at a time, or one copy's
    // value would silently undo the other's.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(int(lockWait().count())))
        return false;

    QString text = trimmedKey + u'=' + value;
    if (FileExists(file)) {
        TextTable lines;
        // Lines that cannot be read must not be replaced by the few that are written now.
        if (!ReadFileLines(file, lines))
            return false;
        text = rebuiltSettings(lines, trimmedKey, value);
    }
    if (!AtomicFile::replaceContent(file, TextCodec::encode(text + CrLf)))
        return false;

    const QString stored = ReadSetting(trimmedKey, file);
    return isBlank(value) ? isBlank(stored) : stored == value;
}

bool ReadFileLines(const QString &path, TextTable &table)
{
    table = TextTable{QString()};
    const QString file = trimBlanks(path);
    QByteArray bytes;
    if (!FileExists(file) || !readAllBytes(file, bytes))
        return false;
    table = SplitToTable(CrLf, TextCodec::decodeFile(bytes));
    return true;
}

QString JoinTable(const TextTable &table, const QString &delimiter)
{
    QString joined = table.join(delimiter);
    if (!delimiter.isEmpty() && joined.startsWith(delimiter))
        joined.remove(0, delimiter.size());
    return joined;
}

QString StripLeading(const QString &text, const QString &delimiter, bool blanksToo)
{
    QString result = blanksToo ? trimLeadingBlanks(text) : text;
    if (delimiter.isEmpty())
        return result;
    while (result.startsWith(delimiter)) {
        result.remove(0, delimiter.size());
        if (blanksToo)
            result = trimLeadingBlanks(result);
    }
    return result;
}

QString StripTrailing(const QString &text, const QString &delimiter, bool blanksToo)
{
    QString result = blanksToo ? trimTrailingBlanks(text) : text;
    if (delimiter.isEmpty())
        return result;
    while (result.endsWith(delimiter)) {
        result.chop(delimiter.size());
        if (blanksToo)
            result = trimTrailingBlanks(result);
    }
    return result;
}

QString StripLeadingLineBreaks(const QString &text, bool blanksToo)
{
    return StripLeading(text, CrLf, blanksToo);
}

QString StripTrailingLineBreaks(const QString &text, bool blanksToo)
{
    return StripTrailing(text, CrLf, blanksToo);
}

QString StripLineBreaks(const QString &text, bool blanksToo)
{
    return StripTrailingLineBreaks(StripLeadingLineBreaks(text, blanksToo), blanksToo);
}

} // namespace modCommonFunctions
