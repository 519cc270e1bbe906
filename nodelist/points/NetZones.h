#pragma once

#include <QHash>

#include <optional>

class LineTable;

// The zone each net of a nodelist stands in: what a pointlist's bosses without a zone, and a
// Point-format list without a Zone line, take their zone from. A zone is a net of its own number
// in itself, and every Region and Host record is a net of the zone above it. A net that stands in
// several zones (in lists of several networks joined, or a damaged list) keeps the first zone it
// is found in, in list order.
class NetZones
{
public:
    // No nets: every zoneOf is nothing.
    NetZones() = default;

    // The nets of a nodelist's records, read as the tree reads them (classifyRecord): Zone,
    // Region and Host records whose number field is a plain number. Region and Host records
    // before the list's first Zone record stand in no zone and are left out, as are those under a
    // Zone record whose number is not plain.
    static NetZones fromNodelist(const LineTable &lines);

    // Records that `net` stands in `zone`, unless an earlier call gave it a zone.
    void add(qint32 net, qint32 zone);

    // The zone of `net`, or nothing when the nodelist has no such net.
    std::optional<qint32> zoneOf(qint32 net) const;

    bool isEmpty() const { return m_zones.isEmpty(); }

private:
    QHash<qint32, qint32> m_zones;
};
