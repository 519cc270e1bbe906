#pragma once

#include "nodelist/entry/DecodedEntry.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A decoded entry as plain text for a reader, in the Entry pane and in the Flags label's tooltip.
// Every text from the record is kept as written; none of it is markup or a link.

// One section of the Entry pane: a heading and its lines, of which there is at least one (a
// section with nothing to tell has the one line "none").
struct EntrySection
{
    QString heading;
    QStringList lines;
};

// The sections of the Entry pane, in this order: Status, Reach (one "protocol  host:port" line per
// service, so that the address can be selected and copied), When, Capabilities (the flags'
// meanings, then the user flags, then the unknown flags) and Routing.
std::vector<EntrySection> entrySections(const DecodedEntry &entry);

// One line per flag, in the order of the record: "IBN: binkp over TCP/IP, at ...", an unknown flag
// "QQ7: unknown".
QString flagMeaningLines(const DecodedEntry &entry);

// The times of a period for the reader: "20:30-01:00 UTC (21:30-02:00 CET)", or the UTC times
// alone when the reader's local time is UTC's.
QString periodTimesText(const OnlinePeriod &period, const EntryAvailability &availability);

// The "host:port" of the entry's first binkp service that names a host (as endpointText writes
// it); nothing when none does.
std::optional<QString> firstBinkpEndpoint(const DecodedEntry &entry);
