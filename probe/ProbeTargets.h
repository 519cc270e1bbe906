#pragma once

#include "nodelist/tree/NodeStore.h"
#include "probe/BinkpAddress.h"
#include "probe/BinkpCall.h"

#include <QString>

#include <optional>
#include <vector>

// Where a test of a node connects: a host as the entry gives it (a name, or an IP address without
// brackets) and a port.
struct ProbeEndpoint
{
    QString host;
    quint16 port = 0;

    bool operator==(const ProbeEndpoint &) const = default;
};

// A node to test, as its list gives it: what the test compares the remote's words with, and where
// the entry says it answers binkp.
struct ProbeTarget
{
    QString address; // "2:5020/101"
    QString network; // the network of its list; empty when the list names none
    QString station; // as the Node Information frame shows them: an underscore as a blank
    QString sysop;
    QString location;
    // The entry's binkp services as the Entry pane decodes them (IBN with its host and port, else
    // INA's host, the system name or a "000-" phone, port 24554 unless given), each host and port
    // once, in the order of the flags.
    std::vector<ProbeEndpoint> endpoints;
    bool noIncomingIpv4 = false; // INO4: tested over IPv6 only
    // Why the node cannot be tested: no binkp service (an ITN or IFC service is named, since the
    // test is binkp's alone), or none that names a host. Empty when it can.
    QString notTested;
};

// The targets of `items` of `tree`, in their order; an item that stands for no record of a list
// (a list's own item, a zone or net made for a pointlist) is left out.
std::vector<ProbeTarget> probeTargetsOf(const NodeStore &tree, const std::vector<qsizetype> &items);

// Whether Test Net tests what lies under `item`: a net (a Host or a Region, whose nodes share its
// number) or a Hub.
bool isNetOrHub(const NodeStore &tree, qsizetype item);

// The items of the net or hub `item` (see isNetOrHub), in list order: a net's own record and every
// node and hub of its zone and number; a hub and the nodes of its group (up to the next Hub, Host,
// Region or Zone). Nothing for any other item.
std::vector<qsizetype> itemsUnder(const NodeStore &tree, qsizetype item);

// The items of net `zone`:`net` of `tree` (vmr probe --net), as itemsUnder gives those of a net:
// the net's record and every node and hub whose address has that zone and net; points are left
// out. Empty when the list holds no such net.
std::vector<qsizetype> itemsOfNet(const NodeStore &tree, qint32 zone, qint32 net);

// Who the caller is, as a test tells the remote: `own` address, and the station, sysop and location
// of its entry where `tree` holds it (an underscore as a blank), else "Velmora binkp test" and
// "unknown".
BinkpIdentity callerOf(const NodeStore &tree, const BinkpAddress &own);

// Whether `target` can be tested: it names at least one endpoint.
inline bool isTestable(const ProbeTarget &target)
{
    return target.notTested.isEmpty();
}
