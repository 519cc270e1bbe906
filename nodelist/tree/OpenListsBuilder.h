#pragma once

#include "nodelist/points/Pointlist.h"
#include "nodelist/tree/NodeStore.h"

#include <QString>

#include <memory>
#include <vector>

// Builds the tree of the lists open at once, in the order they were opened.
//
// One nodelist alone is its own tree, as NodeStoreBuilder made it. With several lists, each list
// has an item at top level, shown as its name and keyed "L<n>" (n = 1, 2, ...), that holds its
// items; the records of list n keep the keys NodeStore gives them ("K<line>" in the first list,
// "K<n>:<line>" in the others).
//
// The points of a pointlist stand under their boss: the item of the boss's address in the first
// nodelist of the same network (before or after the pointlist among the lists; the first item of
// the address where the list repeats it, see NodelistAddresses), else a boss item of the
// pointlist's own, under a zone and a net item made from the boss's address, all marked "(not from
// a nodelist)" and named as the tree names zones, hosts and nodes ("Zone 2", "Host 240", "2188"),
// so that their addresses read as any item's do (see AddressResolver). A made zone is keyed
// "L<n>:<zone>", a made net "L<n>:<zone>:<net>"; a boss made from a Boss line is keyed as a record
// on that line, and a Point-format boss is its node record. A boss whose zone is still unknown
// stands under the made zone "?". A point that several pointlists of one network give is shown
// once, from the list that gives the fewest points (a regional list before the zone list that
// repeats it).
class OpenListsBuilder
{
public:
    explicit OpenListsBuilder(const StationOptions &options);
    ~OpenListsBuilder();

    // The next list: the tree of a nodelist, built alone; `name` is the text of its item and
    // `network` the network its header names (compared whatever the case).
    void addNodelist(NodeStore tree, const QString &name, const QString &network);
    // The next list: a pointlist's lines and what PointlistReader read of them, the zones of its
    // bosses resolved as far as they can be.
    void addPointlist(std::shared_ptr<const LineTable> lines, Pointlist points, const QString &name,
                      const QString &network);

    // The tree of every list added; the builder is empty again. Throws std::bad_alloc when memory
    // runs out.
    NodeStore finish();

private:
    struct Part;
    class Build;

    StationOptions m_options;
    std::vector<Part> m_parts;
};
