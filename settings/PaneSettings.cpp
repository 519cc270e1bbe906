#include "PaneSettings.h"

#include "SettingsFile.h"
#include "modVelmora.h"

#include <array>

namespace PaneSettings {

using namespace modCommonFunctions;

namespace {

// The keys, in the order they are written.
struct FlagKey
{
    QLatin1StringView key;
    bool Panes::*value;
};
struct SizeKey
{
    QLatin1StringView key;
    int Panes::*value;
    int defaultValue;
};

const std::array<FlagKey, 2> FlagKeys = {{
    {QLatin1StringView("EntryPaneVisible"), &Panes::entryVisible},
    {QLatin1StringView("FindResultsVisible"), &Panes::resultsVisible},
}};
const std::array<SizeKey, 2> SizeKeys = {{
    {QLatin1StringView("EntryPaneWidth"), &Panes::entryWidth, DefaultEntryWidth},
    {QLatin1StringView("FindResultsHeight"), &Panes::resultsHeight, DefaultResultsHeight},
}};

SettingValues valuesOf(const Panes &panes)
{
    SettingValues values;
    for (const FlagKey &flag : FlagKeys)
        values.append({flag.key, QString::number(BoolToByte(panes.*flag.value))});
    for (const SizeKey &size : SizeKeys)
        values.append({size.key, QString::number(panes.*size.value)});
    return values;
}

} // namespace

Panes read()
{
    const QString path = modVelmora::settingsFilePath();
    Panes panes;
    for (const FlagKey &flag : FlagKeys)
        panes.*flag.value = IsYes(ReadSetting(flag.key, path));
    for (const SizeKey &size : SizeKeys) {
        bool ok = false;
        const int value = trimBlanks(ReadSetting(size.key, path)).toInt(&ok);
        panes.*size.value = ok && value >= LeastSize && value <= MostSize ? value : size.defaultValue;
    }
    return panes;
}

void write(const Panes &panes)
{
    // Panes never shown nor resized leave the settings file as it was.
    if (read() != panes)
        WriteSettings(valuesOf(panes), modVelmora::settingsFilePath());
}

} // namespace PaneSettings
