/*
 * Reads and writes two keys of the settings file: OpenLists, the lists beside the first, and
 * DefaultZone, a zone number checked against 1 to 32767 both when read and when written.
 */
#include "settings/ListSettings.h"

#include "common/modCommonFunctions.h"
#include "settings/RecentFiles.h"
#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"

namespace ListSettings {

using namespace modCommonFunctions;

namespace {

const QString OpenListsKey = QStringLiteral("OpenLists");
const QString DefaultZoneKey = QStringLiteral("DefaultZone");

} // namespace

QStringList openLists()
{
    return RecentFiles::splitPaths(ReadSetting(OpenListsKey, modVelmora::settingsFilePath()));
}

void saveOpenLists(const QStringList &paths)
{
    QStringList absolute;
    // Each path is stored absolute and cleaned, so that a later read names the same file from any
    // working directory.
    for (const QString &path : paths)
        absolute.append(RecentFiles::normalized(path));
    const QString value = RecentFiles::joinPaths(absolute);
    const QString settingsPath = modVelmora::settingsFilePath();
    // Writes only when the stored value differs.
    if (ReadSetting(OpenListsKey, settingsPath) != value)
        WriteSetting(OpenListsKey, value, settingsPath);
}

std::optional<qint32> defaultZone()
{
    bool ok = false;
    const QString value = trimBlanks(ReadSetting(DefaultZoneKey, modVelmora::settingsFilePath()));
    const int zone = value.toInt(&ok);
    // Text that is not a number, or a number outside 1 to 32767, reads as no zone.
    return ok && isZoneNumber(zone) ? std::optional<qint32>(zone) : std::nullopt;
}

void saveDefaultZone(qint32 zone)
{
    // A number outside the zone range is silently not stored.
    if (isZoneNumber(zone))
        WriteSetting(DefaultZoneKey, QString::number(zone), modVelmora::settingsFilePath());
}

} // namespace ListSettings
