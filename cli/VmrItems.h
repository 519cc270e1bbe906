#pragma once

#include "cli/VmrOutput.h"
#include "cli/VmrStatus.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeStore.h"

#include <QStringList>

#include <optional>
#include <vector>

// The items a key given to vmr names: an item's key ("K42") names that item, and a full address
// ("2:5020/101", or with ".0", see NodeAddress::fromText) every item at that address, as the
// Address label shows it, in list order. `addresses` is made for the first address asked for and
// kept for the next ones.
inline std::vector<qsizetype> itemsOfKey(const NodeStore &tree, const QString &key,
                                         std::optional<AddressResolver> &addresses)
{
    if (const std::optional<NodeAddress> address = NodeAddress::fromText(key)) {
        if (!addresses)
            addresses.emplace(tree);
        return addresses->itemsAt(*address);
    }
    const qsizetype item = tree.itemOfKey(key);
    return item == NodeStore::NoItem ? std::vector<qsizetype>() : std::vector<qsizetype>{item};
}

// Calls `print(item)` for every item of the tree in tree order, while the output takes it.
template <typename Print>
void forEachItemInTreeOrder(const NodeStore &tree, const VmrOutput &out, Print print)
{
    if (tree.isInTreeOrder()) {
        for (qsizetype item = 0; item < tree.count() && !out.failed(); ++item)
            print(item);
        return;
    }
    for (const qsizetype item : tree.itemsInTreeOrder()) {
        if (out.failed())
            break;
        print(item);
    }
}

// Writes the key of `item` (see NodeStore::key), without making a text of it for a record of the
// first list.
inline void writeItemKey(VmrOutput &out, const NodeStore &tree, qsizetype item)
{
    if (tree.isKeyedByLine(item))
        out << 'K' << tree.line(item);
    else
        out << TextCodec::encodeText(tree.key(item));
}

// Calls `print(item)` for each item that `keys` name (see itemsOfKey), in their order, or for
// every item of the tree while the output takes it when no key is given. A key that names no item
// is reported on `err` as "vmr: KEY: No such item", between the lines of the keys around it.
// Answers the exit status: Failed when a key named no item, else Done.
template <typename Print>
int forEachItemNamed(const NodeStore &tree, const QStringList &keys, VmrOutput &out, VmrOutput &err, Print print)
{
    if (keys.isEmpty()) {
        forEachItemInTreeOrder(tree, out, print);
        return VmrStatus::Done;
    }
    int status = VmrStatus::Done;
    std::optional<AddressResolver> addresses;
    for (const QString &key : keys) {
        const std::vector<qsizetype> items = itemsOfKey(tree, key, addresses);
        if (items.empty()) {
            // The message stands between the lines of the keys around it.
            out.flush();
            writeMessage(err, key, QStringLiteral("No such item"));
            err.flush();
            status = VmrStatus::Failed;
        }
        for (const qsizetype item : items)
            print(item);
    }
    return status;
}
