/*
 * Turns tree items into the targets of binkp tests, and picks the items that a net or a hub stands
 * for. probeTargetsOf drops indices that are out of range, are not records, or are a list's own
 * item. It decodes each remaining entry with one EntryDecoder and one AddressResolver shared
 * across the loop. targetOf then fills a ProbeTarget from the resolved address, the list's
 * network, the node details and the entry's binkp services. itemsUnder and itemsOfNet choose the
 * items, and callerOf builds the identity a test sends, taking it from the entry at the own
 * address when the tree holds one.
 */
#include "probe/ProbeTargets.h"

#include "nodelist/entry/EntryDecoder.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeDetails.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A hub is a Node-class record whose keyword call returns 3 and leaves "HUB" in the first three
// bytes of `upper`; both checks must pass.
bool isHub(const NodeStore &tree, qsizetype item)
{
    char upper[6];
    return tree.isRecord(item) && tree.recordClass(item) == RecordClass::Node
        && recordKeyword(tree.record(item), upper) == 3 && std::memcmp(upper, "HUB", 3) == 0;
}

// A net is a Host or Region record that is not a list's own item, so a hub, being Node-class, is
// never a net.
bool isNet(const NodeStore &tree, qsizetype item)
{
    return tree.isRecord(item) && !tree.isListItem(item)
        && (tree.recordClass(item) == RecordClass::Host || tree.recordClass(item) == RecordClass::Region);
}

// Why an entry without a binkp service that names a host is not tested.
QString whyNotTested(const DecodedEntry &entry)
{
    // The flags of the other services, each kept once in order of first appearance, so that the
    // message names each protocol only once.
    QStringList others;
    bool binkp = false;
    for (const InternetService &service : entry.services) {
        if (service.protocol == ServiceProtocol::Binkp)
            binkp = true;
        else if (!others.contains(service.flag))
            others.append(service.flag);
    }
    // targetOf calls this only when no endpoint was kept, so a binkp service seen here is one
    // without a host.
    if (binkp)
        return u"its binkp service names no host"_s;
    if (!others.isEmpty())
        return u"no binkp service; only %1, which this test does not speak"_s.arg(others.join(u", "_s));
    return u"no binkp service (IBN) in its entry"_s;
}

// The network of list `list`: as the tree names it, else as its header does (a list open alone).
QString networkOf(const NodeStore &tree, qsizetype list)
{
    const QString named = tree.listNetwork(list);
    if (!named.isEmpty() || tree.listLines(list).upperBound() < 1)
        return named;
    return NodelistHeader::parse(tree.listLines(list).text(1)).network;
}

ProbeTarget targetOf(const NodeStore &tree, qsizetype item, const DecodedEntry &entry, AddressResolver &addresses)
{
    ProbeTarget target;
    target.address = addresses.addressOf(item).text();
    target.network = networkOf(tree, tree.listOf(item));
    // When no details are derived, station, sysop and location stay empty.
    if (const std::optional<NodeDetails> details = deriveNodeDetails(tree, item)) {
        target.station = details->station;
        target.sysop = details->sysop;
        target.location = details->location;
    }
    target.noIncomingIpv4 = entry.noIncomingIpv4;
    // Only binkp services with a host become endpoints, in flag order; two flags naming the same
    // host and port give one endpoint, since ProbeEndpoint compares both fields.
    for (const InternetService &service : entry.services) {
        if (service.protocol != ServiceProtocol::Binkp || !service.host)
            continue;
        const ProbeEndpoint endpoint{*service.host, service.port};
        if (std::find(target.endpoints.begin(), target.endpoints.end(), endpoint) == target.endpoints.end())
            target.endpoints.push_back(endpoint);
    }
    // notTested is set only when no endpoint was kept; isTestable relies on this.
    if (target.endpoints.empty())
        target.notTested = whyNotTested(entry);
    return target;
}

// The net's own record and its nodes: the children of a Host, the node children of a Region (its
// Hosts are nets of their own), each without the points under it.
std::vector<qsizetype> itemsOfNetItem(const NodeStore &tree, qsizetype net)
{
    // The net's own record comes first. Only direct children are scanned, so a Region's Host
    // children fail the Node test and are left to their own net. Points are skipped.
    std::vector<qsizetype> items{net};
    for (qsizetype row = 0; row < tree.childCount(net); ++row) {
        const qsizetype child = tree.child(net, row);
        if (tree.isRecord(child) && !tree.isPoint(child) && tree.recordClass(child) == RecordClass::Node)
            items.push_back(child);
    }
    return items;
}

// The hub and the nodes after it under the same parent, up to the next hub.
std::vector<qsizetype> itemsOfHub(const NodeStore &tree, qsizetype hub)
{
    std::vector<qsizetype> items{hub};
    const qsizetype parent = tree.parent(hub);
    // Scans the siblings after the hub; the group ends at the first item that is not a Node
    // record, or that is another hub.
    for (qsizetype row = tree.row(hub) + 1; row < tree.childCount(parent); ++row) {
        const qsizetype sibling = tree.child(parent, row);
        if (!tree.isRecord(sibling) || tree.recordClass(sibling) != RecordClass::Node || isHub(tree, sibling))
            break;
        // A point does not end the group; it is only left out.
        if (!tree.isPoint(sibling))
            items.push_back(sibling);
    }
    return items;
}

} // namespace

std::vector<ProbeTarget> probeTargetsOf(const NodeStore &tree, const std::vector<qsizetype> &items)
{
    EntryDecoder decoder(tree, LocalClock::system());
    AddressResolver addresses(tree);
    std::vector<ProbeTarget> targets;
    targets.reserve(items.size());
    for (const qsizetype item : items) {
        // Indices outside the tree, non-records and list items are dropped before decoding,
        // because decode and targetOf index the tree.
        if (item < 0 || item >= tree.count() || !tree.isRecord(item) || tree.isListItem(item))
            continue;
        // An item whose entry does not decode is dropped without notice, so the result can be
        // shorter than `items` and no longer line up with it index by index.
        if (const std::optional<DecodedEntry> entry = decoder.decode(item))
            targets.push_back(targetOf(tree, item, *entry, addresses));
    }
    return targets;
}

bool isNetOrHub(const NodeStore &tree, qsizetype item)
{
    // The range check comes first because isNet and isHub index the tree.
    return item >= 0 && item < tree.count() && (isNet(tree, item) || isHub(tree, item));
}

std::vector<qsizetype> itemsUnder(const NodeStore &tree, qsizetype item)
{
    if (item < 0 || item >= tree.count())
        return {};
    if (isNet(tree, item))
        return itemsOfNetItem(tree, item);
    if (isHub(tree, item))
        return itemsOfHub(tree, item);
    return {};
}

std::vector<qsizetype> itemsOfNet(const NodeStore &tree, qint32 zone, qint32 net)
{
    AddressResolver addresses(tree);
    // A net's record resolves to node 0 and point 0, so for zone 2, net 5020 the item whose
    // address equals 2:5020/0.0 is wanted; the first match in tree order wins.
    const NodeAddress wanted{zone, net, 0, 0};
    for (qsizetype item = 0; item < tree.count(); ++item) {
        if (isNet(tree, item) && addresses.addressOf(item) == wanted)
            return itemsOfNetItem(tree, item);
    }
    return {};
}

BinkpIdentity callerOf(const NodeStore &tree, const BinkpAddress &own)
{
    // Defaults that stay in place when the own address is missing from the tree or yields no
    // details.
    BinkpIdentity caller{own.text(), u"Velmora binkp test"_s, u"unknown"_s, u"unknown"_s};
    const std::vector<qsizetype> items = AddressResolver(tree).itemsAt(own.address);
    if (items.empty())
        return caller;
    // Only the first item at the own address supplies the details.
    if (const std::optional<NodeDetails> details = deriveNodeDetails(tree, items.front())) {
        caller.system = details->station;
        caller.sysop = details->sysop;
        caller.location = details->location;
    }
    return caller;
}
