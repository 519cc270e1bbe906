/*
 * Stores the lists open together and decides what a start opens. OpenLists and DefaultZone are
 * read and written as keys of the settings file, while LastPath goes through modVelmora. atStart
 * combines the command line, the LoadLastOnStartup choice, lastPath and listsBeside.
 */
#include "settings/ListSession.h"

#include "common/modCommonFunctions.h"
#include "settings/RecentFiles.h"
#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"

namespace ListSession {

using namespace modCommonFunctions;

namespace {

const QString OpenListsKey = QStringLiteral("OpenLists");
const QString DefaultZoneKey = QStringLiteral("DefaultZone");

} // namespace

std::optional<Lists> atStart(const Lists &given, bool loadLastOnStartup)
{
    // A given first list that names a file wins whatever loadLastOnStartup says.
    if (FileExists(given.first))
        return given;
    if (!loadLastOnStartup)
        return std::nullopt;
    QString first = lastPath();
    // When the last list's file is gone, the newest matching file takes its place; the lists
    // beside it are returned as kept, unchecked.
    if (!FileExists(first))
        first = modVelmora::FindNewestMatchingFile(first);
    if (!FileExists(first))
        return std::nullopt;
    return Lists{first, listsBeside()};
}

QString lastPath()
{
    return modVelmora::GetLastPath();
}

void keepLastPath(const QString &path)
{
    modVelmora::SaveLastPath(path);
}

QStringList listsBeside()
{
    return RecentFiles::splitPaths(ReadSetting(OpenListsKey, modVelmora::settingsFilePath()));
}

void keepListsBeside(const QStringList &paths)
{
    QStringList absolute;
    for (const QString &path : paths)
        absolute.append(RecentFiles::normalized(path));
    const QString value = RecentFiles::joinPaths(absolute);
    const QString settingsPath = modVelmora::settingsFilePath();
    // Compares before writing, so that an unchanged value causes no rewrite of the settings file.
    if (ReadSetting(OpenListsKey, settingsPath) != value)
        WriteSetting(OpenListsKey, value, settingsPath);
}

std::optional<qint32> defaultZone()
{
    bool ok = false;
    const QString value = trimBlanks(ReadSetting(DefaultZoneKey, modVelmora::settingsFilePath()));
    const int zone = value.toInt(&ok);
    // A value that does not parse fails on `ok`, and one that parses but is out of range fails
    // isZoneNumber: "0" and "40000" both give nothing.
    return ok && isZoneNumber(zone) ? std::optional<qint32>(zone) : std::nullopt;
}

void keepDefaultZone(qint32 zone)
{
    if (isZoneNumber(zone))
        WriteSetting(DefaultZoneKey, QString::number(zone), modVelmora::settingsFilePath());
}

} // namespace ListSession
