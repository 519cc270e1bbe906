#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The lists open in the window as the settings file keeps them from one run to the next, beside
// the keys of the options, and what the next start opens of them. The one owner of:
//   LastPath     the first list, absolute: kept as each list is opened (a path that names no file
//                too) and removed by File > Close, through the design's GetLastPath and
//                SaveLastPath (modVelmora)
//   OpenLists    the lists open beside the first when the window closed, in order, separated and
//                escaped as RecentFiles are
//   DefaultZone  the zone of a pointlist's bosses written without one, where no nodelist open
//                gives it: 1 to 32767, asked for once
// Whether a start opens the last lists again is the option LoadLastOnStartup, which the window
// passes in with the rest of its options.
namespace ListSession {

// Lists opened together: the first, which the window's title names, and those beside it.
struct Lists
{
    QString first;
    QStringList beside;

    bool operator==(const Lists &) const = default;
};

// What a start opens: `given` (on the command line) when its first names a file; else, when
// `loadLastOnStartup` asks for it, the last list with the lists kept beside it, or, when the last
// list's file is gone, the newest file of its base name in its folder (next week's list) with
// them. Nothing otherwise. Lists beside the first that name no file are left to the load, which
// passes over them.
std::optional<Lists> atStart(const Lists &given, bool loadLastOnStartup);

// The last list, or the program's directory when none is kept: where the Open dialog starts.
QString lastPath();
// Keeps `path`, made absolute, as the last list; an empty path removes it.
void keepLastPath(const QString &path);

// The lists kept beside the last list, in their order; blank values left out.
QStringList listsBeside();
// Keeps the lists beside the first, absolute; none removes the key. Writes nothing when the kept
// value is right already.
void keepListsBeside(const QStringList &paths);

// The default zone kept; nothing when none is kept or the value is no zone.
std::optional<qint32> defaultZone();
// Keeps `zone` as the default zone; nothing for a number that is no zone.
void keepDefaultZone(qint32 zone);

// Whether `zone` is a zone number an FTN address can have: 1 to 32767.
inline bool isZoneNumber(qint64 zone)
{
    return zone >= 1 && zone <= 32767;
}

} // namespace ListSession
