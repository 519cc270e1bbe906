#include "modVelmora.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace modVelmora {

quint8 ShowZoneStation = 0;
quint8 ShowRegionStation = 0;
quint8 ShowHostStation = 0;
quint8 ShowNodeStation = 0;
quint8 LoadLastOnStartup = 0;

namespace {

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

void SetProgramDirectory(const QString &directory)
{
    programDirectoryOverride() = directory;
}

QString ProgramDirectory()
{
    const QString &directory = programDirectoryOverride();
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

QString SettingsFilePath()
{
    const QString fileName = QStringLiteral("VMR.DAT");
    const QString programDirectory = ProgramDirectory();
    if (acceptsNewFiles(programDirectory))
        return QDir(programDirectory).filePath(fileName);
    const QString configDirectory = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(configDirectory).filePath(fileName);
}

void LoadSettings()
{
    ShowZoneStation = ShowRegionStation = ShowHostStation = ShowNodeStation = 1;
    LoadLastOnStartup = 0;
}

void SaveSettings()
{
}

QString GetLastPath()
{
    return ProgramDirectory();
}

void SaveLastPath(const QString &path)
{
    Q_UNUSED(path);
}

QString FindNewestMatchingFile(const QString &path)
{
    Q_UNUSED(path);
    return {};
}

} // namespace modVelmora
