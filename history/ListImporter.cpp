#include "history/ListImporter.h"

#include "common/TextCodec.h"
#include "history/FindIndex.h"
#include "history/HistoryStore.h"
#include "history/ListTexts.h"
#include "history/NetworkTimelines.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "history/StoredRecords.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/compare/ListRecords.h"
#include "nodelist/lines/AddressKey.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/published/NodelistInfo.h"

#include <sqlite3.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Row = VersionRows::Row;

// Lists of part of a network: the header calls them so, or every record is a point's.
bool isSegmentOrPointlist(const QString &headerLine, const LineTable &lines, const ListRecords &keyed)
{
    for (const QString &word : {u"segment"_s, u"pointlist"_s, u"point list"_s}) {
        if (headerLine.contains(word, Qt::CaseInsensitive))
            return true;
    }
    const auto isPointlistRecord = [&lines](const ListRecords::Record &record) {
        const QByteArrayView line = lines.bytes(record.line);
        return isPointRecord(line) || isBossRecord(line);
    };
    return std::all_of(keyed.nets().cbegin(), keyed.nets().cend(), [&](const ListRecords::Net &net) {
        return std::all_of(net.records.begin(), net.records.end(), isPointlistRecord);
    });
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
    VersionRows versionsAt(qint64 date, bool newest)
    {
        // The table is filed by address, network and occurrence: read in address order, the
        // versions come in place order.
        SqliteStatement statement(m_db,
                                  newest ? "SELECT address, occurrence, first_date, last_date, record FROM version "
                                           "WHERE network = ?1 AND last_date IS NULL ORDER BY address"
                                         : "SELECT address, occurrence, first_date, last_date, record FROM version "
                                           "WHERE network = ?1 AND first_date <= ?2 AND "
                                           "(last_date >= ?2 OR last_date IS NULL) ORDER BY address");
        statement.bind(1, m_network);
        if (!newest)
            statement.bind(2, date);
        VersionRows versions;
        while (statement.step()) {
            versions.add(statement.view(0), int(statement.integer(1)), statement.view(4), statement.integer(2),
                         statement.optionalInteger(3));
        }
        versions.sort();
        return versions;
    }

    void insert(const VersionRows &rows, const Row &row, qint64 first, std::optional<qint64> last)
    {
        insert(rows.address(row), row.occurrence, rows.record(row), first, last);
    }

    void insert(QByteArrayView address, int occurrence, QByteArrayView record, qint64 first, std::optional<qint64> last)
    {
        m_insert.bindBlob(1, address).bind(2, m_network).bind(3, occurrence);
        m_insert.bind(4, first).bind(5, last).bind(6, record).run();
        m_findText.add(address, record);
    }

    // Ends the version that stands in the newest list at a place with the list dated `last`.
    void endNewest(QByteArrayView address, int occurrence, qint64 last)
    {
        m_endNewest.bindBlob(1, address).bind(2, m_network).bind(3, occurrence).bind(4, last).run();
    }

    void setLast(const VersionRows &rows, const Row &row, std::optional<qint64> last)
    {
        bindKey(m_setLast, rows, row).bind(5, last).run();
    }

    void setFirst(const VersionRows &rows, const Row &row, qint64 first)
    {
        bindKey(m_setFirst, rows, row).bind(5, first).run();
    }

    // Splits a version that spans the list between `previous` and `next`, which does not hold it,
    // into the part up to `previous` and the part from `next`.
    void split(const VersionRows &rows, const Row &row, qint64 previous, qint64 next)
    {
        insert(rows, row, next, row.last);
        setLast(rows, row, previous);
    }

private:
    SqliteStatement &bindKey(SqliteStatement &statement, const VersionRows &rows, const Row &row)
    {
        statement.bindBlob(1, rows.address(row)).bind(2, m_network).bind(3, row.occurrence);
        return statement.bind(4, row.first);
    }

    sqlite3 *m_db;
    qint64 m_network;
    FindIndex::Writer m_findText{m_db};
    SqliteStatement m_insert{m_db,
                             "INSERT INTO version(address, network, occurrence, first_date, last_date, record) "
                             "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"};
    SqliteStatement m_setLast{m_db,
                              "UPDATE version SET last_date = ?5 "
                              "WHERE address = ?1 AND network = ?2 AND occurrence = ?3 AND first_date = ?4"};
    SqliteStatement m_endNewest{m_db,
                                "UPDATE version SET last_date = ?4 "
                                "WHERE address = ?1 AND network = ?2 AND occurrence = ?3 AND last_date IS NULL"};
    SqliteStatement m_setFirst{m_db,
                               "UPDATE version SET first_date = ?5 "
                               "WHERE address = ?1 AND network = ?2 AND occurrence = ?3 AND first_date = ?4"};
};

// The row of `versions` at the place of `row` of `records`, moving `next` on past the places before
// it; nothing when there is none.
Row *rowAt(VersionRows &versions, size_t &next, const VersionRows &records, const Row &row)
{
    std::vector<Row> &rows = versions.rows();
    while (next < rows.size() && versions.compare(rows[next], records, row) < 0)
        ++next;
    return next < rows.size() && versions.compare(rows[next], records, row) == 0 ? &rows[next] : nullptr;
}

// Joins `records`, those of the list dated `date`, into the versions of its timeline, whose lists
// around it are dated `previous` and `next` when there are such lists; `before` and `after` are
// the versions of those lists. Each record's first date becomes that of the version it stands in.
void joinRecords(TimelineWriter &writer, VersionRows &records, qint64 date, std::optional<qint64> previous,
                 std::optional<qint64> next, VersionRows &before, VersionRows &after)
{
    // A new version ends with this list when a later one is there; else it stands in the newest.
    const std::optional<qint64> newLast = next ? std::optional<qint64>(date) : std::nullopt;
    size_t nextBefore = 0;
    size_t nextAfter = 0;
    for (Row &record : records.rows()) {
        Row *earlier = rowAt(before, nextBefore, records, record);
        Row *later = rowAt(after, nextAfter, records, record);
        const bool spanning = earlier && later && earlier->first == later->first;
        const bool continuesEarlier = earlier && before.record(*earlier) == records.record(record);
        const bool continuesLater = later && after.record(*later) == records.record(record);
        if (continuesEarlier) {
            earlier->continued = true;
            record.first = earlier->first;
        }
        // Two versions of one record in consecutive lists are one version: a list put between
        // them can continue one or the other, never join two.
        if (spanning && continuesEarlier)
            continue;
        if (!spanning && continuesEarlier) {
            if (next)
                writer.setLast(before, *earlier, date);
        } else if (!spanning && continuesLater) {
            writer.setFirst(after, *later, date);
        } else {
            writer.insert(records, record, date, newLast);
        }
    }
    // The versions of the list before that this one does not continue end there.
    for (const Row &version : before.rows()) {
        if (version.continued)
            continue;
        const bool spanning = next && (!version.last || *version.last >= *next);
        if (spanning)
            writer.split(before, version, *previous, *next);
        else if (!version.last)
            writer.setLast(before, version, *previous);
    }
}

// Joins a list that follows the newest list of its timeline, `newest`: only the records that
// changed between the two are written, the versions of the others go on.
void appendChanges(TimelineWriter &writer, const LineTable &newest, const ListRecords &newestRecords,
                   const LineTable &lines, const ListRecords &keyed, qint64 newestDate, qint64 date)
{
    QByteArray oldDecoded;
    QByteArray newDecoded;
    for (const ListChange &change : compareInOrder(newest, newestRecords, lines, keyed)) {
        const QByteArray address
            = storedAddress(change.kind == ListChange::Kind::Removed ? newest : lines, change.address).key();
        const QByteArrayView record = change.kind == ListChange::Kind::Removed
            ? QByteArrayView()
            : storedRecord(lines, change.newLine, newDecoded);
        // Lines that differ in bytes may read alike when the two lists are read differently.
        if (change.kind == ListChange::Kind::Changed && storedRecord(newest, change.oldLine, oldDecoded) == record)
            continue;
        if (change.kind != ListChange::Kind::Added)
            writer.endNewest(address, change.occurrence, newestDate);
        if (change.kind != ListChange::Kind::Removed)
            writer.insert(address, change.occurrence, record, date, std::nullopt);
    }
}

// Lists imported before the store kept digests get theirs when they are found again.
void recordDigest(sqlite3 *db, qint64 list, const ListDigest &digest)
{
    SqliteStatement record(db, "UPDATE list SET bytes = ?2, digest = ?3 WHERE id = ?1 AND bytes IS NULL");
    record.bind(1, list).bind(2, digest.size).bind(3, digest.crc).run();
}

qint64 listCount(sqlite3 *db, qint64 network)
{
    SqliteStatement count(db, "SELECT count(*) FROM list WHERE network = ?1");
    return count.bind(1, network).step() ? count.integer(0) : 0;
}

} // namespace

// The newest list of a network as the last import left it, keyed and in order: the next list of
// that network, when it comes after, is compared with it and only its changes are written.
struct ListImporter::Newest
{
    QString networkName;
    qint64 network = 0;
    qint64 date = 0;
    qint64 lists = 0; // of the network: another count means another import changed the timeline
    qint64 list = 0;
    std::shared_ptr<const LineTable> lines;
    ListRecords records;
};

ListImporter::ListImporter(HistoryStore &store)
    : m_store(store)
{
}

ListImporter::~ListImporter() = default;

namespace {

// A 64-bit hash of bytes in four lanes of eight bytes, as xxHash64 mixes them: at memory speed
// (zlib's CRC-32 took a fifth of an import), and the same on every machine and in every version,
// which Qt's hash of bytes is not.
constexpr quint64 Prime1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 Prime3 = 0x165667B19E3779F9ULL;

inline quint64 rotated(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

inline quint64 mixed(quint64 lane, const char *at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return rotated(lane + qFromLittleEndian(word) * Prime2, 31) * Prime1;
}

quint64 hashOf(QByteArrayView bytes)
{
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    // Four independent lanes, so that their multiplications overlap.
    quint64 lane0 = Prime1 + Prime2;
    quint64 lane1 = Prime2;
    quint64 lane2 = 0;
    quint64 lane3 = 0 - Prime1;
    for (; end - at >= 32; at += 32) {
        lane0 = mixed(lane0, at);
        lane1 = mixed(lane1, at + 8);
        lane2 = mixed(lane2, at + 16);
        lane3 = mixed(lane3, at + 24);
    }
    quint64 hash = quint64(bytes.size()) * Prime3;
    for (const quint64 lane : {lane0, lane1, lane2, lane3})
        hash = (hash ^ (rotated(lane * Prime2, 31) * Prime1)) * Prime1 + Prime3;
    for (; at < end; ++at)
        hash = rotated(hash ^ (quint8(*at) * Prime3), 11) * Prime1;
    hash ^= hash >> 33;
    hash *= Prime2;
    hash ^= hash >> 29;
    return hash;
}

} // namespace

ListDigest ListDigest::of(QByteArrayView bytes)
{
    return {bytes.size(), qint64(hashOf(bytes))};
}

ListImporter::KeyedList ListImporter::read(FileContent content)
{
    const ListDigest digest = ListDigest::of(content.bytes());
    ListRecords records;
    LineTable lines = ListRecords::splitAndKey(std::move(content), records);
    return {std::make_shared<const LineTable>(std::move(lines)), std::move(records), digest};
}

bool ListImporter::holdsList(HistoryStore &store, QByteArrayView header, const ListDigest &digest, bool verifiedOnly)
{
    SqliteStatement held(connectionOf(store),
                         "SELECT 1 FROM list l WHERE l.bytes = ?1 AND l.digest = ?2 AND l.header = ?3 "
                         "AND (?4 = 0 OR l.crc = 'verified') "
                         "AND EXISTS(SELECT 1 FROM list_text t WHERE t.list = l.id)");
    held.bind(1, digest.size).bind(2, digest.crc).bindBlob(3, header).bind(4, qint64(verifiedOnly));
    return held.step();
}

ListImportResult ListImporter::importList(KeyedList list, const QString &file, bool verifiedOnly)
{
    const std::shared_ptr<const LineTable> lines = std::move(list.lines);
    ListRecords keyed = std::move(list.records);
    const ListDigest digest = list.digest;
    ListImportResult result;
    const QByteArray headerBytes = listLine(*lines, 1).toByteArray();
    const QString headerLine = lines->decode(headerBytes);
    NodelistHeader header = NodelistHeader::parse(headerLine);
    const QDate date = header.calendarDate();
    result.network = header.network;
    result.date = date;
    if (!date.isValid()) {
        result.message = u"its header gives no date"_s;
        return result;
    }
    const qint64 day = date.toJulianDay();
    // Put in order after the newest list of its network, the list can be compared with it as it is.
    const bool comparable = m_newest && NetworkName::same(m_newest->networkName, header.network)
        && ListRecords::putInOrderAfter(m_newest->records, keyed);
    if (!comparable) {
        ListRecords none;
        ListRecords::putInOrder(none, keyed);
    }
    if (isSegmentOrPointlist(headerLine, *lines, keyed)) {
        result.message = u"it is a segment or a pointlist, which the history leaves out"_s;
        return result;
    }
    if (header.network.isEmpty()) {
        const std::optional<QString> network = networkOfUnnamed(day, result.message);
        if (!network)
            return result;
        header.network = result.network = *network;
    }
    const NodelistInfo::CrcCheck crc = checkNodelistCrc(*lines);
    if (verifiedOnly && crc != NodelistInfo::CrcCheck::Verified) {
        result.message = crc == NodelistInfo::CrcCheck::Mismatch ? u"its CRC does not match"_s
                                                                 : u"its header states no CRC"_s;
        return result;
    }
    sqlite3 *db = connectionOf(m_store);
    StoreTransaction transaction(m_store);
    const qint64 network = NetworkTimelines::idOf(m_store, header.network);
    TimelineWriter writer(db, network);
    {
        SqliteStatement existing(db, "SELECT file, id FROM list WHERE network = ?1 AND date = ?2");
        if (existing.bind(1, network).bind(2, day).step()) {
            // The list of that date again is one that gives the same records.
            const bool same = recordsOf(*lines, keyed, day).samePlacesAndRecords(writer.versionsAt(day, false));
            result.outcome = same ? ListImportResult::Outcome::AlreadyPresent : ListImportResult::Outcome::Skipped;
            const qint64 listId = existing.integer(1);
            result.message = same
                ? u"the store holds it already"_s
                : u"the store holds another list of %1 dated %2, from %3"_s.arg(header.network, dateText(day),
                                                                                QString::fromUtf8(existing.view(0)));
            existing.reset();
            // A list imported before the store kept texts gets its text when its file comes again,
            // and the size and hash of that text.
            if (same && !ListTexts::isKept(m_store, listId)) {
                SqliteStatement record(db, "UPDATE list SET bytes = ?2, digest = ?3 WHERE id = ?1");
                record.bind(1, listId).bind(2, digest.size).bind(3, digest.crc).run();
                keepText(network, listId, day, *lines);
                if (!writer.neighbourDate(false, day)) {
                    m_newest.reset(new Newest{header.network, network, day, listCount(db, network), listId, lines,
                                              std::move(keyed)});
                }
                transaction.commit();
                holdText(listId, lines);
                return result;
            }
            if (same)
                recordDigest(db, listId, digest);
            transaction.commit();
            return result;
        }
    }
    const std::optional<qint64> previous = writer.neighbourDate(true, day);
    const std::optional<qint64> next = writer.neighbourDate(false, day);
    const bool appended = !next;
    const qint64 lists = listCount(db, network);
    const bool followsNewest = comparable && previous && appended && m_newest->network == network
        && m_newest->date == *previous && m_newest->lists == lists && m_newest->lines->encoding() == lines->encoding();
    if (followsNewest) {
        appendChanges(writer, *m_newest->lines, m_newest->records, *lines, keyed, *previous, day);
    } else {
        VersionRows records = recordsOf(*lines, keyed, day);
        VersionRows before = previous ? writer.versionsAt(*previous, appended) : VersionRows();
        VersionRows after = next ? writer.versionsAt(*next, false) : VersionRows();
        joinRecords(writer, records, day, previous, next, before, after);
    }

    SqliteStatement addList(db,
                            "INSERT INTO list(network, date, day, crc, records, file, header, bytes, digest) "
                            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const QByteArray fileName = file.toUtf8();
    addList.bind(1, network).bind(2, day).bind(3, header.day).bind(4, crcName(crc)).bind(5, keyed.count());
    addList.bind(6, QByteArrayView(fileName)).bindBlob(7, headerBytes).bind(8, digest.size).bind(9, digest.crc).run();
    const qint64 listId = sqlite3_last_insert_rowid(db);
    keepText(network, listId, day, *lines);
    transaction.commit();
    holdText(listId, lines);

    if (appended) {
        m_newest.reset(new Newest{header.network, network, day, lists + 1, listId, lines, std::move(keyed)});
    } else if (m_newest && m_newest->network == network) {
        ++m_newest->lists;
    }
    result.outcome = ListImportResult::Outcome::Imported;
    return result;
}

std::optional<QString> ListImporter::networkOfUnnamed(qint64 day, QString &message)
{
    // The early lists named no network: such a list continues the timeline of the network whose
    // lists stand nearest its date, when one alone does.
    SqliteStatement nearest(connectionOf(m_store),
                            "SELECT n.name, min(abs(l.date - ?1)) AS distance FROM list l "
                            "JOIN network n ON n.id = l.network WHERE n.name <> '' "
                            "GROUP BY l.network ORDER BY distance LIMIT 2");
    nearest.bind(1, day);
    if (nearest.step()) {
        const QString name = QString::fromUtf8(nearest.view(0));
        const qint64 distance = nearest.integer(1);
        if (!nearest.step() || nearest.integer(1) > distance)
            return name;
    }
    const QString given = m_networkOfUnnamed ? m_networkOfUnnamed() : QString();
    if (!given.trimmed().isEmpty())
        return given.trimmed();
    message = u"its header names no network, and no one network's lists in the store stand nearest its date "
              u"to tell which it belongs to"_s;
    return std::nullopt;
}

void ListImporter::keepText(qint64 network, qint64 list, qint64 date, const LineTable &lines)
{
    std::optional<ListTexts::HeldText> held;
    if (m_heldLines)
        held = ListTexts::HeldText{m_heldList, m_heldLines->content()};
    ListTexts::keep(m_store, network, list, date, lines.content(), held, m_copyInterval);
}

void ListImporter::holdText(qint64 list, std::shared_ptr<const LineTable> lines)
{
    m_heldList = list;
    m_heldLines = std::move(lines);
}
