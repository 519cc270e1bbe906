#pragma once

#include <QString>

class HistoryStore;

// The store's networks, a timeline each. Names that NetworkName::same calls one network are one
// network, shown by the name it was first imported under.
namespace NetworkTimelines {

// The id of the network `name` names, added under that name when the store has none. Works inside
// the caller's transaction; throws StoreError when the store fails.
qint64 idOf(HistoryStore &store, const QString &name);

} // namespace NetworkTimelines
