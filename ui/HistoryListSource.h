#pragma once

#include "history/HistoryQueries.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class HistoryStore;

// The lists of one network that the history store keeps, as View > As of Date steps through them:
// the dates of its lists, and the whole text of the list in force at a date. Each function runs on
// the calling thread's connection to the store and throws StoreError when the store cannot be
// read.
namespace HistoryListSource {

// The lists of one network, oldest first.
struct NetworkLists
{
    QString network; // as the store files it; empty in a store without lists
    std::vector<HistoryQueries::ImportedList> lists;
};

// The lists of the network named `network` (case and blanks aside, as NetworkName::same compares
// them), or of the network with the most lists when `network` is empty or the store holds none of
// it. No lists in a store without any.
NetworkLists listsOf(HistoryStore &store, const QString &network);

// A list of the store and its text, byte for byte as it was imported.
struct ListText
{
    HistoryQueries::ImportedList list;
    std::optional<QByteArray> text; // nothing for a list imported before the store kept texts
};

// The newest list of `network` (a name as the store files it) dated on or before `date`, with its
// text; nothing when every list of it is later. Throws StoreError when what the store keeps does
// not make the list's text.
std::optional<ListText> listTextAt(HistoryStore &store, QDate date, const QString &network);

} // namespace HistoryListSource
