#include "settings/modVelmora.h"

#include "common/AppInfo.h"
#include "common/modCommonFunctions.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <array>

namespace modVelmora {

using namespace modCommonFunctions;

namespace {

struct Option
{
    QLatin1StringView key;
    bool AppOptions::*value;
};

// In the order they are written into a new settings file.
const std::array<Option, 5> Options = {{
    {QLatin1StringView("ShowZoneStation"), &AppOptions::ShowZoneStation},
    {QLatin1StringView("ShowRegionStation"), &AppOptions::ShowRegionStation},
    {QLatin1StringView("ShowHostStation"), &AppOptions::ShowHostStation},
    {QLatin1StringView("ShowNodeStation"), &AppOptions::ShowNodeStation},
    {QLatin1StringView("LoadLastOnStartup"), &AppOptions::LoadLastOnStartup},
}};

const QString DefaultOptionValue = QStringLiteral("1");
const QString LastPathKey = QStringLiteral("LastPath");

QString &programDirectoryOverride()
{
    static QString directory;
    return directory;
}

// Permission bits do not tell the whole story (access lists, read-only mounts, protected
// installation directories), so the directory is asked to take a file.
bool acceptsNewFiles(const QString &directory)
{
    QTemporaryFile probe(directory + QStringLiteral("/VMR.DAT.XXXXXX"));
    return probe.open();
}

} // namespace

void setProgramDirectory(const QString &directory)
{
    programDirectoryOverride() = directory;
}

QString programDirectory()
{
    const QString &directory = programDirectoryOverride();
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

bool runsInstalled()
{
    return QFileInfo::exists(
        QDir(trimBlanks(programDirectory())).filePath(QString::fromUtf16(AppInfo::InstalledMarker)));
}

QString settingsFilePath()
{
    const QString fileName = QStringLiteral("VMR.DAT");
    const QString ownDirectory = trimBlanks(programDirectory());
    // A program that runs where it was installed never writes beside itself, even when it could
    // (run by the superuser): what it wrote there would outlive the package.
    if (!runsInstalled() && acceptsNewFiles(ownDirectory))
        return QDir(ownDirectory).filePath(fileName);
    const QString configDirectory = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(configDirectory);
    return QDir(configDirectory).filePath(fileName);
}

QString settingsFileToRead()
{
    const QString fileName = QStringLiteral("VMR.DAT");
    const QString ownDirectory = trimBlanks(programDirectory());
    const QString beside = QDir(ownDirectory).filePath(fileName);
    if (!runsInstalled() && QFileInfo(ownDirectory).isWritable() && QFileInfo::exists(beside))
        return beside;
    const QString configured = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                   .filePath(QString::fromUtf16(AppInfo::ProductName) + u'/' + fileName);
    return QFileInfo::exists(configured) ? configured : QString();
}

AppOptions LoadSettings()
{
    const QString path = settingsFilePath();
    if (FileLength(path) == 0) {
        SettingValues defaults;
        for (const Option &option : Options)
            defaults.append({option.key, DefaultOptionValue});
        WriteSettings(defaults, path);
    }

    // A file that cannot be created, or not be read, leaves the program with its defaults.
    TextTable lines;
    const bool givesNothing = FileLength(path) == 0 || !ReadFileLines(path, lines);
    AppOptions options;
    for (const Option &option : Options) {
        const QString value = givesNothing ? DefaultOptionValue : ReadSetting(option.key, path);
        options.*option.value = BoolToByte(IsYes(value)) != 0;
    }
    return options;
}

void SaveSettings(const AppOptions &options)
{
    // All five in one go: one lock and one replacement of the file for the whole save.
    SettingValues values;
    for (const Option &option : Options)
        values.append({option.key, QString::number(BoolToByte(options.*option.value))});
    WriteSettings(values, settingsFilePath());
}

QString GetLastPath()
{
    const QString lastPath = trimBlanks(ReadSetting(LastPathKey, settingsFilePath()));
    return lastPath.isEmpty() ? trimBlanks(programDirectory()) : lastPath;
}

void SaveLastPath(const QString &path)
{
    // The next start may run in another working directory.
    WriteSetting(LastPathKey, absolutePath(trimBlanks(path)), settingsFilePath());
}

QStringList FindMatchingFiles(const QString &path)
{
    const QString trimmed = trimBlanks(path);
    const QString directory = DirectoryOf(trimmed);
    // The directory part as the path spells it, separator included. A bare name has none: its
    // empty directory was listed as "/" and the pattern, so the match is spelled that way too.
    QString directoryPart = trimmed.chopped(FileNameOf(trimmed).size());
    if (directoryPart.isEmpty())
        directoryPart = QStringLiteral("/");

    TextTable names;
    ListDirectory(directory, literalPattern(FileNameOf(trimmed, true)) + QStringLiteral(".*"), names, false, false);
    QStringList files;
    for (qsizetype i = 1; i < names.size(); ++i)
        files.append(directoryPart + names.at(i));
    return files;
}

QString FindNewestMatchingFile(const QString &path)
{
    QString newest;
    QDateTime newestTime(QDate(1899, 12, 30), QTime(0, 0));
    for (const QString &candidate : FindMatchingFiles(path)) {
        // A file that vanished since the listing has no time and is passed over.
        const QDateTime modified = QFileInfo(candidate).lastModified();
        if (modified.isValid() && modified > newestTime) {
            newestTime = modified;
            newest = candidate;
        }
    }
    return newest;
}

} // namespace modVelmora
