/*
 * Indexes one nodelist's tree by (zone, net, node). The constructor walks the items once. It notes
 * each zone, region or host item with the node items right after it, and chains repeats of one
 * (zone, net) from the first Net that m_netIndex names. On a net's first lookup, sortNodesOf
 * gathers the nodes of its whole chain into a sorted stretch of m_sorted. find then searches that
 * stretch, trying the entry after its last hit first.
 */
#include "nodelist/tree/NodelistAddresses.h"

#include "nodelist/lines/FieldNumber.h"

#include <algorithm>

namespace {

quint64 netKey(qint32 zone, qint32 net)
{
    // Zone goes in the high 32 bits and net in the low: (2, 240) gives 2 * 2^32 + 240.
    return quint64(quint32(zone)) << 32 | quint32(net);
}

} // namespace

NodelistAddresses::NodelistAddresses(const NodeStore &tree)
    : m_tree(tree)
{
    qint32 zone = 0;
    qint32 net = 0;
    const qsizetype count = tree.count();
    m_sorted.reserve(size_t(count));
    for (qsizetype item = 0; item < count; ++item) {
        const RecordClass recordClass = tree.recordClass(item);
        if (recordClass == RecordClass::Node)
            continue;
        const qint32 number = plainNumber(numberFieldOf(tree.record(item))).value_or(-1);
        // A Zone record falls through to set net as well, being node 0 of its own net. A number
        // that is not plain reads as -1, so a bad zone number skips every net until the next Zone
        // record.
        if (recordClass == RecordClass::Zone)
            zone = number;
        net = number;
        if (zone < 0 || net < 0)
            continue;
        qsizetype nodesEnd = item + 1;
        while (nodesEnd < count && tree.recordClass(nodesEnd) == RecordClass::Node)
            ++nodesEnd;
        const qint32 at = qint32(m_nets.size());
        m_nets.push_back({qint32(item), qint32(nodesEnd)});
        const auto first = m_netIndex.constFind(netKey(zone, net));
        if (first == m_netIndex.cend()) {
            m_netIndex.insert(netKey(zone, net), at);
            continue;
        }
        // Walking to the chain's end keeps repeats in list order.
        qint32 last = *first;
        while (m_nets[size_t(last)].next >= 0)
            last = m_nets[size_t(last)].next;
        m_nets[size_t(last)].next = at;
    }
}

const NodelistAddresses::Net *NodelistAddresses::netOf(qint32 zone, qint32 net)
{
    const quint64 key = netKey(zone, net);
    if (key != m_lastNetKey) {
        m_lastNetKey = key;
        m_lastNet = m_netIndex.value(key, -1);
        // m_lastFound points into the previous net's stretch, so it is dropped when the key
        // changes.
        m_lastFound = -1;
    }
    if (m_lastNet < 0)
        return nullptr;
    Net &first = m_nets[size_t(m_lastNet)];
    if (first.sorted < 0)
        sortNodesOf(first);
    return &first;
}

void NodelistAddresses::sortNodesOf(Net &first)
{
    first.sorted = qint32(m_sorted.size());
    for (qint32 at = qint32(&first - m_nets.data()); at >= 0; at = m_nets[size_t(at)].next) {
        const Net &each = m_nets[size_t(at)];
        for (qint32 item = each.item + 1; item < each.nodesEnd; ++item) {
            if (const std::optional<qint32> node = plainNumber(numberFieldOf(m_tree.record(item))))
                m_sorted.emplace_back(*node, item);
        }
    }
    first.sortedEnd = qint32(m_sorted.size());
    // Stable: of two items of one node, the first in the list stays first. Lists are mostly sorted.
    const auto begin = m_sorted.begin() + first.sorted;
    const auto byNode = [](const auto &a, const auto &b) { return a.first < b.first; };
    // Each stretch is appended last, so it runs to end() and earlier stretches stay where they
    // are.
    if (!std::is_sorted(begin, m_sorted.end(), byNode))
        std::stable_sort(begin, m_sorted.end(), byNode);
}

qsizetype NodelistAddresses::find(qint32 zone, qint32 net, qint32 node)
{
    const Net *found = netOf(zone, net);
    if (!found)
        return NodeStore::NoItem;
    if (node == 0)
        return found->item;
    const qint32 next = m_lastFound + 1;
    // The entry after the last hit is used only if the last hit was a different node; that makes
    // it the first entry of its node, as lower_bound would give. For example, after node 5 at 40,
    // node 6 at 41 is returned without a search.
    if (m_lastFound >= 0 && next < found->sortedEnd && m_sorted[size_t(next)].first == node
        && m_sorted[size_t(m_lastFound)].first != node) {
        m_lastFound = next;
        return m_sorted[size_t(next)].second;
    }
    const auto begin = m_sorted.cbegin() + found->sorted;
    const auto end = m_sorted.cbegin() + found->sortedEnd;
    const auto at = std::lower_bound(begin, end, node,
                                     [](const auto &entry, qint32 wanted) { return entry.first < wanted; });
    if (at == end || at->first != node)
        return NodeStore::NoItem;
    m_lastFound = qint32(at - m_sorted.cbegin());
    return at->second;
}
