#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the settings file keeps of the lists open together, beside the keys of the options:
//   OpenLists    the lists open beside the first when the window closed, in order, separated and
//                escaped as RecentFiles are (the first is LastPath)
//   DefaultZone  the zone of a pointlist's bosses written without one, where no nodelist open
//                gives it: 1 to 32767, asked for once
namespace ListSettings {

// The stored lists beside the first, in their order; blank values left out.
QStringList openLists();
// Stores the lists beside the first, absolute; none removes the key. Writes nothing when the
// stored value is already right.
void saveOpenLists(const QStringList &paths);

// The stored default zone; nothing when none is stored or the value is no zone.
std::optional<qint32> defaultZone();
void saveDefaultZone(qint32 zone);

// Whether `zone` is a zone number an FTN address can have: 1 to 32767.
inline bool isZoneNumber(qint64 zone)
{
    return zone >= 1 && zone <= 32767;
}

} // namespace ListSettings
