#pragma once

#include "DecodedEntry.h"

#include <QString>

// A decoded entry as plain text for a reader, in the Entry pane and in the Flags label's tooltip.
// Every text from the record is kept as written; none of it is markup or a link.

// The sections of the Entry pane, each a heading line and its lines below, separated by a blank
// line: Status, Reach (one "protocol  host:port" line per service, so that the address can be
// selected and copied), When, Capabilities (the flags' meanings, then the user flags, then the
// unknown flags) and Routing.
QString entryDescription(const DecodedEntry &entry);

// One line per flag, in the order of the record: "IBN: binkp over TCP/IP, at ...", an unknown flag
// "QQ7: unknown".
QString flagMeaningLines(const DecodedEntry &entry);
