/*
 * Builds the net-to-zone map by walking the lines in order and carrying the zone of the last Zone
 * record down to the Region and Host records after it.
 */
#include "nodelist/points/NetZones.h"

#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"

NetZones NetZones::fromNodelist(const LineTable &lines)
{
    NetZones nets;
    std::optional<qint32> zone;
    const qsizetype upperBound = lines.upperBound();
    for (qsizetype index = 1; index <= upperBound; ++index) {
        const QByteArrayView line = lines.bytes(index);
        const std::optional<RecordClass> recordClass = classifyRecord(line, lines);
        if (!recordClass || *recordClass == RecordClass::Node)
            continue;
        const std::optional<qint32> number = plainNumber(RecordFields(line).field(2));
        // A Zone record sets the current zone and, as a net of itself, is added under its own
        // number. A Zone with no plain number empties the zone, so Region and Host records below
        // it are skipped until the next plain Zone.
        if (*recordClass == RecordClass::Zone)
            zone = number;
        if (number && zone)
            nets.add(*number, *zone);
    }
    return nets;
}

void NetZones::add(qint32 net, qint32 zone)
{
    if (!m_zones.contains(net))
        m_zones.insert(net, zone);
}

std::optional<qint32> NetZones::zoneOf(qint32 net) const
{
    const auto found = m_zones.constFind(net);
    if (found == m_zones.cend())
        return std::nullopt;
    return *found;
}
