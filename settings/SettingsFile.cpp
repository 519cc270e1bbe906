#include "settings/SettingsFile.h"

#include "common/AtomicFile.h"
#include "common/FileContent.h"
#include "common/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <chrono>

namespace modCommonFunctions {

namespace {

// A settings file holds a handful of lines. Anything far larger is no settings file; it is left
// alone rather than read into memory (and rebuilt from what fitted).
constexpr qint64 LargestSettingsFile = 16 * 1024 * 1024;

// How long a write waits for another copy of the program that is rewriting the same file.
std::chrono::milliseconds &lockWait()
{
    static std::chrono::milliseconds wait = DefaultSettingsLockWait;
    return wait;
}

// A save holds the lock for a few milliseconds: one read, one write, one rename. A lock older
// than this belongs to a writer that hangs or is gone, whoever it names (a lock that names no
// one, as a writer killed at the wrong moment leaves it, or one of another computer sharing the
// folder, whose writer cannot be asked); it is taken over. One that names a process of this
// computer that no longer runs is taken over at once, whatever its age.
constexpr std::chrono::seconds StaleLockAge{1};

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

// The value of the first line of the key; empty when there is none.
QString valueIn(const TextTable &lines, const QString &key)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const SettingLine setting = splitSettingLine(lines.at(i));
        if (sameKey(setting.key, key))
            return setting.value;
    }
    return {};
}

// Takes the lock of a settings file for one save, waiting a short while for another writer.
bool takeSaveLock(QLockFile &lock, const QString &lockPath)
{
    lock.setStaleLockTime(StaleLockAge);
    if (lock.tryLock(0))
        return true;
    // Only a lock file is ever given up; a directory or anything else in its place never is.
    if (!QFileInfo(lockPath).isFile())
        return false;
    return lock.tryLock(lockWait());
}

} // namespace

QString ReadSetting(const QString &key, const QString &path)
{
    const QString trimmedKey = trimBlanks(key);
    TextTable lines;
    if (trimmedKey.isEmpty() || !ReadFileLines(path, lines))
        return {};
    return valueIn(lines, trimmedKey);
}

void setSettingsLockWait(std::chrono::milliseconds wait)
{
    lockWait() = wait;
}

bool WriteSetting(const QString &key, const QString &value, const QString &path)
{
    return WriteSettings({{key, value}}, path);
}

bool WriteSettings(const SettingValues &values, const QString &path)
{
    const QString file = trimBlanks(path);
    if (file.isEmpty())
        return false;
    SettingValues settings;
    for (const auto &[key, value] : values) {
        const QString trimmedKey = trimBlanks(key);
        if (trimmedKey.isEmpty() || !fitsOneLine(trimmedKey, value))
            return false;
        settings.append({trimmedKey, value});
    }
    if (settings.isEmpty())
        return true;

    // Another copy of the program may be saving into the same file: one at a time, or one copy's
    // values would silently undo the other's. But a lock must neither hold up the window nor cost
    // the user his change. When it cannot be had within a short wait (its writer hangs, or it is
    // a directory, or a lock too young yet to be known for one left behind), the save goes ahead
    // without it: the atomic replace leaves a whole file, old or new, whatever happens, and the
    // worst that two saves at the same moment can do is that the later one's values stay.
    const QString lockPath = file + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    takeSaveLock(lock, lockPath);

    // The keys are set one after the other, as so many single writes would set them, in memory.
    TextTable lines;
    QString text;
    qsizetype next = 0;
    if (FileExists(file)) {
        // Lines that cannot be read must not be replaced by the few that are written now.
        if (!ReadFileLines(file, lines))
            return false;
    } else {
        // A missing file begins with the first key's line, even when its value is blank.
        text = settings.at(0).first + u'=' + settings.at(0).second;
        lines = SplitToTable(CrLf, text + CrLf);
        next = 1;
    }
    for (; next < settings.size(); ++next) {
        text = rebuiltSettings(lines, settings.at(next).first, settings.at(next).second);
        lines = SplitToTable(CrLf, text + CrLf);
    }
    if (!AtomicFile::replaceContent(file, TextCodec::encode(text + CrLf)))
        return false;

    // The file holds every new value, the last one given for a key that came more than once.
    TextTable stored;
    if (!ReadFileLines(file, stored))
        return false;
    for (qsizetype i = 0; i < settings.size(); ++i) {
        const QString &key = settings.at(i).first;
        const QString &value = settings.at(i).second;
        const bool givenAgain = std::any_of(settings.cbegin() + i + 1, settings.cend(),
                                            [&key](const auto &later) { return sameKey(later.first, key); });
        const QString storedValue = valueIn(stored, key);
        if (!givenAgain && (isBlank(value) ? !isBlank(storedValue) : storedValue != value))
            return false;
    }
    return true;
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
