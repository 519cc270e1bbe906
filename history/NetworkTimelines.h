#pragma once

#include <QString>

class HistoryStore;

// The store's networks, a timeline each. Names that NetworkName::same calls one network are one
// network, shown by the name it was first imported under. Both functions work inside the caller's
// transaction and throw StoreError when the store fails.
namespace NetworkTimelines {

// The id of the network `name` names, added under that name when the store has none.
qint64 idOf(HistoryStore &store, const QString &name);

// Merges the timelines of networks whose names name one network into the timeline of the first
// imported, as if each list had been imported under its name, in the order it was: every place's
// versions are made again over the lists of them all in date order. Of lists of one date the first
// imported stays and the others go, as an import skips a second list of a network and date; of
// the texts kept for a NODEDIFF, the one of the newest list that stays is kept. Reads the versions
// of those networks once, and holds those of one address at a time.
void mergeSameNetworks(HistoryStore &store);

} // namespace NetworkTimelines
