#pragma once

#include "nodelist/compare/ComparedLists.h"

#include <QDate>
#include <QString>

#include <optional>

class HistoryStore;

// What a week changed in a network, from the records the history store keeps: the list of `date`
// (the newest of `network` on or before it) against the list before it, as the compare pairs their
// records (by address, several at one address in list order). Each side's lines are its records in
// address order, one a line, in UTF-8, named by the network and the list's date. Nothing when the
// store holds no list of the network on or before `date`; the first list is compared with none.
// Throws StoreError when the store cannot be read, std::bad_alloc when memory runs out.
std::optional<ComparedLists> weekChanges(HistoryStore &store, const QString &network, QDate date);
