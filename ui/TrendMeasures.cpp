/*
 * Turns one network's dated list counts into chart series and maps measures to the keys they are
 * saved under and back. offered() builds the pane's list of measures, with a by-region entry for
 * each zone the lists hold; seriesOf() draws one measure from the same lists as a single line, a
 * line per zone or per region, or three bar series for churn. A flag measure gives no series here.
 */
#include "ui/TrendMeasures.h"

#include <array>
#include <set>

namespace TrendMeasures {

namespace {

// The counts' names in the pane, in the order of ListCount.
constexpr std::array<const char *, ListCountKinds> CountNames = {
    "Records",
    "Zones",
    "Regions",
    "Hosts",
    "Hubs",
    "Plain nodes",
    "Pvt nodes",
    "Hold nodes",
    "Down nodes",
    "Crash mail (CM)",
    "On the internet",
    "With binkp (IBN)",
    "With telnet (ITN)",
    "No incoming IPv4 (INO4)",
    "With a phone to dial",
};

std::set<qint32> zonesOf(const std::vector<DatedCounts> &lists)
{
    // A set, so each zone appears once and in ascending order, which orders both the region
    // entries offered and the zone lines drawn.
    std::set<qint32> zones;
    for (const DatedCounts &list : lists) {
        for (const auto &[zone, count] : list.counts.zones)
            zones.insert(zone);
    }
    return zones;
}

// A series with a point for every list, its value what `countOf` gives of the list.
template <typename CountOf>
TimeSeries everyList(const std::vector<DatedCounts> &lists, const QString &name, CountOf countOf)
{
    TimeSeries series{name, {}, TimeSeries::Style::Line};
    // One point per list, in the lists' order, even where the count is 0.
    for (const DatedCounts &list : lists)
        series.points.push_back({list.date, double(countOf(list))});
    return series;
}

// A group's count in a list, 0 where the list lacks the group: a zone or region that is gone has no
// records, and its line says so instead of joining over the weeks it was missing.
template <typename Groups, typename Key>
qsizetype countIn(const Groups &groups, const Key &key)
{
    const auto found = groups.find(key);
    return found == groups.end() ? 0 : found->second;
}

} // namespace

QString Measure::key() const
{
    switch (kind) {
    case Kind::Count:
        // Count keys come from listCountName, apart from the names the pane shows in CountNames.
        return QString::fromLatin1(listCountName(count));
    case Kind::ByZone:
        return QStringLiteral("zone");
    case Kind::ByRegion:
        return QStringLiteral("region:%1").arg(zone);
    case Kind::Flag:
        return QStringLiteral("flag");
    case Kind::Churn:
        return QStringLiteral("churn");
    }
    // Reached only for a value outside the enum.
    return {};
}

std::optional<Measure> Measure::fromKey(QStringView key)
{
    for (size_t count = 0; count < ListCountKinds; ++count) {
        if (key == QLatin1StringView(listCountName(ListCount(count))))
            return Measure{Kind::Count, ListCount(count)};
    }
    if (key == u"zone")
        return Measure{Kind::ByZone};
    if (key == u"flag")
        return Measure{Kind::Flag};
    if (key == u"churn")
        return Measure{Kind::Churn};
    if (key.startsWith(u"region:")) {
        bool ok = false;
        // Cuts the seven characters of "region:": "region:2" gives zone 2, while "region:" alone
        // or "region:x" fails toInt and answers nothing. count is set to Records as offered()
        // does, so the defaulted == finds the offered entry.
        const int zone = key.sliced(7).toInt(&ok);
        if (ok)
            return Measure{Kind::ByRegion, ListCount::Records, zone};
    }
    return std::nullopt;
}

std::vector<Offered> offered(const std::vector<DatedCounts> &lists)
{
    std::vector<Offered> measures;
    for (size_t count = 0; count < ListCountKinds; ++count)
        measures.push_back({{Measure::Kind::Count, ListCount(count)}, QString::fromLatin1(CountNames[count])});
    measures.push_back({{Measure::Kind::ByZone}, QStringLiteral("Records by zone")});
    // Region entries follow by zone, one per zone, before the flag and churn.
    for (const qint32 zone : zonesOf(lists)) {
        measures.push_back({{Measure::Kind::ByRegion, ListCount::Records, zone},
                            QStringLiteral("Records by region, zone %1").arg(zone)});
    }
    measures.push_back({{Measure::Kind::Flag}, QStringLiteral("A flag...")});
    measures.push_back({{Measure::Kind::Churn}, QStringLiteral("Weekly churn")});
    return measures;
}

std::vector<TimeSeries> seriesOf(const std::vector<DatedCounts> &lists, const Measure &measure)
{
    std::vector<TimeSeries> series;
    switch (measure.kind) {
    case Measure::Kind::Count:
        series.push_back(everyList(lists, QString::fromLatin1(CountNames[size_t(measure.count)]),
                                   [&measure](const DatedCounts &list) { return list.counts[measure.count]; }));
        break;
    case Measure::Kind::ByZone:
        for (const qint32 zone : zonesOf(lists)) {
            series.push_back(everyList(lists, QStringLiteral("Zone %1").arg(zone),
                                       [zone](const DatedCounts &list) { return countIn(list.counts.zones, zone); }));
        }
        break;
    case Measure::Kind::ByRegion: {
        // Only nets of the measure's zone are gathered, from every list, so a region seen in any
        // list gets a line.
        std::set<qint32> regions;
        for (const DatedCounts &list : lists) {
            for (const auto &[address, count] : list.counts.regions) {
                if (address.zone == measure.zone)
                    regions.insert(address.net);
            }
        }
        // A list whose regions are unknown has no point: its lines do not drop to nothing there.
        for (const qint32 region : regions) {
            // Looked up under the zone and region with the other two fields 0.
            const NodeAddress key{measure.zone, region, 0, 0};
            TimeSeries one{QStringLiteral("Region %1").arg(region), {}, TimeSeries::Style::Line};
            for (const DatedCounts &list : lists) {
                // Lists that know their regions count 0 where the region is missing.
                if (list.regionsKnown)
                    one.points.push_back({list.date, double(countIn(list.counts.regions, key))});
            }
            series.push_back(std::move(one));
        }
        break;
    }
    case Measure::Kind::Flag:
        break;
    case Measure::Kind::Churn: {
        TimeSeries added{QStringLiteral("Added"), {}, TimeSeries::Style::Bars};
        TimeSeries removed{QStringLiteral("Removed"), {}, TimeSeries::Style::Bars};
        TimeSeries changed{QStringLiteral("Changed"), {}, TimeSeries::Style::Bars};
        for (const DatedCounts &list : lists) {
            // A list without churn figures has no bar in any of the three series, so they keep the
            // same dates.
            if (!list.churn)
                continue;
            added.points.push_back({list.date, double(list.churn->added)});
            removed.points.push_back({list.date, double(list.churn->removed)});
            changed.points.push_back({list.date, double(list.churn->changed)});
        }
        // Replaces the empty vector with the three series in this order.
        series = {std::move(added), std::move(removed), std::move(changed)};
        break;
    }
    }
    return series;
}

} // namespace TrendMeasures
