#pragma once

#include "NodeStore.h"
#include "TextCodec.h"
#include "VmrOutput.h"

#include <QStringList>

// Calls `print(item)` for each item that `keys` name, in their order, or for every item of the
// tree while the output takes it when no key is given. A key that names no item is reported on
// `err` as "vmr: KEY: No such item", between the lines of the keys around it. Answers the exit
// status: 1 when a key named no item, else 0.
template <typename Print>
int forEachItemNamed(const NodeStore &tree, const QStringList &keys, VmrOutput &out, VmrOutput &err, Print print)
{
    if (keys.isEmpty()) {
        for (qsizetype item = 0; item < tree.count() && !out.failed(); ++item)
            print(item);
        return 0;
    }
    int status = 0;
    for (const QString &key : keys) {
        const qsizetype item = tree.itemOfKey(key);
        if (item == NodeStore::NoItem) {
            // The message stands between the lines of the keys around it.
            out.flush();
            err << "vmr: " << TextCodec::encodeText(key) << ": No such item\n";
            err.flush();
            status = 1;
            continue;
        }
        print(item);
    }
    return status;
}
