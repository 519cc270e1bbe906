#include "modVelmora.h"

#include <QCoreApplication>

namespace modVelmora {

quint8 ShowZoneStation = 0;
quint8 ShowRegionStation = 0;
quint8 ShowHostStation = 0;
quint8 ShowNodeStation = 0;
quint8 LoadLastOnStartup = 0;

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
    return QCoreApplication::applicationDirPath();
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
