/*
 * Picks a network's lists and the list in force at a date from the history store's queries, for
 * stepping through lists by date. When no name is given, or the name matches nothing, it falls
 * back to the network with the most lists.
 */
#include "ui/HistoryListSource.h"

namespace HistoryListSource {

NetworkLists listsOf(HistoryStore &store, const QString &network)
{
    std::optional<QString> filed = network.isEmpty() ? std::nullopt : HistoryQueries::networkNamed(store, network);
    if (!filed)
        filed = HistoryQueries::networkWithMostLists(store);
    if (!filed)
        return {};
    return {*filed, HistoryQueries::importedLists(store, *filed)};
}

std::optional<ListText> listTextAt(HistoryStore &store, QDate date, const QString &network)
{
    std::optional<HistoryQueries::ListText> kept = HistoryQueries::listTextAt(store, date, network);
    if (!kept)
        return std::nullopt;
    return ListText{std::move(kept->list), std::move(kept->text)};
}

} // namespace HistoryListSource
