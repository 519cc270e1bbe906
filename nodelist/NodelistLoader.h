#pragma once

#include "LineTable.h"
#include "NodeTree.h"

#include <QString>

#include <memory>

// Reads the whole file in a single read and splits it into the line table. A file that is empty,
// missing or cannot be read gives the elements 0 and 1, both empty.
std::shared_ptr<const LineTable> readNodelistLines(const QString &path);

// Adds one item per zone, region, host and node record, in line order: a region under the current
// zone, a host under the current region (else the zone), a node under the current host (else the
// region, else the zone). A record with no such parent yet (a regional or net segment begins that
// way) becomes a top-level item. Other keywords add nothing and change nothing.
NodeTree buildNodeTree(std::shared_ptr<const LineTable> lines, const StationOptions &options);
