#pragma once

#include <QColor>
#include <QPalette>

// The colours every chart draws with, taken from its palette so that light and dark desktops both
// read: the colour of the n-th series, and a mixture of two of the palette's colours for grids,
// axes and quieter fills.
namespace ChartColors {

// Whether the palette draws on a dark background.
bool isDark(const QPalette &palette);

// The colour of series `index` against the palette's background; neighbours differ in hue, and
// each keeps at least 3:1 against the background.
QColor series(const QPalette &palette, qsizetype index);

// `a` with `ofB` (0 to 1) of `b` mixed in.
QColor mixed(const QColor &a, const QColor &b, double ofB);

} // namespace ChartColors
