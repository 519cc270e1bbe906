/*
 * Reads and writes a pane's visibility and size, plus free-form pane choices, in the settings
 * file, writing only when the value differs from what is read.
 */
#include "settings/PaneSettings.h"

#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"

namespace PaneSettings {

using namespace modCommonFunctions;

Pane read(const Keys &keys)
{
    const QString path = modVelmora::settingsFilePath();
    bool ok = false;
    const int size = trimBlanks(ReadSetting(keys.size, path)).toInt(&ok);
    // A size that is missing, unparsable or outside 600 to 30000 twips falls back to the pane's
    // default; for example, 500 gives keys.defaultSize.
    return {IsYes(ReadSetting(keys.visible, path)),
            ok && size >= LeastSize && size <= MostSize ? size : keys.defaultSize};
}

void write(const Keys &keys, const Pane &pane)
{
    // A pane never shown nor resized leaves the settings file as it was.
    if (read(keys) == pane)
        return;
    WriteSettings({{keys.visible, QString::number(BoolToByte(pane.visible))}, {keys.size, QString::number(pane.size)}},
                  modVelmora::settingsFilePath());
}

QString readChoice(QLatin1StringView key)
{
    return trimBlanks(ReadSetting(key, modVelmora::settingsFilePath()));
}

void writeChoice(QLatin1StringView key, const QString &value)
{
    // Compares the value, trimmed as read, before writing, to avoid a needless rewrite.
    if (readChoice(key) != value)
        WriteSetting(key, value, modVelmora::settingsFilePath());
}

} // namespace PaneSettings
