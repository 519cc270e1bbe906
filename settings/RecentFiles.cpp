/*
 * Keeps the recent-files list and the encoding chosen for each file under two keys of the settings
 * file. Paths are joined with "|", and "%" and "|" inside a path are escaped. An encoding entry is
 * the escaped path, "=" and the encoding's name. read and withOpened cap the list at MaxCount and
 * drop duplicates. Entries for missing files are dropped when a file is opened or an encoding is
 * noted.
 */
#include "settings/RecentFiles.h"

#include "common/modCommonFunctions.h"
#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"

#include <QDir>
#include <QFileInfo>

namespace RecentFiles {

using namespace modCommonFunctions;

namespace {

const QString Key = QStringLiteral("RecentFiles");
const QString EncodingsKey = QStringLiteral("RecentEncodings");
constexpr QChar Separator = u'|';
constexpr QChar NameMark = u'=';

QString escaped(const QString &path)
{
    // "%" is escaped first so that an escape already in a path survives: "a%7C" becomes "a%257C",
    // and decoding reads "%25" as "%" and keeps "7C", giving "a%7C" back.
    return QString(path).replace(u'%', QStringLiteral("%25")).replace(Separator, QStringLiteral("%7C"));
}

QString encoded(const QStringList &paths)
{
    QStringList parts;
    for (const QString &path : paths)
        parts.append(escaped(path));
    return parts.join(Separator);
}

// Only the two escapes the program writes are read as escapes; any other "%" stays as it is.
QString decoded(QStringView part)
{
    QString path;
    path.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        // Near the end of the part, mid returns fewer than 3 characters, which match neither
        // escape and are copied as they are.
        const QStringView escape = part.mid(i, 3);
        if (escape.compare(u"%25", Qt::CaseInsensitive) == 0) {
            path += u'%';
            i += 2;
        } else if (escape.compare(u"%7C", Qt::CaseInsensitive) == 0) {
            path += Separator;
            i += 2;
        } else {
            path += part.at(i);
        }
    }
    return path;
}

// The literal path, never a wildcard pattern: a name may hold "*" or "?".
bool isExistingFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool samePath(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

bool containsPath(const QStringList &paths, const QString &path)
{
    for (const QString &listed : paths) {
        if (samePath(listed, path))
            return true;
    }
    return false;
}

struct KeptEncoding
{
    QString path;
    TextCodec::Choice encoding;
};

// The encodings stored, with the paths they were stored for. A path may hold "=": the name is what
// follows the last one.
QList<KeptEncoding> readEncodings(const QString &settingsPath)
{
    QList<KeptEncoding> kept;
    const QString value = ReadSetting(EncodingsKey, settingsPath);
    for (const QStringView part : QStringView(value).split(Separator)) {
        // A part without "=" is skipped.
        const qsizetype mark = part.lastIndexOf(NameMark);
        if (mark < 0)
            continue;
        const QString path = trimBlanks(decoded(part.first(mark)));
        const std::optional<TextCodec::Choice> encoding = TextCodec::choiceNamed(part.sliced(mark + 1));
        // Entries with a blank path or an unknown encoding name are dropped.
        if (!path.isEmpty() && encoding)
            kept.append({path, *encoding});
    }
    return kept;
}

// The value that keeps the encodings of `kept`.
QString encodingsValue(const QList<KeptEncoding> &kept)
{
    QStringList parts;
    for (const KeptEncoding &each : kept)
        parts.append(escaped(each.path) + NameMark + TextCodec::nameOf(each.encoding));
    return parts.join(Separator);
}

} // namespace

QString joinPaths(const QStringList &paths)
{
    return encoded(paths);
}

QStringList splitPaths(const QString &value)
{
    QStringList paths;
    for (const QStringView part : QStringView(value).split(Separator)) {
        // Blank parts are dropped, so an empty value gives an empty list.
        if (const QString path = trimBlanks(decoded(part)); !path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QString normalized(const QString &path)
{
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return {};
    // Absolute, cleaned and native-separated, so the same file always compares equal under
    // samePath.
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath()));
}

QStringList withOpened(const QStringList &paths, const QString &opened)
{
    QStringList result;
    const QString first = normalized(opened);
    // A path holding CR or LF is never stored.
    const bool storable = !first.contains(u'\r') && !first.contains(u'\n');
    // The opened file goes first, and only when it exists.
    if (!first.isEmpty() && storable && isExistingFile(first))
        result.append(first);
    for (const QString &path : paths) {
        // Stops once MaxCount paths are held, the opened one included.
        if (result.size() == MaxCount)
            break;
        const QString listed = normalized(path);
        // Drops blanks, duplicates of paths already taken, the opened one included, and files that
        // no longer exist.
        if (!listed.isEmpty() && !containsPath(result, listed) && isExistingFile(listed))
            result.append(listed);
    }
    return result;
}

QStringList existing(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths) {
        if (isExistingFile(path))
            result.append(path);
    }
    return result;
}

QStringList read()
{
    const QString value = ReadSetting(Key, modVelmora::settingsFilePath());
    QStringList paths;
    for (const QStringView part : QStringView(value).split(Separator)) {
        const QString path = trimBlanks(decoded(part));
        // Caps at MaxCount and drops duplicates even when the stored value holds more.
        if (paths.size() == MaxCount)
            break;
        if (!path.isEmpty() && !containsPath(paths, path))
            paths.append(path);
    }
    return paths;
}

void write(const QStringList &paths)
{
    const QString settingsPath = modVelmora::settingsFilePath();
    SettingValues changed;
    // Each key is added only when its value changes, so a call that changes nothing passes an
    // empty list to WriteSettings.
    if (const QString value = encoded(paths.mid(0, MaxCount)); ReadSetting(Key, settingsPath) != value)
        changed.append({Key, value});
    // An empty list is the user's wish to forget the files opened, and how they were read.
    if (paths.isEmpty() && !ReadSetting(EncodingsKey, settingsPath).isEmpty())
        changed.append({EncodingsKey, QString()});
    WriteSettings(changed, settingsPath);
}

void noteOpened(const QString &path)
{
    // Opening a file that does not exist leaves the list untouched.
    if (!isExistingFile(normalized(path)))
        return;
    const QStringList stored = read();
    const QStringList updated = withOpened(stored, path);
    // Rewrites only when the list changed.
    if (updated != stored)
        write(updated);
}

TextCodec::Choice encodingOf(const QString &path)
{
    const QString wanted = normalized(path);
    for (const KeptEncoding &each : readEncodings(modVelmora::settingsFilePath())) {
        if (samePath(each.path, wanted))
            return each.encoding;
    }
    // A path with no stored entry reads as Automatic.
    return TextCodec::Choice::Automatic;
}

void noteEncoding(const QString &path, TextCodec::Choice encoding)
{
    const QString listed = normalized(path);
    if (!isExistingFile(listed) || listed.contains(u'\r') || listed.contains(u'\n'))
        return;
    const QString settingsPath = modVelmora::settingsFilePath();
    QList<KeptEncoding> kept = readEncodings(settingsPath);
    // Removes this path's old entry, and any entry whose file is gone.
    kept.removeIf(
        [&listed](const KeptEncoding &each) { return samePath(each.path, listed) || !isExistingFile(each.path); });
    // Automatic is never stored: removing the entry already makes encodingOf give it.
    if (encoding != TextCodec::Choice::Automatic)
        kept.prepend({listed, encoding});
    // Newest first, capped at MaxEncodings, so the oldest entries fall off.
    const QString value = encodingsValue(kept.mid(0, MaxEncodings));
    if (ReadSetting(EncodingsKey, settingsPath) != value)
        WriteSetting(EncodingsKey, value, settingsPath);
}

} // namespace RecentFiles
