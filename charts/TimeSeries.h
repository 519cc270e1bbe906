#pragma once

#include <QDate>
#include <QString>

#include <vector>

// One value at one date: a list's count on the day the list was issued.
struct TimePoint
{
    QDate date;
    double value = 0;

    friend bool operator==(const TimePoint &, const TimePoint &) = default;
};

// A named run of values over time, and how the chart draws it.
struct TimeSeries
{
    enum class Style {
        Line, // straight lines from point to point: counts that move smoothly
        Step, // the value holds until the next date: counts that change at each list
        Bars, // a bar from zero at each date: changes, such as a week's churn
    };

    QString name;
    std::vector<TimePoint> points; // in any order; the chart sorts them by date
    Style style = Style::Line;

    friend bool operator==(const TimeSeries &, const TimeSeries &) = default;
};
