/*
 * Keeps each imported list's counts and churn in one row of list_counts, with the counts packed as
 * blobs of variable-length numbers. An import writes a row through write, through recount (which
 * keeps the churn already stored) or through setChurn, and countChange folds one change into the
 * churn and reach counts. fill adds the rows a store lacks by rebuilding every list of a network
 * from its versions. read answers from the rows, or from the same rebuild when the table is
 * missing. The rebuild, countFromVersions, reads the version table in address order into
 * VersionSweep, which turns each version's first and last list into +1 and −1 deltas and sums them
 * list by list.
 */
#include "history/ListCountsTable.h"

#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/AddressKey.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace ListCountsTable {

namespace {

// Unsigned numbers in 7-bit groups, the lowest first; signed ones zigzagged first, so that small
// numbers of either sign take one byte.
void appendVarint(QByteArray &bytes, quint64 value)
{
    // Example: 300 is written as 0xAC (its low seven bits 0x2C with the continuation bit 0x80) and
    // then 0x02 (300 >> 7).
    while (value >= 0x80) {
        bytes += char(quint8(value) | 0x80);
        value >>= 7;
    }
    bytes += char(value);
}

void appendSigned(QByteArray &bytes, qint64 value)
{
    // Zigzag: 0 → 0, −1 → 1, 1 → 2, −2 → 3. The arithmetic shift by 63 is all ones for a negative
    // value, so the shifted bits are flipped.
    appendVarint(bytes, (quint64(value) << 1) ^ quint64(value >> 63));
}

// Reads the numbers of a blob one by one; a blob cut short or too long reads as damage.
class VarintReader
{
public:
    explicit VarintReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_at >= m_bytes.size(); }

    quint64 next()
    {
        quint64 value = 0;
        // At most ten bytes are read, at shifts 0 to 63. A tenth byte that still carries the
        // continuation bit ends the loop and throws below.
        for (int shift = 0; shift < 64; shift += 7) {
            if (atEnd())
                throw StoreError("a list's counts are cut short", StoreError::Kind::Damage);
            const quint8 byte = quint8(m_bytes[m_at++]);
            value |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        throw StoreError("a list's counts hold a number too long", StoreError::Kind::Damage);
    }

    qint64 nextSigned()
    {
        const quint64 value = next();
        // Undoes the zigzag: 1 gives 0 ^ −1 = −1, and 2 gives 1 ^ 0 = 1.
        return qint64(value >> 1) ^ -qint64(value & 1);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

QByteArray encodedTotals(const ListCounts &counts)
{
    QByteArray bytes;
    // The number of kinds comes first, so that a reader knowing fewer kinds can still read past
    // the ones it drops.
    appendVarint(bytes, counts.totals.size());
    for (const qsizetype total : counts.totals)
        appendVarint(bytes, quint64(total));
    return bytes;
}

QByteArray encodedZones(const std::map<qint32, qsizetype> &zones)
{
    QByteArray bytes;
    // Each zone is written as its step from the zone before, starting from 0, and then its count.
    // Zones {1: 500, 2: 300} give the bytes 02 F4 03 02 AC 02.
    qint32 before = 0;
    for (const auto &[zone, count] : zones) {
        appendSigned(bytes, qint64(zone) - before);
        appendVarint(bytes, quint64(count));
        before = zone;
    }
    return bytes;
}

// Zones and nets each from the group before: in order, most groups take three bytes.
QByteArray encodedGroups(const std::map<NodeAddress, qsizetype, AddressOrder> &groups)
{
    QByteArray bytes;
    NodeAddress before{0, 0, 0, 0};
    for (const auto &[address, count] : groups) {
        appendSigned(bytes, qint64(address.zone) - before.zone);
        // The net steps from the net before only within the same zone; in a new zone it steps from
        // 0, as decodeGroups reads it back. Example: 2:250 followed by 2:252 writes 00 04 before
        // the second count.
        appendSigned(bytes, qint64(address.net) - (address.zone == before.zone ? before.net : 0));
        appendVarint(bytes, quint64(count));
        before = address;
    }
    return bytes;
}

void decodeTotals(QByteArrayView bytes, ListCounts &counts)
{
    VarintReader reader(bytes);
    const quint64 kinds = reader.next();
    // A newer version may count more: the counts this one knows come first.
    for (quint64 kind = 0; kind < kinds; ++kind) {
        const quint64 total = reader.next();
        // Kinds this code does not know are read and dropped, so the reader stays in step. Kinds
        // the blob lacks keep the values they already had in `counts`.
        if (kind < counts.totals.size())
            counts.totals[size_t(kind)] = qsizetype(total);
    }
}

void decodeZones(QByteArrayView bytes, std::map<qint32, qsizetype> &zones)
{
    VarintReader reader(bytes);
    qint64 zone = 0;
    while (!reader.atEnd()) {
        zone += reader.nextSigned();
        // Zones encoded from the ordered map come back in increasing order, so each is placed at
        // the map's end. An empty blob gives no zones, and a blob cut inside a pair throws as
        // damage.
        zones.emplace_hint(zones.end(), qint32(zone), qsizetype(reader.next()));
    }
}

void decodeGroups(QByteArrayView bytes, std::map<NodeAddress, qsizetype, AddressOrder> &groups)
{
    VarintReader reader(bytes);
    qint64 zone = 0;
    qint64 net = 0;
    while (!reader.atEnd()) {
        const qint64 zoneStep = reader.nextSigned();
        zone += zoneStep;
        // A zone step of zero keeps the net running; any other step starts the net again from 0,
        // mirroring encodedGroups.
        net = (zoneStep == 0 ? net : 0) + reader.nextSigned();
        groups.emplace_hint(groups.end(), NodeAddress{qint32(zone), qint32(net), 0, 0}, qsizetype(reader.next()));
    }
}

SqliteStatement &bindChurn(SqliteStatement &statement, int first, const std::optional<ListChurn> &churn)
{
    // No churn stores NULL in all three columns. read takes a NULL `added` as a list with no
    // churn.
    if (!churn)
        return statement.bindNull(first).bindNull(first + 1).bindNull(first + 2);
    return statement.bind(first, qint64(churn->added))
        .bind(first + 1, qint64(churn->removed))
        .bind(first + 2, qint64(churn->changed));
}

void writeRow(sqlite3 *db, qint64 list, const ListCounts &counts, const std::optional<ListChurn> &churn,
              bool regionsKnown)
{
    // OR REPLACE lets a list's row be written again, as recount and fill may do, replacing the
    // whole row.
    SqliteStatement insert(db,
                           "INSERT OR REPLACE INTO list_counts(list, totals, added, removed, changed, zones, "
                           "regions, nets) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    const QByteArray totals = encodedTotals(counts);
    const QByteArray zones = encodedZones(counts.zones);
    const QByteArray regions = encodedGroups(counts.regions);
    const QByteArray nets = encodedGroups(counts.nets);
    insert.bind(1, list).bindBlob(2, totals);
    bindChurn(insert, 3, churn).bindBlob(6, zones).bindBlob(8, nets);
    // A NULL regions column marks the regions as unknown, and read reports that through
    // regionsKnown. Counts rebuilt from versions carry no regions.
    if (regionsKnown)
        insert.bindBlob(7, regions);
    else
        insert.bindNull(7);
    insert.run();
}

// What the versions of one timeline add to the counts of each list and take away after it, and the
// churn each list's week makes.
class VersionSweep
{
public:
    explicit VersionSweep(qsizetype lists)
    {
        // There is one delta more than there are lists: a version standing in the newest list puts
        // its −1 at index `lists`, which counts() never sums.
        m_deltas.resize(size_t(lists) + 1);
        m_churn.resize(size_t(lists));
    }

    // The versions of one address, each with the index of its first list and of its last.
    struct Version
    {
        qint64 occurrence;
        size_t first;
        size_t last;
        qsizetype record; // into the texts of the address's versions
    };

    void addAddress(QByteArrayView key, std::vector<Version> &versions, const std::vector<QByteArray> &records)
    {
        const std::optional<ListAddress> address = AddressKey::address(key);
        if (!address)
            throw StoreError("a record's address is no address key", StoreError::Kind::Damage);
        const qint32 zone = countedNumber(address->zone);
        const NodeAddress net{zone, countedNumber(address->net), 0, 0};
        // Sorting by occurrence and then by first list puts the versions that held the same place
        // in turn next to each other. The churn checks below rely on that.
        std::sort(versions.begin(), versions.end(), [](const Version &a, const Version &b) {
            return std::tie(a.occurrence, a.first) < std::tie(b.occurrence, b.first);
        });
        for (size_t k = 0; k < versions.size(); ++k) {
            const Version &version = versions[k];
            // The version adds +1 where it begins and −1 after it ends. Summed in list order, each
            // list then holds exactly the versions standing in it.
            add(version.first, records[size_t(version.record)], zone, net, 1);
            add(version.last + 1, records[size_t(version.record)], zone, net, -1);
            const bool samePlaceBefore = k > 0 && versions[k - 1].occurrence == version.occurrence;
            const bool samePlaceAfter = k + 1 < versions.size() && versions[k + 1].occurrence == version.occurrence;
            // A version that takes over directly from the one before at its place is a change.
            // Otherwise it is an addition, except in the first list, which has no list before it.
            // Example: in six lists, versions (first 0, last 2) and (first 3, last 5) of one
            // occurrence give one change in list 3 and no addition or removal.
            if (samePlaceBefore && versions[k - 1].last + 1 == version.first)
                ++m_churn[version.first].changed;
            else if (version.first > 0)
                ++m_churn[version.first].added;
            const bool replaced = samePlaceAfter && versions[k + 1].first == version.last + 1;
            // A version that ends before the newest list, with no version at its place following
            // at once, is removed in the list after it. Example: a lone version in lists 2 to 3 of
            // six counts as added in list 2 and removed in list 4.
            if (version.last + 1 < m_churn.size() && !replaced)
                ++m_churn[version.last + 1].removed;
        }
    }

    // The counts of each list, oldest first.
    std::vector<std::pair<ListCounts, std::optional<ListChurn>>> counts() const
    {
        std::vector<std::pair<ListCounts, std::optional<ListChurn>>> lists;
        ListCounts running;
        // A running sum of the deltas gives each list's counts. The first list's churn stays
        // empty, since it has no list before it, and regions are never summed because the sweep
        // gives none.
        for (size_t list = 0; list < m_churn.size(); ++list) {
            const ListCounts &delta = m_deltas[list];
            for (size_t kind = 0; kind < ListCountKinds; ++kind)
                running.totals[kind] += delta.totals[kind];
            addInto(running.zones, delta.zones);
            addInto(running.nets, delta.nets);
            lists.emplace_back(running, list == 0 ? std::nullopt : std::optional<ListChurn>(m_churn[list]));
        }
        return lists;
    }

private:
    void add(size_t list, const QByteArray &record, qint32 zone, const NodeAddress &net, int sign)
    {
        ListCounts &delta = m_deltas[list];
        // Every record counts as a record, and it counts under its kind as well when kindOf gives
        // a kind other than Records.
        delta.totals[size_t(ListCount::Records)] += sign;
        const ListCount kind = kindOf(record);
        if (kind != ListCount::Records)
            delta.totals[size_t(kind)] += sign;
        // Only records that classifyRecord accepts count toward zones, nets and reach.
        if (!classifyRecord(record, m_utf8))
            return;
        // Records before the first Zone line stand in zone 0 and in no zone.
        if (zone != 0)
            delta.zones[zone] += sign;
        delta.nets[net] += sign;
        addReach(delta, reachOf(record, m_utf8), sign);
    }

    template <typename Groups>
    static void addInto(Groups &running, const Groups &delta)
    {
        for (const auto &[group, count] : delta) {
            // A group whose running count falls to zero is erased, so a zone or net with no
            // records left is not listed.
            const auto at = running.try_emplace(group, 0).first;
            at->second += count;
            if (at->second == 0)
                running.erase(at);
        }
    }

    // The store keeps records in UTF-8.
    const LineTable m_utf8 = LineTable::fromContent(FileContent(), TextCodec::Choice::Utf8);
    std::vector<ListCounts> m_deltas;
    std::vector<ListChurn> m_churn;
};

// The groups of `counts` that were not asked for, emptied.
void keepGroups(ListCounts &counts, Groups groups)
{
    // Counts rebuilt from versions hold every group. Clearing the groups not asked for makes them
    // match rows read from the table, where only the asked-for groups are decoded.
    if (!groups.testFlag(Group::Zones))
        counts.zones.clear();
    if (!groups.testFlag(Group::Regions))
        counts.regions.clear();
    if (!groups.testFlag(Group::Nets))
        counts.nets.clear();
}

QByteArray idList(const std::vector<qint64> &ids)
{
    QByteArray list;
    // Example: ids 3 and 7 give "3,7".
    for (const qint64 id : ids)
        list += (list.isEmpty() ? "" : ",") + QByteArray::number(id);
    return list;
}

} // namespace

void create(HistoryStore &store)
{
    store.execute("CREATE TABLE list_counts(list INTEGER PRIMARY KEY REFERENCES list(id), totals BLOB NOT NULL, "
                  "added INTEGER, removed INTEGER, changed INTEGER, zones BLOB NOT NULL, regions BLOB, "
                  "nets BLOB NOT NULL)");
}

bool exists(HistoryStore &store)
{
    SqliteStatement table(connectionOf(store),
                          "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'list_counts'");
    // read uses this to choose between the stored rows and a rebuild from the versions.
    return table.step();
}

void write(HistoryStore &store, qint64 list, const ListCounts &counts, const std::optional<ListChurn> &churn)
{
    writeRow(connectionOf(store), list, counts, churn, true);
}

void recount(HistoryStore &store, qint64 list, const ListCounts &counts)
{
    sqlite3 *db = connectionOf(store);
    SqliteStatement churn(db, "SELECT added, removed, changed FROM list_counts WHERE list = ?1");
    std::optional<ListChurn> kept;
    // The stored churn is kept only when the list has a row whose `added` is not NULL; otherwise
    // the row is written with no churn.
    if (churn.bind(1, list).step() && churn.optionalInteger(0))
        kept = ListChurn{churn.integer(0), churn.integer(1), churn.integer(2)};
    // Finishes the SELECT before the row it read is replaced.
    churn.reset();
    writeRow(db, list, counts, kept, true);
}

void setChurn(HistoryStore &store, qint64 list, const std::optional<ListChurn> &churn)
{
    SqliteStatement update(connectionOf(store),
                           "UPDATE list_counts SET added = ?2, removed = ?3, changed = ?4 WHERE list = ?1");
    bindChurn(update.bind(1, list), 2, churn).run();
}

void countChange(const ListChange &change, const LineTable &oldList, const LineTable &newList, ListCounts &counts,
                 ListChurn &churn)
{
    switch (change.kind) {
    case ListChange::Kind::Added:
        ++churn.added;
        break;
    case ListChange::Kind::Removed:
        ++churn.removed;
        break;
    case ListChange::Kind::Changed:
        ++churn.changed;
        break;
    }
    // A line number of 0 stands for no line on that side. The old line's reach is taken away and
    // the new line's reach is added.
    if (change.oldLine != 0)
        addReach(counts, reachOf(oldList.bytes(change.oldLine), oldList), -1);
    if (change.newLine != 0)
        addReach(counts, reachOf(newList.bytes(change.newLine), newList), 1);
}

std::vector<CountedList> countFromVersions(HistoryStore &store, qint64 network)
{
    sqlite3 *db = connectionOf(store);
    std::vector<CountedList> counted;
    QHash<qint64, size_t> listAt; // by date
    SqliteStatement lists(db,
                          "SELECT l.id, l.date, l.day, n.name FROM list l JOIN network n ON n.id = l.network "
                          "WHERE l.network = ?1 ORDER BY l.date");
    lists.bind(1, network);
    while (lists.step()) {
        listAt.insert(lists.integer(1), counted.size());
        CountedList list{lists.integer(0), {}};
        list.counts.date = QDate::fromJulianDay(lists.integer(1));
        list.counts.day = int(lists.integer(2));
        list.counts.network = QString::fromUtf8(lists.view(3));
        // Regions stay unknown unless the kept text below supplies them.
        list.counts.regionsKnown = false;
        counted.push_back(std::move(list));
    }
    if (counted.empty())
        return counted;

    const auto indexOf = [&listAt](qint64 date) {
        const auto found = listAt.constFind(date);
        if (found == listAt.cend())
            throw StoreError("a record's version begins or ends at a date of no list", StoreError::Kind::Damage);
        return *found;
    };
    VersionSweep sweep(qsizetype(counted.size()));
    // Read in address order, the versions of one address come together.
    SqliteStatement versions(db,
                             "SELECT address, occurrence, first_date, last_date, record FROM version "
                             "WHERE network = ?1 ORDER BY address");
    versions.bind(1, network);
    QByteArray address;
    std::vector<VersionSweep::Version> ofAddress;
    std::vector<QByteArray> records;
    // flush hands one address's versions to the sweep. It runs whenever the address changes and
    // once more after the last row.
    const auto flush = [&] {
        if (!ofAddress.empty())
            sweep.addAddress(address, ofAddress, records);
        ofAddress.clear();
        records.clear();
    };
    while (versions.step()) {
        if (versions.view(0) != address) {
            flush();
            address = versions.bytes(0);
        }
        const std::optional<qint64> last = versions.optionalInteger(3);
        ofAddress.push_back({versions.integer(1), indexOf(versions.integer(2)),
                             last ? indexOf(*last) : counted.size() - 1, qsizetype(records.size())});
        records.push_back(versions.bytes(4));
    }
    flush();
    const auto swept = sweep.counts();
    for (size_t list = 0; list < counted.size(); ++list) {
        counted[list].counts.counts = swept[list].first;
        counted[list].counts.churn = swept[list].second;
    }

    // The list whose whole text is kept is counted from it, its regions too.
    SqliteStatement kept(db, "SELECT list, text FROM kept_text WHERE network = ?1");
    // Only the first row is read. Its counts, made from the whole text, replace the sweep's
    // counts. A list outside this timeline, or a text that uncompresses to nothing, leaves the
    // sweep's counts in place.
    if (kept.bind(1, network).step()) {
        const qint64 keptList = kept.integer(0);
        const auto list = std::find_if(counted.begin(), counted.end(),
                                       [keptList](const CountedList &each) { return each.list == keptList; });
        const QByteArray text = qUncompress(kept.bytes(1));
        if (list != counted.end() && !text.isEmpty()) {
            list->counts.counts = countList(LineTable::fromContent(FileContent::fromBytes(text)));
            list->counts.regionsKnown = true;
        }
    }
    return counted;
}

void fill(HistoryStore &store)
{
    sqlite3 *db = connectionOf(store);
    std::vector<qint64> networks;
    // Only networks with at least one list still lacking a row are rebuilt.
    SqliteStatement timelines(db, "SELECT DISTINCT network FROM list WHERE id NOT IN (SELECT list FROM list_counts)");
    while (timelines.step())
        networks.push_back(timelines.integer(0));
    for (const qint64 network : networks) {
        // The whole timeline is rebuilt, since each list's counts are sums over the lists before
        // it. Only lists still without a row are written, so rows already stored stay as they
        // were.
        for (const CountedList &list : countFromVersions(store, network)) {
            SqliteStatement held(db, "SELECT 1 FROM list_counts WHERE list = ?1");
            if (!held.bind(1, list.list).step())
                writeRow(db, list.list, list.counts.counts, list.counts.churn, list.counts.regionsKnown);
        }
    }
}

std::vector<DatedCounts> read(HistoryStore &store, const std::vector<qint64> &networks, const QString &name,
                              Groups groups)
{
    std::vector<DatedCounts> lists;
    if (!exists(store)) {
        // Without the table, each network's counts are rebuilt from its versions. The lists of all
        // networks are then merged by date, and the stable sort keeps lists of one date in the
        // order of `networks`.
        for (const qint64 network : networks) {
            for (CountedList &list : countFromVersions(store, network)) {
                keepGroups(list.counts.counts, groups);
                // Every network's lists are reported under `name`, the same name the table branch
                // gives them.
                list.counts.network = name;
                lists.push_back(std::move(list.counts));
            }
        }
        std::stable_sort(lists.begin(), lists.end(),
                         [](const DatedCounts &a, const DatedCounts &b) { return a.date < b.date; });
        return lists;
    }
    // The ids are numbers the store gave: written into the statement, they are no outside text.
    SqliteStatement rows(connectionOf(store),
                         "SELECT l.date, l.day, c.totals, c.added, c.removed, c.changed, c.zones, c.regions, c.nets, "
                         "c.regions IS NOT NULL "
                         "FROM list l JOIN list_counts c ON c.list = l.id WHERE l.network IN ("
                             + idList(networks) + ") ORDER BY l.date");
    while (rows.step()) {
        DatedCounts list;
        list.date = QDate::fromJulianDay(rows.integer(0));
        list.day = int(rows.integer(1));
        list.network = name;
        decodeTotals(rows.view(2), list.counts);
        // A NULL `added` means the list has no churn; otherwise `removed` and `changed` are read
        // with it.
        if (const std::optional<qint64> added = rows.optionalInteger(3))
            list.churn = ListChurn{qsizetype(*added), qsizetype(rows.integer(4)), qsizetype(rows.integer(5))};
        if (groups.testFlag(Group::Zones))
            decodeZones(rows.view(6), list.counts.zones);
        // Regions are decoded only when they were asked for and are known; otherwise they stay
        // empty.
        list.regionsKnown = rows.integer(9) != 0;
        if (groups.testFlag(Group::Regions) && list.regionsKnown)
            decodeGroups(rows.view(7), list.counts.regions);
        if (groups.testFlag(Group::Nets))
            decodeGroups(rows.view(8), list.counts.nets);
        lists.push_back(std::move(list));
    }
    return lists;
}

} // namespace ListCountsTable
