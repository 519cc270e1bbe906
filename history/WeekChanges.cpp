#include "history/WeekChanges.h"

#include "history/HistoryQueries.h"
#include "nodelist/lines/AddressKey.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The records of a list as the lines of a side of a comparison, with their addresses and keys.
struct Side
{
    ComparedList list;
    std::vector<ListAddress> addresses;
    std::vector<QByteArray> keys; // in the compare's order of addresses
};

Side sideOf(const std::optional<HistoryQueries::RecordsAtDate> &at)
{
    Side side;
    QByteArray text;
    if (at) {
        side.list.name = at->list.network + QStringLiteral(", ") + at->list.date.toString(Qt::ISODate);
        for (const HistoryQueries::AddressedRecord &record : at->records) {
            // An address the store wrote as text reads back as one; one that does not (a text part
            // holding ":" or "/") is kept as the text of its node.
            const std::optional<ListAddress> parsed = ListAddress::parse(record.address);
            ListAddress address = parsed.value_or(ListAddress());
            if (!parsed || !parsed->readsBack())
                address = ListAddress{{}, {}, {0, record.address.toByteArray(), true}, {}, false};
            side.keys.push_back(address.key());
            side.addresses.push_back(std::move(address));
            text += record.record;
            text += '\n';
        }
    }
    side.list.lines = std::make_shared<const LineTable>(
        LineTable::fromContent(FileContent::fromBytes(text), TextCodec::Choice::Utf8));
    return side;
}

} // namespace

std::optional<ComparedLists> weekChanges(HistoryStore &store, const QString &network, QDate date)
{
    std::optional<HistoryQueries::RecordsAtDate> young = HistoryQueries::recordsAt(store, date, network);
    if (!young)
        return std::nullopt;
    const std::optional<HistoryQueries::RecordsAtDate> old = HistoryQueries::recordsAt(store,
                                                                                       young->list.date.addDays(-1),
                                                                                       network);
    Side oldSide = sideOf(old);
    Side youngSide = sideOf(young);
    ComparedLists lists{oldSide.list, youngSide.list, {}};
    const LineTable &oldLines = *oldSide.list.lines;
    const LineTable &youngLines = *youngSide.list.lines;
    // Both sides are in address order: one walk pairs them, the records at one address in order.
    std::vector<std::pair<const QByteArray *, ListChange>> changes;
    size_t o = 0;
    size_t y = 0;
    const QByteArray *place = nullptr;
    int occurrence = 0;
    while (o < oldSide.keys.size() || y < youngSide.keys.size()) {
        const bool oldFirst = y == youngSide.keys.size()
            || (o < oldSide.keys.size() && oldSide.keys[o] < youngSide.keys[y]);
        const bool youngFirst = !oldFirst && (o == oldSide.keys.size() || youngSide.keys[y] < oldSide.keys[o]);
        const QByteArray *key = youngFirst ? &youngSide.keys[y] : &oldSide.keys[o];
        occurrence = place && *place == *key ? occurrence + 1 : 0;
        place = key;
        if (oldFirst) {
            changes.push_back(
                {key, {ListChange::Kind::Removed, oldSide.addresses[o], qsizetype(o + 1), 0, {}, occurrence}});
            ++o;
            continue;
        }
        if (youngFirst) {
            changes.push_back(
                {key, {ListChange::Kind::Added, youngSide.addresses[y], 0, qsizetype(y + 1), {}, occurrence}});
            ++y;
            continue;
        }
        const QByteArrayView before = oldLines.bytes(qsizetype(o + 1));
        const QByteArrayView after = youngLines.bytes(qsizetype(y + 1));
        if (before != after) {
            changes.push_back({key,
                               {ListChange::Kind::Changed, youngSide.addresses[y], qsizetype(o + 1), qsizetype(y + 1),
                                changedFields(before, after), occurrence}});
        }
        ++o;
        ++y;
    }
    // The compare gives the changes at one address removed first, then changed, then added.
    std::stable_sort(changes.begin(), changes.end(), [](const auto &a, const auto &b) {
        return *a.first != *b.first ? *a.first < *b.first : a.second.kind < b.second.kind;
    });
    lists.changes.reserve(changes.size());
    for (auto &[key, change] : changes)
        lists.changes.push_back(std::move(change));
    return lists;
}
