#include "ListImporter.h"

#include "AddressKey.h"
#include "HistoryStore.h"
#include "ListComparison.h"
#include "ListDate.h"
#include "NodelistInfo.h"
#include "SqliteStatement.h"

#include <QCryptographicHash>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A record of the list being imported.
struct ListedRecord
{
    QByteArray address; // its AddressKey
    int occurrence;     // records at the same address before it in the list
    QByteArray record;  // without its trailing blanks, UTF-8
};

// A record's bytes as UTF-8: a UTF-8 file's as they are, a Windows-1252 file's decoded.
QByteArray utf8Of(const LineTable &lines, QByteArrayView bytes)
{
    if (lines.encodingFor(bytes) == TextCodec::Encoding::Utf8)
        return bytes.toByteArray();
    return lines.decode(bytes).toUtf8();
}

std::vector<ListedRecord> recordsOf(const LineTable &lines)
{
    // Every record of the list, as against an empty one: each with its address, in address order.
    const std::vector<ListChange> everyRecord = compareLists(LineTable(), lines);
    std::vector<ListedRecord> records;
    records.reserve(everyRecord.size());
    for (const ListChange &change : everyRecord) {
        QByteArray address = AddressKey::of(change.address);
        const bool repeated = !records.empty() && records.back().address == address;
        const int occurrence = repeated ? records.back().occurrence + 1 : 0;
        records.push_back({std::move(address), occurrence, utf8Of(lines, comparedRecord(lines.bytes(change.newLine)))});
    }
    return records;
}

QByteArray placeOf(const QByteArray &address, int occurrence)
{
    return address + '\xff' + QByteArray::number(occurrence);
}

// A version as the store holds it; its address, network, occurrence and first date are its key.
struct StoredVersion
{
    QByteArray address;
    int occurrence = 0;
    qint64 first = 0;
    std::optional<qint64> last; // nothing while it stands in the newest list
    QByteArray record;
    bool continued = false;
};

// The versions that stand in one list, by place (placeOf).
using VersionMap = QHash<QByteArray, StoredVersion>;

// Lists of part of a network: the header calls them so, or every record is a point's.
bool isSegmentOrPointlist(const QString &headerLine, const std::vector<ListedRecord> &records)
{
    for (const QString &word : {u"segment"_s, u"pointlist"_s, u"point list"_s}) {
        if (headerLine.contains(word, Qt::CaseInsensitive))
            return true;
    }
    const auto isPointRecord = [](const ListedRecord &record) {
        const QByteArray keyword = record.record.left(record.record.indexOf(',')).trimmed().toLower();
        return keyword == "point" || keyword == "boss";
    };
    return std::all_of(records.cbegin(), records.cend(), isPointRecord);
}

QByteArrayView crcName(NodelistInfo::CrcCheck check)
{
    switch (check) {
    case NodelistInfo::CrcCheck::Verified:
        return "verified";
    case NodelistInfo::CrcCheck::Mismatch:
        return "mismatch";
    case NodelistInfo::CrcCheck::Missing:
        break;
    }
    return "none";
}

QString dateText(qint64 julianDay)
{
    return QDate::fromJulianDay(julianDay).toString(Qt::ISODate);
}

// The versions of one network's timeline, inside the transaction of a list.
class TimelineWriter
{
public:
    TimelineWriter(sqlite3 *db, qint64 network)
        : m_db(db)
        , m_network(network)
    {
    }

    std::optional<qint64> neighbourDate(bool before, qint64 date)
    {
        SqliteStatement statement(m_db,
                                  before ? "SELECT max(date) FROM list WHERE network = ?1 AND date < ?2"
                                         : "SELECT min(date) FROM list WHERE network = ?1 AND date > ?2");
        statement.bind(1, m_network).bind(2, date);
        return statement.step() ? statement.optionalInteger(0) : std::nullopt;
    }

    // The versions that stand in the list of `date`, which is the network's newest when `newest`.
    VersionMap versionsAt(qint64 date, bool newest)
    {
        SqliteStatement statement(m_db,
                                  newest ? "SELECT address, occurrence, first_date, last_date, record FROM version "
                                           "WHERE network = ?1 AND last_date IS NULL"
                                         : "SELECT address, occurrence, first_date, last_date, record FROM version "
                                           "WHERE network = ?1 AND first_date <= ?2 AND "
                                           "(last_date >= ?2 OR last_date IS NULL)");
        statement.bind(1, m_network);
        if (!newest)
            statement.bind(2, date);
        VersionMap versions;
        while (statement.step()) {
            StoredVersion version{statement.bytes(0), int(statement.integer(1)), statement.integer(2),
                                  statement.optionalInteger(3), statement.bytes(4)};
            versions.insert(placeOf(version.address, version.occurrence), std::move(version));
        }
        return versions;
    }

    void insert(const ListedRecord &record, qint64 first, std::optional<qint64> last)
    {
        m_insert.bindBlob(1, record.address).bind(2, m_network).bind(3, record.occurrence);
        m_insert.bind(4, first).bind(5, last).bind(6, QByteArrayView(record.record)).run();
    }

    void setLast(const StoredVersion &version, std::optional<qint64> last)
    {
        bindKey(m_setLast, version).bind(5, last).run();
    }

    void setFirst(const StoredVersion &version, qint64 first) { bindKey(m_setFirst, version).bind(5, first).run(); }

    // Splits a version that spans the list between `previous` and `next`, which does not hold it,
    // into the part up to `previous` and the part from `next`.
    void split(const StoredVersion &version, qint64 previous, qint64 next)
    {
        m_insert.bindBlob(1, version.address).bind(2, m_network).bind(3, version.occurrence);
        m_insert.bind(4, next).bind(5, version.last).bind(6, QByteArrayView(version.record)).run();
        setLast(version, previous);
    }

private:
    SqliteStatement &bindKey(SqliteStatement &statement, const StoredVersion &version)
    {
        statement.bindBlob(1, version.address).bind(2, m_network).bind(3, version.occurrence);
        return statement.bind(4, version.first);
    }

    sqlite3 *m_db;
    qint64 m_network;
    SqliteStatement m_insert{m_db,
                             "INSERT INTO version(address, network, occurrence, first_date, last_date, record) "
                             "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"};
    SqliteStatement m_setLast{m_db,
                              "UPDATE version SET last_date = ?5 "
                              "WHERE address = ?1 AND network = ?2 AND occurrence = ?3 AND first_date = ?4"};
    SqliteStatement m_setFirst{m_db,
                               "UPDATE version SET first_date = ?5 "
                               "WHERE address = ?1 AND network = ?2 AND occurrence = ?3 AND first_date = ?4"};
};

// Joins the records of the list dated `date` into the versions of its timeline, whose lists
// around it are dated `previous` and `next` when there are such lists; `before` and `after` are
// the versions of those lists.
void joinRecords(TimelineWriter &writer, const std::vector<ListedRecord> &records, qint64 date,
                 std::optional<qint64> previous, std::optional<qint64> next, VersionMap &before, VersionMap &after)
{
    // A new version ends with this list when a later one is there; else it stands in the newest.
    const std::optional<qint64> newLast = next ? std::optional<qint64>(date) : std::nullopt;
    for (const ListedRecord &record : records) {
        const QByteArray place = placeOf(record.address, record.occurrence);
        const auto p = before.find(place);
        const auto n = after.find(place);
        StoredVersion *earlier = p != before.end() ? &*p : nullptr;
        StoredVersion *later = n != after.end() ? &*n : nullptr;
        const bool spanning = earlier && later && earlier->first == later->first;
        const bool continuesEarlier = earlier && earlier->record == record.record;
        const bool continuesLater = later && later->record == record.record;
        if (continuesEarlier)
            earlier->continued = true;
        // Two versions of one record in consecutive lists are one version: a list put between
        // them can continue one or the other, never join two.
        if (spanning && continuesEarlier)
            continue;
        if (!spanning && continuesEarlier) {
            if (next)
                writer.setLast(*earlier, date);
        } else if (!spanning && continuesLater) {
            writer.setFirst(*later, date);
        } else {
            writer.insert(record, date, newLast);
        }
    }
    // The versions of the list before that this one does not continue end there.
    for (const StoredVersion &version : std::as_const(before)) {
        if (version.continued)
            continue;
        const bool spanning = next && (!version.last || *version.last >= *next);
        if (spanning)
            writer.split(version, *previous, *next);
        else if (!version.last)
            writer.setLast(version, *previous);
    }
}

// The versions of a list just appended to its timeline: those it continued from the list before
// (`before`), and those it began on `date`.
VersionMap versionsOfNewest(const VersionMap &before, const std::vector<ListedRecord> &records, qint64 date)
{
    VersionMap newest;
    newest.reserve(qsizetype(records.size()));
    for (const ListedRecord &record : records) {
        QByteArray place = placeOf(record.address, record.occurrence);
        const auto earlier = before.constFind(place);
        const bool continued = earlier != before.cend() && earlier->record == record.record;
        newest.insert(std::move(place),
                      {record.address, record.occurrence, continued ? earlier->first : date, std::nullopt,
                       record.record});
    }
    return newest;
}

qint64 listCount(sqlite3 *db, qint64 network)
{
    SqliteStatement count(db, "SELECT count(*) FROM list WHERE network = ?1");
    return count.bind(1, network).step() ? count.integer(0) : 0;
}

qint64 networkId(sqlite3 *db, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    SqliteStatement find(db, "SELECT id FROM network WHERE name = ?1");
    if (find.bind(1, QByteArrayView(utf8)).step())
        return find.integer(0);
    SqliteStatement add(db, "INSERT INTO network(name) VALUES(?1)");
    add.bind(1, QByteArrayView(utf8)).run();
    return sqlite3_last_insert_rowid(db);
}

} // namespace

// The versions that stand in the newest list of a network, as the last import left them: the next
// list of that network, when it comes after, needs not read them from the store again.
struct ListImporter::NewestVersions
{
    qint64 network = 0;
    qint64 date = 0;
    qint64 lists = 0; // of the network: another count means another import changed the timeline
    VersionMap versions;
};

// The text of the newest list imported of a network, kept in the store when the import ends.
struct ListImporter::NewestText
{
    qint64 network = 0;
    qint64 list = 0;
    QByteArray content;
};

ListImporter::ListImporter(HistoryStore &store)
    : m_store(store)
{
}

ListImporter::~ListImporter() = default;

ListImportResult ListImporter::import(const LineTable &lines, const QString &file, bool verifiedOnly)
{
    ListImportResult result;
    const QByteArray headerBytes = listLine(lines, 1).toByteArray();
    const QString headerLine = lines.decode(headerBytes);
    const NodelistHeader header = NodelistHeader::parse(headerLine);
    const QDate date = listDate(header, headerLine);
    result.network = header.network;
    result.date = date;
    if (!date.isValid()) {
        result.message = u"its header gives no date"_s;
        return result;
    }
    const std::vector<ListedRecord> records = recordsOf(lines);
    if (isSegmentOrPointlist(headerLine, records)) {
        result.message = u"it is a segment or a pointlist, which the history leaves out"_s;
        return result;
    }
    const NodelistInfo::CrcCheck crc = checkNodelistCrc(lines);
    if (verifiedOnly && crc != NodelistInfo::CrcCheck::Verified) {
        result.message = crc == NodelistInfo::CrcCheck::Mismatch ? u"its CRC does not match"_s
                                                                 : u"its header states no CRC"_s;
        return result;
    }
    // Only lists of one network and date are told apart by it: a quick digest does.
    const QByteArray digest = QCryptographicHash::hash(lines.content(), QCryptographicHash::Md5);
    const qint64 day = date.toJulianDay();

    sqlite3 *db = m_store.handle();
    StoreTransaction transaction(m_store);
    const qint64 network = networkId(db, header.network);
    {
        SqliteStatement existing(db, "SELECT digest, file FROM list WHERE network = ?1 AND date = ?2");
        if (existing.bind(1, network).bind(2, day).step()) {
            const bool same = existing.view(0) == QByteArrayView(digest);
            result.outcome = same ? ListImportResult::Outcome::AlreadyPresent : ListImportResult::Outcome::Skipped;
            result.message = same
                ? u"the store holds it already"_s
                : u"the store holds another list of %1 dated %2, from %3"_s.arg(header.network, dateText(day),
                                                                                QString::fromUtf8(existing.view(1)));
            return result;
        }
    }
    TimelineWriter writer(db, network);
    const std::optional<qint64> previous = writer.neighbourDate(true, day);
    const std::optional<qint64> next = writer.neighbourDate(false, day);
    const bool appended = !next;
    const qint64 lists = listCount(db, network);
    VersionMap before;
    if (previous && appended && m_newest && m_newest->network == network && m_newest->date == *previous
        && m_newest->lists == lists)
        before = std::move(m_newest->versions);
    else if (previous)
        before = writer.versionsAt(*previous, appended);
    m_newest.reset();
    VersionMap after = next ? writer.versionsAt(*next, false) : VersionMap();
    joinRecords(writer, records, day, previous, next, before, after);

    SqliteStatement addList(db,
                            "INSERT INTO list(network, date, day, crc, records, file, header, digest) "
                            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    const QByteArray fileName = file.toUtf8();
    addList.bind(1, network).bind(2, day).bind(3, header.day).bind(4, crcName(crc)).bind(5, qint64(records.size()));
    addList.bind(6, QByteArrayView(fileName)).bindBlob(7, headerBytes).bindBlob(8, digest).run();
    const qint64 listId = sqlite3_last_insert_rowid(db);
    transaction.commit();

    if (appended) {
        m_newest.reset(new NewestVersions{network, day, lists + 1, versionsOfNewest(before, records, day)});
        if (m_newestText && m_newestText->network != network)
            keepNewestText();
        m_newestText.reset(new NewestText{network, listId, lines.content().toByteArray()});
    }
    result.outcome = ListImportResult::Outcome::Imported;
    return result;
}

void ListImporter::keepNewestText()
{
    if (!m_newestText)
        return;
    const std::unique_ptr<NewestText> text = std::move(m_newestText);
    sqlite3 *db = m_store.handle();
    StoreTransaction transaction(m_store);
    // Kept only while that list is still the newest of its network.
    SqliteStatement newest(db, "SELECT max(date) = (SELECT date FROM list WHERE id = ?2) FROM list WHERE network = ?1");
    if (!newest.bind(1, text->network).bind(2, text->list).step() || newest.integer(0) != 1)
        return;
    const QByteArray compressed = qCompress(text->content, 6);
    SqliteStatement keep(db, "INSERT OR REPLACE INTO kept_text(network, list, text) VALUES(?1, ?2, ?3)");
    keep.bind(1, text->network).bind(2, text->list).bindBlob(3, compressed).run();
    transaction.commit();
}
