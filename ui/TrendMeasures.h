#pragma once

#include "charts/TimeSeries.h"
#include "nodelist/stats/DatedCounts.h"

#include <QString>

#include <optional>
#include <vector>

// What the Trends pane can chart of a network's lists, and the series each gives: one of a list's
// counts over time, the records of each zone or of each region of a zone as a line apiece, or the
// weekly churn as bars.
namespace TrendMeasures {

struct Measure
{
    enum class Kind { Count, ByZone, ByRegion, Flag, Churn };
    Kind kind = Kind::Count;
    ListCount count = ListCount::Records; // for Count
    qint32 zone = 0;                      // for ByRegion

    // The key the measure is remembered under: "records", "pstn", "zone", "region:2", "flag",
    // "churn"; and the measure a key names, nothing for a key no measure has.
    QString key() const;
    static std::optional<Measure> fromKey(QStringView key);
    friend bool operator==(const Measure &, const Measure &) = default;
};

// The measures offered, in the order the pane lists them, with their names ("Records",
// "With binkp", "Records by zone"...): every count, by zone, by region of each zone the lists
// hold, a flag, and the churn.
struct Offered
{
    Measure measure;
    QString name;
};
std::vector<Offered> offered(const std::vector<DatedCounts> &lists);

// The series `measure` gives of `lists` (one network's, in date order); by region, the lists whose
// regions are unknown have no point. A flag's counts come from
// elsewhere (the store counts them on request): its series is empty here.
std::vector<TimeSeries> seriesOf(const std::vector<DatedCounts> &lists, const Measure &measure);

} // namespace TrendMeasures
