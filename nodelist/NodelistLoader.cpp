#include "NodelistLoader.h"

#include "modCommonFunctions.h"

#include <algorithm>

std::shared_ptr<const LineTable> readNodelistLines(const QString &path)
{
    return std::make_shared<const LineTable>(LineTable::fromFileBytes(modCommonFunctions::readWholeFileBytes(path)));
}

NodeTree buildNodeTree(std::shared_ptr<const LineTable> lines, const StationOptions &options)
{
    const LineTable &table = *lines;
    NodeTree tree(std::move(lines), options);
    // Every item needs a line of at least a character and a line end: reserve once, never grow.
    tree.reserve(std::min(table.upperBound(), table.byteCount() / 2 + 1));
    qsizetype zone = NodeTree::NoItem;
    qsizetype region = NodeTree::NoItem;
    qsizetype host = NodeTree::NoItem;

    const qsizetype upperBound = table.upperBound();
    for (qsizetype index = 1; index <= upperBound; ++index) {
        const std::optional<RecordClass> recordClass = classifyRecord(table.bytes(index), table);
        if (!recordClass)
            continue;
        switch (*recordClass) {
        case RecordClass::Zone:
            zone = tree.add(NodeTree::NoItem, index);
            region = host = NodeTree::NoItem;
            break;
        case RecordClass::Region:
            region = tree.add(zone, index);
            host = NodeTree::NoItem;
            break;
        case RecordClass::Host:
            host = tree.add(region != NodeTree::NoItem ? region : zone, index);
            break;
        case RecordClass::Node: {
            const qsizetype parent = host != NodeTree::NoItem ? host : region != NodeTree::NoItem ? region : zone;
            tree.add(parent, index);
            break;
        }
        }
    }
    return tree;
}
