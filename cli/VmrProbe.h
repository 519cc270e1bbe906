#pragma once

#include "nodelist/tree/NodeStore.h"

#include <string>

class QJsonObject;
class VmrCommandLine;
class VmrOutput;

// vmr probe: a binkp test of nodes of a list, the calling side of a session that sends no
// password, mail or file (see BinkpCall); the command is the user's request, and nothing is tested
// without one.
//
//   vmr probe [--json] [--as ADDRESS] [--timeout S] [--parallel N] [--db PATH] FILE ADDRESS...
//   vmr probe --net ZONE:NET [...] FILE
//
// The first tests the nodes at the addresses given (an address the list does not hold is reported
// as "vmr: ADDRESS: No such item"); the second every node of the net that names a binkp service.
// ADDRESS after --as is the caller's own, as M_ADR sends it; without it, the address the viewer
// keeps (OwnAddress, see NetworkTestSettings); a usage error when there is neither. --timeout S
// is the time limit of the connection and of each wait for the remote (10 s by default);
// --parallel N the connections open at once (1 to 16, 16 by default).
//
// One line per address and address family tested, tab-separated and escaped as VmrOutput says:
// ADDRESS, FAMILY (ipv4, ipv6, or - for none), ENDPOINT (host:port, an IPv6 address in
// brackets), RESULT (ProbeResult::resultText), CONNECT and ADR (the milliseconds to the
// connection and to the remote's M_ADR, "12 ms", or -), SYS, ZYZ, LOC and VER (as the remote said
// them, or -), ADDRESSES (the remote's, blank-separated, or -) and AGREEMENT (ProbeResult::
// agreementText, or -). With --json one object a line, keyed as ProbeResult::jsonKeys.
//
// Where a history store is (--db PATH, or HistoryStore::defaultPath()), every result of a test
// made is kept in it with its date (NodeTests); none is made. Status Done when every test made
// answered with a session, No when any did not, Failed when nothing could be tested or an address
// names no item.
int runProbe(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err);

// Appends a test's result, as ProbeResult::toJson writes it, as one JSON object in the order of
// ProbeResult::jsonKeys (then any other keys), escaped as JsonWriter escapes.
void appendProbeJson(std::string &text, const QJsonObject &result);
