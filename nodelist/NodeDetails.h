#pragma once

#include "NodeTree.h"

#include <QString>

#include <optional>

// The seven texts of the Node Information frame for one tree item, as the user reads them.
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
// and its ancestors. Nothing when the item's key names no line of the table.
std::optional<NodeDetails> DeriveNodeDetails(const NodeTree &tree, qsizetype item);
