#pragma once

#include "NodeTree.h"

#include <QString>

#include <optional>

// The seven texts of the Node Information frame for one tree item, as the user reads them: every
// "_" of the file shows as a blank and an ampersand shows as one ampersand.
struct NodeDetails
{
    QString address;
    QString station;
    QString sysop;
    QString location;
    QString phone;
    QString speed;
    QString flags;
};

// Derives the details of `item` from its record and, for the address, from the texts of the item
// and its ancestors. Nothing when the item does not exist or its key names no line of the table.
std::optional<NodeDetails> deriveNodeDetails(const NodeTree &tree, qsizetype item);

// The address that an item's full path stands for: the item texts from the top-level item down to
// the item itself, joined with "," ("Zone 2 - Europe,Host 250,13 - Station (Hub)"). A zone reads
// Z:Z/0, a region or host Z:N/0, a node directly under its zone Z:Z/n and any other node Z:N/n,
// where N is the number of the nearest region or host above it. A path whose first text does not
// begin with "Zone" reads as if it stood under a "Zone 0".
QString addressOfPath(const QString &fullPath);
