/*
 * Picks the ticks of a chart's axes. dateTicks takes the first entry of DateSteps whose tick count
 * fits, puts the first tick on that step's grid and walks it to the last date, labelling each tick
 * at the step's unit; valueTicks rounds a rough step up to 1, 2 or 5 times a power of ten and
 * widens the range to multiples of it.
 */
#include "charts/ChartAxes.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Unit { Days, Months, Years };

struct DateStep
{
    Unit unit;
    int count;
};

// Shortest first, so the first step that fits is the shortest one that does; the last entry is the
// fallback.
constexpr DateStep DateSteps[] = {{Unit::Days, 1},   {Unit::Days, 2},   {Unit::Days, 7},    {Unit::Days, 14},
                                  {Unit::Months, 1}, {Unit::Months, 2}, {Unit::Months, 3},  {Unit::Months, 6},
                                  {Unit::Years, 1},  {Unit::Years, 2},  {Unit::Years, 5},   {Unit::Years, 10},
                                  {Unit::Years, 20}, {Unit::Years, 50}, {Unit::Years, 100}, {Unit::Years, 1000}};

// About how many days a step takes, to choose one before the ticks are made.
double daysOf(const DateStep &step)
{
    switch (step.unit) {
    case Unit::Days:
        return step.count;
    case Unit::Months:
        return step.count * 30.44;
    case Unit::Years:
        break;
    }
    return step.count * 365.25;
}

QString labelOf(QDate date, Unit unit)
{
    switch (unit) {
    case Unit::Days:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case Unit::Months:
        return date.toString(QStringLiteral("yyyy-MM"));
    case Unit::Years:
        break;
    }
    return date.toString(QStringLiteral("yyyy"));
}

// The first tick at or after `first` on the step's grid.
QDate firstTick(QDate first, const DateStep &step)
{
    switch (step.unit) {
    case Unit::Days:
        return first;
    case Unit::Months: {
        // Months are counted from year 0 and rounded up to a multiple of the step, past the
        // month's own 1st when that lies before `first`: 2024-03-15 with a step of 3 gives 24290,
        // which rounds up to 24291, that is 2024-04-01.
        const int month0 = first.year() * 12 + first.month() - 1;
        int tick = (month0 + step.count - 1) / step.count * step.count;
        if (first.day() != 1 && tick == month0)
            tick += step.count;
        return QDate(tick / 12, tick % 12 + 1, 1);
    }
    case Unit::Years:
        break;
    }
    int year = (first.year() + step.count - 1) / step.count * step.count;
    if (year == first.year() && first.dayOfYear() != 1)
        year += step.count;
    return QDate(year, 1, 1);
}

QDate nextTick(QDate tick, const DateStep &step)
{
    switch (step.unit) {
    case Unit::Days:
        return tick.addDays(step.count);
    case Unit::Months:
        return tick.addMonths(step.count);
    case Unit::Years:
        break;
    }
    return tick.addYears(step.count);
}

} // namespace

std::vector<DateTick> dateTicks(QDate first, QDate last, int mostTicks)
{
    if (!first.isValid() || !last.isValid())
        return {};
    if (last < first)
        std::swap(first, last);
    mostTicks = std::max(mostTicks, 1);
    const double span = double(first.daysTo(last));
    // 365 days in 1-month steps make 365 / 30.44 + 1, about 13 ticks.
    const auto fits = [&](const DateStep &step) { return span / daysOf(step) + 1 <= mostTicks; };
    const DateStep *step = std::find_if(std::begin(DateSteps), std::end(DateSteps), fits);
    if (step == std::end(DateSteps))
        step = std::end(DateSteps) - 1;
    std::vector<DateTick> ticks;
    for (QDate tick = firstTick(first, *step); tick.isValid() && tick <= last; tick = nextTick(tick, *step))
        ticks.push_back({tick, labelOf(tick, step->unit)});
    // A span shorter than its step still shows where it is.
    if (ticks.empty())
        ticks.push_back({first, labelOf(first, Unit::Days)});
    return ticks;
}

ValueTicks valueTicks(double low, double high, int mostTicks)
{
    if (high < low)
        std::swap(low, high);
    if (high == low) {
        // 50 and 50 give 45 to 55; 0 and 0 give -1 to 1.
        const double margin = low == 0 ? 1 : std::abs(low) * 0.1;
        low -= margin;
        high += margin;
    }
    const double rough = (high - low) / std::max(mostTicks - 1, 1);
    // 0 to 97 with 5 ticks gives a rough step of 24.25, power 10 and step 50, so the axis runs
    // from 0 to 100.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            step = factor * power;
            break;
        }
    }
    ValueTicks ticks;
    ticks.step = step;
    ticks.low = std::floor(low / step) * step;
    ticks.high = std::ceil(high / step) * step;
    // A step of 0.05 needs 2 decimals; the small addition keeps a power of ten whose logarithm
    // falls a hair short from getting an extra one.
    ticks.decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    return ticks;
}
