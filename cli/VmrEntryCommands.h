#pragma once

#include "nodelist/tree/NodeStore.h"

class VmrCommandLine;
class VmrOutput;

// vmr's commands beyond the viewer's own output: the decoded entries as JSON and Find All.
//
//   vmr show --json FILE [KEY...]  one JSON object per line for each item named (all by default):
//       {"key", "address" (the plain address, "2:5020/101"), "address_label", "station", "sysop",
//       "location", "phone", "speed", "flags" (the seven texts `vmr show` writes, the Address
//       label's "2:5020/101  (Hub)" first), "status" (what the keyword means), "services" ([{"flag",
//       "protocol", "host" (null when the node publishes none), "port"}], in the order of the
//       flags, one per host), "online" ({"always", "utc": ["HH:MM-HH:MM", ...]}),
//       "flags_decoded" ([{"flag", "value" (null without ":"), "meaning", "user", "known"}]),
//       "routing" ({"zone", "region", "net", "hub"}, addresses or null)}
//   vmr find --all FILE QUERY      every item Find All finds, in list order: its key and address,
//       tab-separated, one line each
//
// Both run on the tree of FILE, loaded from `line` (see VmrCommands), and answer the exit status as
// the other commands do (VmrStatus): Failed when a key names no item, No when find --all finds
// nothing.
int runShowJson(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err);
int runFindAll(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err);
