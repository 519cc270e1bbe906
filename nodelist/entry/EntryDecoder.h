#pragma once

#include "DecodedEntry.h"
#include "NodeStore.h"
#include "TextCodec.h"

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
// of the list.
std::optional<DecodedEntry> decodeEntry(const NodeStore &tree, qsizetype item, const LocalClock &clock);
