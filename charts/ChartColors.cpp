#include "charts/ChartColors.h"

#include <array>

namespace {

// Colours that keep at least 3:1 against a white background, and their lighter fellows that keep
// it against a dark one; neighbours differ in hue for readers who tell red from green poorly.
constexpr std::array<QRgb, 8> LightBackgroundColors = {0x0060A0, 0xC04800, 0x00805F, 0xA8407A,
                                                       0x806000, 0x5050C0, 0xA03030, 0x3C6E00};
constexpr std::array<QRgb, 8> DarkBackgroundColors = {0x56B4E9, 0xF08C40, 0x30C8A0, 0xE090C0,
                                                      0xE6C040, 0xA8A8FF, 0xFF8080, 0xA0D060};

} // namespace

namespace ChartColors {

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightnessF() < 0.5;
}

QColor series(const QPalette &palette, qsizetype index)
{
    const std::array<QRgb, 8> &colors = isDark(palette) ? DarkBackgroundColors : LightBackgroundColors;
    return QColor(colors[size_t(index) % colors.size()]);
}

QColor mixed(const QColor &a, const QColor &b, double ofB)
{
    return QColor::fromRgbF(float(a.redF() * (1 - ofB) + b.redF() * ofB),
                            float(a.greenF() * (1 - ofB) + b.greenF() * ofB),
                            float(a.blueF() * (1 - ofB) + b.blueF() * ofB));
}

} // namespace ChartColors
