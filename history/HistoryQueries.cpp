#include "history/HistoryQueries.h"

#include "common/TextCodec.h"
#include "history/FindIndex.h"
#include "history/HistoryStore.h"
#include "history/ListTexts.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "history/StoredRecords.h"
#include "nodelist/lines/AddressKey.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/search/CaseBlindFinder.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>

namespace HistoryQueries {

namespace {

// The date of a version's last list: its own, or the network's newest while it stands there.
constexpr QByteArrayView LastDate = "coalesce(v.last_date, (SELECT max(date) FROM list WHERE network = v.network))";

QDate dateOf(qint64 julianDay)
{
    return QDate::fromJulianDay(julianDay);
}

constexpr QByteArrayView FieldNames[] = {"station", "location", "sysop"};

// Whether a field holds a text, whatever the case, an underscore standing for a blank in either.
// ASCII fields, nearly all, are compared byte by byte; others are case-folded first.
class TextMatcher
{
public:
    explicit TextMatcher(const QString &text)
        : m_folded(text.toCaseFolded().replace(u'_', u' '))
        , m_needle(m_folded.toUtf8())
        , m_underscored(QByteArray(m_needle).replace(' ', '_'))
        , m_finder(m_needle)
        , m_underscoredFinder(m_underscored)
        , m_isAscii(TextCodec::isAscii(m_needle))
    {
    }

    bool isEmpty() const { return m_folded.isEmpty(); }

    bool matches(QByteArrayView field) const
    {
        if (!TextCodec::isAscii(field))
            return QString::fromUtf8(field).toCaseFolded().replace(u'_', u' ').contains(m_folded);
        if (!m_isAscii || field.size() < m_needle.size())
            return false;
        // Fields seldom hold blanks: then the needle with underscores for its blanks is found in
        // the field as it stands.
        if (!field.contains(' '))
            return m_underscoredFinder.indexIn(field) >= 0;
        m_scratch = field.toByteArray().replace('_', ' ');
        return m_finder.indexIn(m_scratch) >= 0;
    }

private:
    QString m_folded;
    QByteArray m_needle;      // lower case ASCII, for CaseBlindFinder, when the text is ASCII
    QByteArray m_underscored; // the same with underscores for blanks
    CaseBlindFinder m_finder;
    CaseBlindFinder m_underscoredFinder;
    bool m_isAscii;
    mutable QByteArray m_scratch;
};

// The newest list's date of every network.
QHash<qint64, qint64> newestDates(HistoryStore &store)
{
    QHash<qint64, qint64> newest;
    SqliteStatement statement(connectionOf(store), "SELECT network, max(date) FROM list GROUP BY network");
    while (statement.step())
        newest.insert(statement.integer(0), statement.integer(1));
    return newest;
}

} // namespace

std::vector<NodeVersion> nodeHistory(HistoryStore &store, const QString &address)
{
    const std::optional<ListAddress> read = ListAddress::parse(address.trimmed().toUtf8());
    return read ? nodeHistory(store, *read) : std::vector<NodeVersion>();
}

std::vector<NodeVersion> nodeHistory(HistoryStore &store, const ListAddress &address)
{
    const QByteArray key = address.key();
    const QByteArray last = LastDate.toByteArray();
    const QByteArray sql = "SELECT n.name, v.network, v.occurrence, v.first_date, " + last
        + ", v.record, (SELECT day FROM list WHERE network = v.network AND date = v.first_date), "
          "(SELECT day FROM list WHERE network = v.network AND date = "
        + last
        + ") FROM version v JOIN network n ON n.id = v.network "
          "WHERE v.address = ?1 ORDER BY v.first_date, n.name, v.occurrence";
    SqliteStatement statement(connectionOf(store), sql);
    statement.bindBlob(1, key);
    std::vector<NodeVersion> versions;
    QHash<std::pair<qint64, qint64>, QByteArray> before; // the last record of each network and place
    while (statement.step()) {
        NodeVersion version{QString::fromUtf8(statement.view(0)),
                            dateOf(statement.integer(3)),
                            dateOf(statement.integer(4)),
                            int(statement.integer(6)),
                            int(statement.integer(7)),
                            statement.bytes(5),
                            {}};
        const std::pair<qint64, qint64> place{statement.integer(1), statement.integer(2)};
        if (const auto earlier = before.constFind(place); earlier != before.cend())
            version.fields = changedFields(*earlier, version.record);
        before.insert(place, version.record);
        versions.push_back(std::move(version));
    }
    return versions;
}

namespace {

// The fields that hold a text, each with the first and last dates it stood at its address.
class FoundSpans
{
public:
    FoundSpans(const QString &text, QHash<qint64, qint64> newest)
        : m_matcher(text)
        , m_newest(std::move(newest))
    {
    }

    // Takes in the versions `statement` answers: address, record, first date, last date, network.
    void read(SqliteStatement &versions)
    {
        while (versions.step()) {
            const std::array<QByteArrayView, 3> fields = FindIndex::searchedFields(versions.view(1));
            // The three fields as one text first: a field that holds the text makes that hold it.
            const QByteArrayView all = QByteArrayView(fields[0].begin(), fields[2].end());
            if (!m_matcher.matches(all))
                continue;
            const qint64 first = versions.integer(2);
            const qint64 last = versions.optionalInteger(3).value_or(m_newest.value(versions.integer(4)));
            for (int field = 0; field < 3; ++field) {
                if (!m_matcher.matches(fields[size_t(field)]))
                    continue;
                auto [span, added] = m_spans.try_emplace({versions.bytes(0), field, fields[size_t(field)].toByteArray()},
                                                         first, last);
                if (!added)
                    span->second = {std::min(span->second.first, first), std::max(span->second.second, last)};
            }
        }
    }

    std::vector<FoundText> rows() const
    {
        std::vector<FoundText> found;
        found.reserve(m_spans.size());
        for (const auto &[key, span] : m_spans) {
            const auto &[address, field, value] = key;
            found.push_back(
                {AddressKey::text(address), dateOf(span.first), dateOf(span.second), FieldNames[field], value});
        }
        return found;
    }

private:
    TextMatcher m_matcher;
    QHash<qint64, qint64> m_newest;
    // (address, field, value) -> the first and last dates, in address order.
    std::map<std::tuple<QByteArray, int, QByteArray>, std::pair<qint64, qint64>> m_spans;
};

} // namespace

std::vector<FoundText> findText(HistoryStore &store, const QString &text)
{
    if (TextMatcher(text).isEmpty())
        return {};
    FoundSpans spans(text, newestDates(store));
    constexpr QByteArrayView Columns = "SELECT address, record, first_date, last_date, network FROM version";
    const std::optional<std::vector<QByteArray>> addresses = FindIndex::addressesFor(store, text);
    if (!addresses) {
        SqliteStatement versions(connectionOf(store), Columns);
        spans.read(versions);
        return spans.rows();
    }
    // Only the versions at the addresses whose texts may hold it.
    SqliteStatement versions(connectionOf(store), Columns.toByteArray() + " WHERE address = ?1");
    for (const QByteArray &address : *addresses) {
        versions.bindBlob(1, address);
        spans.read(versions);
        versions.reset();
    }
    return spans.rows();
}

namespace {

constexpr QByteArrayView ListColumns = "l.date, l.day, n.name, l.records, l.crc, l.file, l.network, l.id";

// Room made at most for the records of a list before they are read: more than any real list holds.
constexpr qint64 MostRecordsToExpect = 1 << 20;

ImportedList importedListOf(const SqliteStatement &statement)
{
    return {dateOf(statement.integer(0)), int(statement.integer(1)), QString::fromUtf8(statement.view(2)),
            statement.integer(3),         statement.bytes(4),        QString::fromUtf8(statement.view(5))};
}

} // namespace

namespace {

// The networks the store holds lists of, one for each set of names that NetworkName::same takes
// for one (an older store may keep such names as timelines apart), in the order of their names.
struct NetworkOfLists
{
    QString name;   // its first name
    QByteArray ids; // of its timelines, "1,4"
    qint64 lists = 0;
};

std::vector<NetworkOfLists> networksOfLists(HistoryStore &store)
{
    SqliteStatement timelines(connectionOf(store),
                              "SELECT n.name, n.id, count(*) FROM list l JOIN network n ON n.id = l.network "
                              "GROUP BY l.network ORDER BY n.name");
    std::vector<NetworkOfLists> networks;
    while (timelines.step()) {
        const QString name = QString::fromUtf8(timelines.view(0));
        auto same = std::find_if(networks.begin(), networks.end(), [&name](const NetworkOfLists &network) {
            return NetworkName::same(network.name, name);
        });
        if (same == networks.end())
            same = networks.insert(networks.end(), {name, {}, 0});
        same->ids += (same->ids.isEmpty() ? "" : ",") + QByteArray::number(timelines.integer(1));
        same->lists += timelines.integer(2);
    }
    return networks;
}

} // namespace

std::optional<QString> networkWithMostLists(HistoryStore &store)
{
    const std::vector<NetworkOfLists> networks = networksOfLists(store);
    const auto most = std::max_element(networks.cbegin(), networks.cend(), [](const auto &a, const auto &b) {
        return a.lists < b.lists; // the first of equals stays
    });
    return most != networks.cend() ? std::optional<QString>(most->name) : std::nullopt;
}

QStringList networkNames(HistoryStore &store)
{
    QStringList names;
    for (const NetworkOfLists &network : networksOfLists(store))
        names.append(network.name);
    return names;
}

std::optional<QString> networkNamed(HistoryStore &store, const QString &name)
{
    for (const NetworkOfLists &network : networksOfLists(store)) {
        if (NetworkName::same(network.name, name))
            return network.name;
    }
    return std::nullopt;
}

std::optional<RecordsAtDate> recordsAt(HistoryStore &store, QDate date)
{
    const std::optional<QString> network = networkWithMostLists(store);
    return network ? recordsAt(store, date, *network) : std::nullopt;
}

namespace {

// A list as the store files it: what the questions show of it, and where its rows are.
struct StoredList
{
    ImportedList list;
    qint64 id = 0;
    qint64 network = 0; // the timeline its versions are filed under
};

// The newest list of `networkName` dated on or before `date`.
std::optional<StoredList> listAt(HistoryStore &store, QDate date, const QString &networkName)
{
    const std::vector<NetworkOfLists> networks = networksOfLists(store);
    const auto asked = std::find_if(networks.cbegin(), networks.cend(), [&networkName](const NetworkOfLists &each) {
        return NetworkName::same(each.name, networkName);
    });
    if (asked == networks.cend())
        return std::nullopt;
    // The ids are numbers the store gave: written into the statement, they are no outside text.
    SqliteStatement list(connectionOf(store),
                         "SELECT " + ListColumns.toByteArray()
                             + " FROM list l JOIN network n ON n.id = l.network WHERE l.date <= ?1 AND l.network IN ("
                             + asked->ids + ") ORDER BY l.date DESC, n.name LIMIT 1");
    if (!list.bind(1, date.toJulianDay()).step())
        return std::nullopt;
    return StoredList{importedListOf(list), list.integer(7), list.integer(6)};
}

} // namespace

std::optional<ListText> listTextAt(HistoryStore &store, QDate date, const QString &network)
{
    std::optional<StoredList> at = listAt(store, date, network);
    if (!at)
        return std::nullopt;
    return ListText{std::move(at->list), ListTexts::textOf(store, at->id)};
}

namespace {

// The addresses and records of a list put into one buffer, which the views are taken of once it no
// longer grows.
class RecordsWriter
{
public:
    // The count the store keeps is a hint for the room, no more: a damaged row may say anything.
    RecordsWriter(qint64 records, size_t bytesPerRecord)
    {
        const size_t expected = size_t(std::clamp<qint64>(records, 0, MostRecordsToExpect));
        m_bytes.reserve(qsizetype(expected * bytesPerRecord));
        m_ends.reserve(expected);
    }

    void add(QByteArrayView addressKey, QByteArrayView record)
    {
        const qsizetype start = m_bytes.size();
        m_address.clear();
        AddressKey::appendText(m_address, addressKey);
        m_bytes.append(m_address.data(), qsizetype(m_address.size()));
        const qsizetype addressEnd = m_bytes.size();
        m_bytes.append(record);
        m_ends.push_back({start, addressEnd, m_bytes.size()});
    }

    // Gives `at` the records, once their count is the list's.
    void finish(RecordsAtDate &at)
    {
        if (qint64(m_ends.size()) != at.list.records)
            throw StoreError("the list of " + at.list.date.toString(Qt::ISODate).toLatin1() + " counts "
                                 + QByteArray::number(at.list.records) + " records, and the store holds "
                                 + QByteArray::number(qsizetype(m_ends.size())),
                             StoreError::Kind::Damage);
        at.bytes = std::move(m_bytes);
        const QByteArrayView all(at.bytes);
        at.records.reserve(m_ends.size());
        for (const auto &[start, addressEnd, recordEnd] : m_ends)
            at.records.push_back(
                {all.sliced(start, addressEnd - start), all.sliced(addressEnd, recordEnd - addressEnd)});
    }

private:
    QByteArray m_bytes;
    std::string m_address;
    std::vector<std::array<qsizetype, 3>> m_ends; // of each address, and of its record
};

// The records of a list from its text, read as the importer reads a list: the same records, in
// the same order, as its versions give.
void readText(RecordsAtDate &at, QByteArray text)
{
    ListRecords keyed;
    const LineTable lines = ListRecords::splitAndKey(FileContent::fromBytes(std::move(text)), keyed);
    ListRecords none;
    ListRecords::putInOrder(none, keyed);
    std::string keys;
    const std::vector<PlacedRecord> placed = placedRecordsOf(lines, keyed, keys);
    RecordsWriter writer(at.list.records, size_t(lines.byteCount() / std::max<qsizetype>(keyed.count(), 1) + 20));
    QByteArray decoded;
    for (const PlacedRecord &record : placed) {
        writer.add(QByteArrayView(keys.data() + record.keyStart, record.keySize),
                   storedRecord(lines, record.line, decoded));
    }
    writer.finish(at);
}

// The records of a list from the versions that stand in it.
void readVersions(RecordsAtDate &at, sqlite3 *db, qint64 network)
{
    // The table is filed by address, network and occurrence: read in address order, the records
    // at one address come in list order, with no sort (which ordering by all three would add).
    SqliteStatement records(db,
                            "SELECT address, record FROM version WHERE network = ?1 AND first_date <= ?2 AND "
                            "(last_date >= ?2 OR last_date IS NULL) ORDER BY address");
    records.bind(1, network).bind(2, at.list.date.toJulianDay());
    RecordsWriter writer(at.list.records, 100);
    while (records.step())
        writer.add(records.view(0), records.view(1));
    writer.finish(at);
}

} // namespace

std::optional<RecordsAtDate> recordsAt(HistoryStore &store, QDate date, const QString &networkName)
{
    std::optional<StoredList> stored = listAt(store, date, networkName);
    if (!stored)
        return std::nullopt;
    RecordsAtDate at{std::move(stored->list), {}, {}};
    // The list's text, kept whole every year and as changes of lines between, gives its records
    // faster than its versions, which are filed by address over every year.
    if (std::optional<QByteArray> text = ListTexts::textOf(store, stored->id))
        readText(at, std::move(*text));
    else
        readVersions(at, connectionOf(store), stored->network);
    return at;
}

std::vector<ImportedList> importedLists(HistoryStore &store)
{
    SqliteStatement statement(connectionOf(store),
                              "SELECT " + ListColumns.toByteArray()
                                  + " FROM list l JOIN network n ON n.id = l.network "
                                    "ORDER BY l.date, n.name");
    std::vector<ImportedList> lists;
    while (statement.step())
        lists.push_back(importedListOf(statement));
    return lists;
}

std::vector<ImportedList> importedLists(HistoryStore &store, const QString &network)
{
    std::vector<ImportedList> lists;
    for (const NetworkOfLists &each : networksOfLists(store)) {
        if (!NetworkName::same(each.name, network))
            continue;
        SqliteStatement statement(connectionOf(store),
                                  "SELECT " + ListColumns.toByteArray()
                                      + " FROM list l JOIN network n ON n.id = l.network WHERE l.network IN ("
                                      + each.ids + ") ORDER BY l.date, n.name");
        while (statement.step())
            lists.push_back(importedListOf(statement));
    }
    return lists;
}

bool holdsLists(HistoryStore &store)
{
    SqliteStatement statement(connectionOf(store), "SELECT 1 FROM list LIMIT 1");
    return statement.step();
}

} // namespace HistoryQueries
