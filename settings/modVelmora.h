#pragma once

#include <QString>
#include <QStringList>

// The program's options and its memory of the last nodelist, kept in the settings file VMR.DAT.
namespace modVelmora {

// The directory the program counts as its own: where it runs from, unless a test or a tool has
// pointed it elsewhere. An empty directory restores the real one.
void setProgramDirectory(const QString &directory);
QString programDirectory();

// True when the program runs from where it was installed (by its package, or by cmake --install
// with any prefix): its AppStream description lies in share/metainfo beside its folder.
bool runsInstalled();

// VMR.DAT in the program's directory, or in the user's configuration directory for the program
// (created when needed) when the program runs installed or its directory cannot be written. A
// VMR.DAT beside an installed program is not read. Worked out afresh on every call, so reading
// always looks where writing would go.
QString settingsFilePath();
// The settings file settingsFilePath() would read, worked out without making or writing anything
// (no folder, no trial file): VMR.DAT in the program's directory when the program does not run
// installed, may write there and one is there, else the one in the user's configuration directory for Velmora
// (whatever the program's own name); empty when neither exists. For vmr, which reads what the
// viewer keeps and writes no settings.
QString settingsFileToRead();

// The program's options, named like their settings keys. Each is stored as "1" (on) or "0" (off);
// all are on by default.
struct AppOptions
{
    bool ShowZoneStation = true;
    bool ShowRegionStation = true;
    bool ShowHostStation = true;
    bool ShowNodeStation = true;
    bool LoadLastOnStartup = true;

    bool operator==(const AppOptions &) const = default;
};

// The options as stored; an empty or missing settings file first gets every option written as
// "1". When the settings file gives nothing at all (it cannot be written or read), every option is
// on.
AppOptions LoadSettings();
// Writes all five options, in one rewrite of the settings file.
void SaveSettings(const AppOptions &options);

// The stored LastPath, trimmed, or the program's directory when none is stored.
QString GetLastPath();
// Records the path, made absolute, as LastPath; an empty path removes it.
void SaveLastPath(const QString &path);
// The newest file with the same base name and any extension in the path's directory, or an empty
// text when there is none. Of files with equal times the first by name wins.
QString FindNewestMatchingFile(const QString &path);
// Every file with the same base name and any extension in the path's directory, the path's own
// among them when it is there, by name, each spelled with the directory as the path spells it.
QStringList FindMatchingFiles(const QString &path);

} // namespace modVelmora
