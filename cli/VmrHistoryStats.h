#pragma once

#include "nodelist/stats/DatedCounts.h"

#include <QString>

#include <optional>
#include <vector>

class VmrOutput;

// What vmr history stats writes of a network's lists: one row per list, oldest first,
// "DATE<TAB>DAY<TAB>NETWORK" and the counts in a fixed order (records, zones, regions, hosts, hubs,
// nodes, pvt, hold, down, cm, internet, binkp, telnet, ino4, pstn, added, removed, changed), the
// week's churn empty for a network's first list; with a flag, its count last. As CSV the same
// under a header line (date, day, network and the counts' names; the flag's column "flag:NAME"),
// as JSON one object a line under the same keys, null where a value is unknown.
//
// By zone, region or net: one row per list and group, "DATE<TAB>DAY<TAB>NETWORK<TAB>GROUP<TAB>RECORDS",
// the group a zone's number ("2"), a region's or net's address ("2:24", "2:5020"). A list whose regions
// are unknown gives, by region, one row whose group and records are unknown (empty; null in JSON).
namespace VmrHistoryStats {

enum class Format { Text, Csv, Json };
enum class Grouping { None, Zone, Region, Net };

struct Flag
{
    QString name;
    std::vector<qsizetype> counts; // one for each list, in their order
};

void write(const std::vector<DatedCounts> &lists, Grouping by, const std::optional<Flag> &flag, Format format,
           VmrOutput &out);

} // namespace VmrHistoryStats
