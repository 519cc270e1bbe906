#pragma once

#include <QDate>
#include <QString>

#include <vector>

// The ticks of a chart's two axes: dates on the time axis, round numbers on the value axis.

struct DateTick
{
    QDate date;
    QString label;
};

// Ticks between `first` and `last` (inclusive), at most `mostTicks` of them (at least one is
// given), on a step that suits the span: days, weeks, months or years, from a day to fifty years.
// Years are labelled "2024", months "2024-03", days "2024-03-15". Year ticks stand on the 1st of
// January of years that are multiples of the step, month ticks on the 1st of months that are; day
// and week ticks on days counted from `first`. Nothing when either date is invalid.
std::vector<DateTick> dateTicks(QDate first, QDate last, int mostTicks);

struct ValueTicks
{
    double low = 0;   // the axis's lowest value, a multiple of step at or below the data's
    double high = 1;  // its highest, a multiple of step at or above
    double step = 1;  // 1, 2 or 5 times a power of ten
    int decimals = 0; // the decimals a label of the step needs
};

// Round ticks for values from `low` to `high`, about `mostTicks` of them (at least two). Equal
// values get an axis around them; values that are not finite are left to the caller.
ValueTicks valueTicks(double low, double high, int mostTicks);
