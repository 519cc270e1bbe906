#include "history/NetworkStats.h"

#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/SoughtFlag.h"

#include <QHash>

#include <algorithm>

namespace NetworkStats {

namespace {

// The timelines of a network (several only in a store of version 1), and the name it is filed under.
struct Timelines
{
    std::vector<qint64> ids;
    QString name;
};

Timelines timelinesOf(HistoryStore &store, const QString &network)
{
    Timelines timelines;
    SqliteStatement names(connectionOf(store), "SELECT id, name FROM network ORDER BY id");
    while (names.step()) {
        const QString name = QString::fromUtf8(names.view(1));
        if (!NetworkName::same(name, network))
            continue;
        timelines.ids.push_back(names.integer(0));
        if (timelines.name.isEmpty())
            timelines.name = name;
    }
    return timelines;
}

// `%`, `_` and the escape itself are written escaped in a LIKE pattern.
QByteArray likePattern(QByteArrayView name)
{
    QByteArray pattern = "%";
    for (const char c : name) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + '%';
}

} // namespace

std::vector<DatedCounts> countsOf(HistoryStore &store, const QString &network, ListCountsTable::Groups groups)
{
    const Timelines timelines = timelinesOf(store, network);
    if (timelines.ids.empty())
        return {};
    return ListCountsTable::read(store, timelines.ids, timelines.name, groups);
}

std::vector<qsizetype> flagCounts(HistoryStore &store, const QString &network, const QString &flag)
{
    const Timelines timelines = timelinesOf(store, network);
    const SoughtFlag sought(flag);
    sqlite3 *db = connectionOf(store);
    // Every list of the network in date order, as countsOf gives them; a change of the count at each.
    struct Dated
    {
        qint64 date;
        qint64 network;
    };
    std::vector<Dated> lists;
    for (const qint64 id : timelines.ids) {
        SqliteStatement dates(db, "SELECT date FROM list WHERE network = ?1 ORDER BY date");
        dates.bind(1, id);
        while (dates.step())
            lists.push_back({dates.integer(0), id});
    }
    std::stable_sort(lists.begin(), lists.end(), [](const Dated &a, const Dated &b) { return a.date < b.date; });
    std::vector<qsizetype> counts(lists.size() + 1, 0);
    if (sought.isEmpty() || lists.empty())
        return std::vector<qsizetype>(lists.size(), 0);
    QHash<std::pair<qint64, qint64>, size_t> listAt;
    QHash<qint64, size_t> newestOf;
    for (size_t list = 0; list < lists.size(); ++list) {
        listAt.insert({lists[list].network, lists[list].date}, list);
        newestOf.insert(lists[list].network, list);
    }

    // SQLite's LIKE passes over most versions at once (it ignores the case of ASCII letters); a
    // name beyond ASCII is looked for in every version.
    const QByteArrayView ascii = sought.asciiName();
    const LineTable utf8 = LineTable::fromContent(FileContent(), TextCodec::Choice::Utf8);
    for (const qint64 id : timelines.ids) {
        SqliteStatement versions(db,
                                 ascii.isEmpty()
                                     ? "SELECT first_date, last_date, record FROM version WHERE network = ?1"
                                     : "SELECT first_date, last_date, record FROM version "
                                       "WHERE network = ?1 AND record LIKE ?2 ESCAPE '\\'");
        versions.bind(1, id);
        const QByteArray pattern = likePattern(ascii);
        if (!ascii.isEmpty())
            versions.bind(2, QByteArrayView(pattern));
        while (versions.step()) {
            const QByteArrayView record = versions.view(2);
            if (!classifyRecord(record, utf8) || !sought.isAmongFlagsOf(record, utf8))
                continue;
            const auto first = listAt.constFind({id, versions.integer(0)});
            const std::optional<qint64> lastDate = versions.optionalInteger(1);
            const auto last = lastDate ? listAt.constFind({id, *lastDate}) : listAt.cend();
            if (first == listAt.cend() || (lastDate && last == listAt.cend()))
                throw StoreError("a record's version begins or ends at a date of no list", StoreError::Kind::Damage);
            // Lists of other timelines in between (a store of version 1) are counted alike.
            ++counts[*first];
            --counts[(lastDate ? *last : newestOf.value(id)) + 1];
        }
    }
    std::vector<qsizetype> running(lists.size());
    qsizetype count = 0;
    for (size_t list = 0; list < lists.size(); ++list)
        running[list] = count += counts[list];
    return running;
}

} // namespace NetworkStats
