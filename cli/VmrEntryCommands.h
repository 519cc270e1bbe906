#pragma once

#include "NodeStore.h"

#include <QByteArrayView>
#include <QStringList>

#include <string>

class VmrOutput;

// vmr's commands beyond the viewer's own output: the decoded entries as JSON and Find All.
//
//   vmr show --json FILE [KEY...]  one JSON object per line for each item named (all by default):
//       {"key", "address", "station", "sysop", "location", "phone", "speed", "flags" (the seven
//       texts `vmr show` writes), "status" (what the keyword means), "services" ([{"flag",
//       "protocol", "host" (null when the node publishes none), "port"}], in the order of the
//       flags, one per host), "online" ({"always", "utc": ["HH:MM-HH:MM", ...]}),
//       "flags_decoded" ([{"flag", "value" (null without ":"), "meaning", "user", "known"}]),
//       "routing" ({"zone", "region", "net", "hub"}, addresses or null)}
//   vmr find --all FILE QUERY      every item Find All finds, in list order: its key and address,
//       tab-separated, one line each
//
// Both answer the exit status as the other commands do: 1 when a key names no item.
int runShowJson(const NodeStore &tree, const QStringList &keys, VmrOutput &out, VmrOutput &err);
int runFindAll(const NodeStore &tree, const QString &query, VmrOutput &out);

// A JSON string of UTF-8 bytes, with its quotes, appended to `out`: the quote, the backslash and
// every control character (U+0000 to U+001F, DEL, U+0080 to U+009F) escaped, and the line and
// paragraph separators and the bidirectional controls too, so that a line stays one line on any
// terminal and in any JavaScript. Bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string &out, QByteArrayView utf8);
