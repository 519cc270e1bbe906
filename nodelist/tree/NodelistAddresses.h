#pragma once

#include "nodelist/tree/NodeStore.h"

#include <QHash>

#include <utility>
#include <vector>

// Finds the items of 2-D addresses among the items of one nodelist's tree, as the bosses of a
// pointlist beside it need them: a node ("2:240/2188"), or for node 0 the zone, region or host
// item of its net. The addresses are those the list's records give, read as the tree reads them:
// a Zone record is node 0 of the net of its own number in its zone, a Region or Host record node 0
// of its net in the zone above it (zone 0 before any Zone record), and each node a node of the net
// above it. A record whose number is no plain number gives no address, nor do the nodes under it,
// nor nodes under no Zone, Region or Host record. Where an address stands more than once, the
// first in the list counts.
//
// Made for many lookups in about the order of the list, as a pointlist follows its nodelist's: the
// nets are noted once, and the nodes of a net read and sorted the first time the net is asked for.
class NodelistAddresses
{
public:
    // `tree` must outlive this.
    explicit NodelistAddresses(const NodeStore &tree);

    // The item of the address, or NoItem.
    qsizetype find(qint32 zone, qint32 net, qint32 node);

private:
    // One zone, region or host item, the nodes right after it in the tree being its own.
    struct Net
    {
        qint32 item = 0;
        qint32 nodesEnd = 0;  // the first item after its nodes
        qint32 next = -1;     // the next item of the same net, in a list that repeats it
        qint32 sorted = -1;   // where its nodes start in m_sorted, once asked for
        qint32 sortedEnd = 0; // the first net's: every item of the net's nodes together
    };

    const Net *netOf(qint32 zone, qint32 net);
    void sortNodesOf(Net &first);

    const NodeStore &m_tree;
    std::vector<Net> m_nets;
    QHash<quint64, qint32> m_netIndex;               // (zone, net) to its first Net
    std::vector<std::pair<qint32, qint32>> m_sorted; // (node, item) of the nets asked for
    quint64 m_lastNetKey = ~quint64(0);
    qint32 m_lastNet = -1;
    qint32 m_lastFound = -1; // in m_sorted: a boss is often the node after the last one
};
