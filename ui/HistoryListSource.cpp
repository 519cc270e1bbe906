#include "ui/HistoryListSource.h"

namespace HistoryListSource {

NetworkLists listsOf(HistoryStore &store, const QString &network)
{
    std::optional<QString> filed = network.isEmpty() ? std::nullopt : HistoryQueries::networkNamed(store, network);
    if (!filed)
        filed = HistoryQueries::networkWithMostLists(store);
    if (!filed)
        return {};
    NetworkLists lists{*filed, HistoryQueries::importedLists(store)};
    std::erase_if(lists.lists, [&](const HistoryQueries::ImportedList &list) { return list.network != *filed; });
    return lists;
}

std::optional<ListText> listTextAt(HistoryStore &store, QDate date, const QString &network)
{
    // The store keeps each list's records, one version each; until it keeps every list's own text,
    // the list is written back from them, a record a line in address order.
    std::optional<HistoryQueries::RecordsAtDate> at = HistoryQueries::recordsAt(store, date, network);
    if (!at)
        return std::nullopt;
    ListText list{std::move(at->list), {}};
    qsizetype size = 0;
    for (const HistoryQueries::AddressedRecord &record : at->records)
        size += record.record.size() + 2;
    list.text.reserve(size);
    for (const HistoryQueries::AddressedRecord &record : at->records) {
        list.text += record.record;
        list.text += "\r\n";
    }
    return list;
}

} // namespace HistoryListSource
