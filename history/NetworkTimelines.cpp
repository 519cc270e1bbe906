#include "history/NetworkTimelines.h"

#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/NetworkName.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The networks that name one network, each group the first imported first: the groups of two or
// more.
std::vector<std::vector<qint64>> sameNetworkGroups(sqlite3 *db)
{
    std::vector<std::vector<qint64>> groups;
    QHash<QString, size_t> groupOfKey;
    SqliteStatement networks(db, "SELECT id, name FROM network ORDER BY id");
    while (networks.step()) {
        const QString key = NetworkName::key(QString::fromUtf8(networks.view(1)));
        if (!groupOfKey.contains(key)) {
            groupOfKey.insert(key, groups.size());
            groups.emplace_back();
        }
        groups[groupOfKey.value(key)].push_back(networks.integer(0));
    }
    std::erase_if(groups, [](const std::vector<qint64> &group) { return group.size() < 2; });
    return groups;
}

// "(1,2,3)", for a statement's IN.
QByteArray sqlSet(const std::vector<qint64> &ids)
{
    QByteArrayList numbers;
    for (const qint64 id : ids)
        numbers.append(QByteArray::number(id));
    return '(' + numbers.join(',') + ')';
}

// The merge of one group's timelines into the timeline of its first network.
class TimelineMerge
{
public:
    TimelineMerge(HistoryStore &store, const std::vector<qint64> &networks)
        : m_store(store)
        , m_db(connectionOf(store))
        , m_target(networks.front())
        , m_networks(sqlSet(networks))
        , m_others(sqlSet(std::vector<qint64>(networks.begin() + 1, networks.end())))
    {
    }

    void run()
    {
        readLists();
        rebuildVersions();
        keepNewestText();
        fileListsUnderTarget();
    }

private:
    // A list of one of the networks: its date, and its place in the merged timeline, none for a
    // list that goes.
    struct ListDate
    {
        qint64 date = 0;
        std::optional<size_t> index;
    };

    struct Version
    {
        int occurrence = 0;
        qint64 network = 0;
        qint64 first = 0;
        std::optional<qint64> last;
        QByteArray record;
    };

    // A record the merged timeline's list at `index` holds.
    struct Held
    {
        size_t index = 0;
        const QByteArray *record = nullptr;
    };

    void readLists()
    {
        SqliteStatement lists(m_db,
                              "SELECT id, network, date FROM list WHERE network IN " + m_networks
                                  + " ORDER BY date, id");
        while (lists.step()) {
            const qint64 date = lists.integer(2);
            std::optional<size_t> index;
            if (m_dates.empty() || m_dates.back() != date) {
                index = m_dates.size();
                m_dates.push_back(date);
            } else {
                m_goingLists.insert(lists.integer(0));
            }
            m_listsOf[lists.integer(1)].push_back({date, index});
        }
    }

    // Reads the versions address by address, and puts the merged timeline's in their place.
    void rebuildVersions()
    {
        m_store.execute("CREATE TEMP TABLE merged_version(address BLOB, occurrence INTEGER, first_date INTEGER, "
                        "last_date INTEGER, record TEXT)");
        {
            SqliteStatement insert(m_db, "INSERT INTO merged_version VALUES(?1, ?2, ?3, ?4, ?5)");
            SqliteStatement versions(m_db,
                                     "SELECT address, occurrence, network, first_date, last_date, record FROM version "
                                     "WHERE network IN "
                                         + m_networks + " ORDER BY address");
            QByteArray address;
            std::vector<Version> atAddress;
            while (versions.step()) {
                if (versions.view(0) != address) {
                    mergeAddress(insert, address, atAddress);
                    address = versions.bytes(0);
                    atAddress.clear();
                }
                atAddress.push_back({int(versions.integer(1)), versions.integer(2), versions.integer(3),
                                     versions.optionalInteger(4), versions.bytes(5)});
            }
            mergeAddress(insert, address, atAddress);
        }
        m_store.execute("DELETE FROM version WHERE network IN " + m_networks);
        m_store.execute("INSERT INTO version(address, network, occurrence, first_date, last_date, record) "
                        "SELECT address, "
                        + QByteArray::number(m_target)
                        + ", occurrence, first_date, last_date, record FROM merged_version");
        m_store.execute("DROP TABLE temp.merged_version");
    }

    void mergeAddress(SqliteStatement &insert, const QByteArray &address, std::vector<Version> &versions)
    {
        std::stable_sort(versions.begin(), versions.end(),
                         [](const Version &a, const Version &b) { return a.occurrence < b.occurrence; });
        for (auto place = versions.begin(); place != versions.end();) {
            const auto placeEnd = std::find_if(place, versions.end(), [&](const Version &version) {
                return version.occurrence != place->occurrence;
            });
            mergePlace(insert, address, place->occurrence, heldAt(place, placeEnd));
            place = placeEnd;
        }
    }

    // The records the versions of one place hold in the merged timeline's lists, in its order.
    std::vector<Held> heldAt(std::vector<Version>::const_iterator begin, std::vector<Version>::const_iterator end) const
    {
        std::vector<Held> held;
        for (auto version = begin; version != end; ++version) {
            const auto lists = m_listsOf.constFind(version->network);
            if (lists == m_listsOf.cend())
                continue;
            // A version that stands in its network's newest list lasts until that list.
            const qint64 last = version->last.value_or(lists->back().date);
            const auto byDate = [](const ListDate &list, qint64 date) { return list.date < date; };
            for (auto list = std::lower_bound(lists->cbegin(), lists->cend(), version->first, byDate);
                 list != lists->cend() && list->date <= last; ++list) {
                if (list->index)
                    held.push_back({*list->index, &version->record});
            }
        }
        std::sort(held.begin(), held.end(), [](const Held &a, const Held &b) { return a.index < b.index; });
        return held;
    }

    // Writes the versions of a place: each a run of lists one after another that hold one record.
    void mergePlace(SqliteStatement &insert, const QByteArray &address, int occurrence, const std::vector<Held> &held)
    {
        size_t start = 0;
        for (size_t k = 1; k <= held.size(); ++k) {
            const bool runEnds = k == held.size() || held[k].index != held[k - 1].index + 1
                || *held[k].record != *held[k - 1].record;
            if (!runEnds)
                continue;
            const size_t lastIndex = held[k - 1].index;
            const std::optional<qint64> last = lastIndex + 1 == m_dates.size() ? std::nullopt
                                                                               : std::optional(m_dates[lastIndex]);
            insert.bindBlob(1, address).bind(2, occurrence).bind(3, m_dates[held[start].index]).bind(4, last);
            insert.bind(5, QByteArrayView(*held[start].record)).run();
            start = k;
        }
    }

    // Of the texts kept for a NODEDIFF, keeps the one of the newest list that stays.
    void keepNewestText()
    {
        // A store marked older than the tables it has keeps the texts of every list instead.
        if (!SqliteStatement(m_db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kept_text'").step())
            return;
        SqliteStatement kept(m_db,
                             "SELECT k.list FROM kept_text k JOIN list l ON l.id = k.list WHERE k.network IN "
                                 + m_networks + " ORDER BY l.date DESC, l.id");
        std::optional<qint64> newest;
        while (!newest && kept.step()) {
            if (!m_goingLists.contains(kept.integer(0)))
                newest = kept.integer(0);
        }
        kept.reset();
        SqliteStatement drop(m_db, "DELETE FROM kept_text WHERE network IN " + m_networks + " AND list IS NOT ?1");
        drop.bind(1, newest).run();
        SqliteStatement move(m_db, "UPDATE kept_text SET network = ?1 WHERE list IS ?2");
        move.bind(1, m_target).bind(2, newest).run();
    }

    void fileListsUnderTarget()
    {
        SqliteStatement drop(m_db, "DELETE FROM list WHERE id = ?1");
        for (const qint64 list : std::as_const(m_goingLists))
            drop.bind(1, list).run();
        SqliteStatement move(m_db, "UPDATE list SET network = ?1 WHERE network IN " + m_others);
        move.bind(1, m_target).run();
        m_store.execute("DELETE FROM network WHERE id IN " + m_others);
    }

    HistoryStore &m_store;
    sqlite3 *m_db;
    qint64 m_target;
    QByteArray m_networks; // the group's ids as a set for SQL, and those of all but the target
    QByteArray m_others;
    std::vector<qint64> m_dates;                    // of the merged timeline's lists, oldest first
    QHash<qint64, std::vector<ListDate>> m_listsOf; // of each network, oldest first
    QSet<qint64> m_goingLists;
};

} // namespace

qint64 NetworkTimelines::idOf(HistoryStore &store, const QString &name)
{
    sqlite3 *db = connectionOf(store);
    SqliteStatement networks(db, "SELECT id, name FROM network");
    while (networks.step()) {
        if (NetworkName::same(QString::fromUtf8(networks.view(1)), name))
            return networks.integer(0);
    }
    const QByteArray utf8 = name.toUtf8();
    SqliteStatement add(db, "INSERT INTO network(name) VALUES(?1)");
    add.bind(1, QByteArrayView(utf8)).run();
    return sqlite3_last_insert_rowid(db);
}

void NetworkTimelines::mergeSameNetworks(HistoryStore &store)
{
    for (const std::vector<qint64> &group : sameNetworkGroups(connectionOf(store)))
        TimelineMerge(store, group).run();
}
