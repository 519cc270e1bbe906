#pragma once

#include "common/TextCodec.h"
#include "nodelist/entry/DecodedEntry.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeStore.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

// The reader's clock: local times are given in this time zone, at its offset from UTC at this
// moment (so daylight saving counts when it is in force now). Without a valid zone, local is UTC.
struct LocalClock
{
    QTimeZone zone;
    QDateTime now;

    // The system's time zone, now.
    static LocalClock system();
};

// Decodes one record: a line of a nodelist, as bytes read in `encoding`. The flags are read in any
// order; the user flags follow a lone "U" (or a "U" glued to the first of them) and are read like
// the others. Whatever cannot be read is kept as written: an unknown flag as unknown, a value that
// does not parse with its problem. At most MaxDecodedFlags flags and MaxDecodedServices services
// are kept, each text cut at MaxDecodedText characters; so any record, however long, gives a small
// result. The routing stays empty: it needs the list (see decodeEntry).
DecodedEntry decodeRecord(QByteArrayView record, TextCodec::Encoding encoding, const LocalClock &clock);

// Decodes the record of a tree item and adds what its place in the list tells: its zone, region,
// net and hub, and, for a node that does not take mail all day, its zone's mail hour (zones 1 to
// 4). Nothing when the item does not exist. The hub is found by looking back over the item's
// earlier siblings up to the nearest Hub, so the time taken grows with the size of the net, not
// of the list. To decode many entries, keep one EntryDecoder instead.
std::optional<DecodedEntry> decodeEntry(const NodeStore &tree, qsizetype item, const LocalClock &clock);

// Decodes the entries of one tree, in any order, each exactly as decodeEntry does. What the last
// entry's place told is kept for the next: the items above it and their addresses, and the hub in
// effect at it. So entries decoded in list order, as vmr decodes them, take constant time each
// for their routing, however wide their net; an entry far from the last costs what decodeEntry
// costs. The tree must outlive the decoder and stay as it is.
class EntryDecoder
{
public:
    EntryDecoder(const NodeStore &tree, const LocalClock &clock);

    // The entry of `item`; nothing when the item does not exist.
    std::optional<DecodedEntry> decode(qsizetype item);

private:
    EntryRouting routingOf(qsizetype item);
    const EntryRouting &routingAbove(qsizetype parent);
    qsizetype hubOf(qsizetype node);
    bool isHub(qsizetype item) const;

    const NodeStore &m_tree;
    AddressResolver m_addresses;
    // The reader's clock as every entry gives it, worked out once: time zones are slow to ask.
    int m_localOffsetMinutes;
    QString m_localZoneName;
    // The zone, region and net that the items from `m_routedParent` up give.
    qsizetype m_routedParent = NodeStore::NoItem;
    EntryRouting m_routingAbove;
    // The last node whose hub was found, and that hub (NoItem for none).
    qsizetype m_hubKnownAt = NodeStore::NoItem;
    qsizetype m_knownHub = NodeStore::NoItem;
};
