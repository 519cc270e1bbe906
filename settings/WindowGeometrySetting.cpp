/*
 * Keeps the main window's rectangle and maximised flag as one comma-separated value under its own
 * settings key. read() parses and checks it, and write() formats it back, skipping the save when
 * read() already gives the same geometry.
 */
#include "settings/WindowGeometrySetting.h"

#include "common/modCommonFunctions.h"
#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"

#include <QStringList>

namespace WindowGeometrySetting {

using namespace modCommonFunctions;

namespace {

const QString Key = QStringLiteral("WindowGeometry");

} // namespace

std::optional<Geometry> read()
{
    const QStringList parts = trimBlanks(ReadSetting(Key, modVelmora::settingsFilePath())).split(u',');
    // A missing key reads as an empty text, which splits into one part and is refused here.
    if (parts.size() != 5)
        return std::nullopt;
    int numbers[5] = {};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // "10,20,800,600,2" is refused for its flag, as is any zero or negative size.
    if (numbers[2] <= 0 || numbers[3] <= 0 || (numbers[4] != 0 && numbers[4] != 1))
        return std::nullopt;
    return Geometry{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4] == 1};
}

void write(const Geometry &geometry)
{
    // A missing or malformed stored value gives nullopt, which never equals a geometry, so it is
    // rewritten.
    if (read() == geometry)
        return;
    const QRect &rect = geometry.normal;
    const QString value = QStringLiteral("%1,%2,%3,%4,%5")
                              .arg(rect.x())
                              .arg(rect.y())
                              .arg(rect.width())
                              .arg(rect.height())
                              .arg(geometry.maximised ? 1 : 0);
    WriteSetting(Key, value, modVelmora::settingsFilePath());
}

} // namespace WindowGeometrySetting
