#pragma once

#include "charts/TimeSeries.h"

#include <vector>

// The values of a series' points, in order: what a chart draws, without its dates.
inline std::vector<double> valuesOf(const TimeSeries &series)
{
    std::vector<double> values;
    for (const TimePoint &point : series.points)
        values.push_back(point.value);
    return values;
}
