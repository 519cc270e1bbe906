/*
 * Reads and keeps the network-test permission and the user's own address in the settings file;
 * keep writes both keys together in one WriteSettings call.
 */
#include "settings/NetworkTestSettings.h"

#include "common/modCommonFunctions.h"
#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"

namespace NetworkTestSettings {

using namespace modCommonFunctions;

namespace {

const QString PermissionKey = QStringLiteral("NetworkTests");
const QString OwnAddressKey = QStringLiteral("OwnAddress");

} // namespace

Permission permission()
{
    const QString value = trimBlanks(ReadSetting(PermissionKey, modVelmora::settingsFilePath()));
    // A missing or blank value means the question was never answered; any other value is read with
    // IsYes, so "1" allows and "0" refuses.
    if (value.isEmpty())
        return Permission::NotAsked;
    return IsYes(value) ? Permission::Allowed : Permission::Refused;
}

QString ownAddress()
{
    return trimBlanks(ReadSetting(OwnAddressKey, modVelmora::settingsFilePath()));
}

void keep(Permission permission, const QString &ownAddress)
{
    // NotAsked writes an empty value, which permission() reads back as NotAsked.
    const QString allowed = permission == Permission::NotAsked
        ? QString()
        : QString::number(BoolToByte(permission == Permission::Allowed));
    WriteSettings({{PermissionKey, allowed}, {OwnAddressKey, trimBlanks(ownAddress)}}, modVelmora::settingsFilePath());
}

QString ownAddressForCommandLine()
{
    // When settingsFileToRead gives no path, nothing is read and the address is empty.
    const QString path = modVelmora::settingsFileToRead();
    return path.isEmpty() ? QString() : trimBlanks(ReadSetting(OwnAddressKey, path));
}

} // namespace NetworkTestSettings
