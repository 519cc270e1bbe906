#include "history/ListTexts.h"

#include "history/HistoryStore.h"
#include "history/LineChanges.h"
#include "history/ListImporter.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/LineTable.h"

#include <sqlite3.h>
#include <zstd.h>

#include <unordered_set>
#include <vector>

namespace ListTexts {

namespace {

// A copy is made once a run, so it may take more time for less room; the changes of every list
// are made in the import's pass and must cost little.
constexpr int CopyLevel = 9;
constexpr int ChangesLevel = 3;

StoreError damage(const QByteArray &what)
{
    return StoreError(what, StoreError::Kind::Damage);
}

QByteArray compressed(QByteArrayView bytes, int level)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compress(out.data(), size_t(out.size()), bytes.data(), size_t(bytes.size()), level);
    if (ZSTD_isError(size))
        throw StoreError(QByteArray("a text could not be compressed: ") + ZSTD_getErrorName(size),
                         StoreError::Kind::Other);
    out.truncate(qsizetype(size));
    return out;
}

QByteArray decompressed(QByteArrayView bytes, qint64 list)
{
    const unsigned long long size = ZSTD_getFrameContentSize(bytes.data(), size_t(bytes.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size >= LargestNodelistFile)
        throw damage("the text kept of list " + QByteArray::number(list) + " is no compressed text");
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const size_t made = ZSTD_decompress(out.data(), size_t(out.size()), bytes.data(), size_t(bytes.size()));
    if (ZSTD_isError(made) || made != size)
        throw damage("the text kept of list " + QByteArray::number(list) + " does not decompress");
    return out;
}

struct ListAt
{
    qint64 id = 0;
    qint64 date = 0;
};

// The list of `network` next before or after `date`.
std::optional<ListAt> neighbour(sqlite3 *db, qint64 network, qint64 date, bool before)
{
    SqliteStatement statement(db,
                              before ? "SELECT id, date FROM list WHERE network = ?1 AND date < ?2 "
                                       "ORDER BY date DESC LIMIT 1"
                                     : "SELECT id, date FROM list WHERE network = ?1 AND date > ?2 "
                                       "ORDER BY date LIMIT 1");
    statement.bind(1, network).bind(2, date);
    if (!statement.step())
        return std::nullopt;
    return ListAt{statement.integer(0), statement.integer(1)};
}

// Whether the text of `list` is a copy; nothing when none is kept.
std::optional<bool> isCopy(sqlite3 *db, qint64 list)
{
    SqliteStatement statement(db, "SELECT base IS NULL FROM list_text WHERE list = ?1");
    if (!statement.bind(1, list).step())
        return std::nullopt;
    return statement.integer(0) != 0;
}

// The run a list stands in: the size of its copy, and how many lists after the copy it keeps as
// changes and their size.
struct Run
{
    qint64 copyBytes = 0;
    qint64 changedLists = 0;
    qint64 changeBytes = 0;

    // Whether the run would still be one with `lists` more lists kept as `bytes` of changes.
    bool takes(qint64 lists, qint64 bytes, int copyInterval) const
    {
        return 1 + changedLists + lists <= copyInterval && changeBytes + bytes <= copyBytes;
    }
};

Run runAround(sqlite3 *db, qint64 network, qint64 date)
{
    SqliteStatement copy(db,
                         "SELECT l.date, length(t.text) FROM list l JOIN list_text t ON t.list = l.id "
                         "WHERE l.network = ?1 AND l.date <= ?2 AND t.base IS NULL ORDER BY l.date DESC LIMIT 1");
    if (!copy.bind(1, network).bind(2, date).step())
        return {};
    const qint64 copyDate = copy.integer(0);
    Run run{copy.integer(1), 0, 0};
    // Every list after the copy up to the next copy is kept as changes: a list without a text
    // ends a run, and the list after it is a copy.
    SqliteStatement changes(db,
                            "SELECT count(*), total(length(t.text)) FROM list l JOIN list_text t ON t.list = l.id "
                            "WHERE l.network = ?1 AND l.date > ?2 AND t.base IS NOT NULL AND l.date < "
                            "coalesce((SELECT min(m.date) FROM list m JOIN list_text u ON u.list = m.id "
                            "WHERE m.network = ?1 AND m.date > ?2 AND u.base IS NULL), 9223372036854775807)");
    if (changes.bind(1, network).bind(2, copyDate).step()) {
        run.changedLists = changes.integer(0);
        run.changeBytes = changes.integer(1);
    }
    return run;
}

void write(sqlite3 *db, qint64 list, std::optional<qint64> base, QByteArrayView text)
{
    SqliteStatement statement(db, "INSERT OR REPLACE INTO list_text(list, base, text) VALUES(?1, ?2, ?3)");
    statement.bind(1, list).bind(2, base).bindBlob(3, text).run();
}

void writeCopy(sqlite3 *db, qint64 list, QByteArrayView text)
{
    write(db, list, std::nullopt, compressed(text, CopyLevel));
}

// Earlier versions kept the whole text of each network's newest list, compressed by qCompress, for
// a NODEDIFF imported later: each becomes its list's copy, when it is that list's text.
void keepTextsOfEarlierVersions(HistoryStore &store)
{
    sqlite3 *db = connectionOf(store);
    if (!SqliteStatement(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kept_text'").step())
        return;
    struct Kept
    {
        qint64 list;
        QByteArray text;
        std::optional<qint64> bytes;
        std::optional<qint64> digest;
    };
    std::vector<Kept> kept;
    {
        SqliteStatement rows(db,
                             "SELECT k.list, k.text, l.bytes, l.digest FROM kept_text k JOIN list l ON l.id = k.list");
        while (rows.step())
            kept.push_back(
                {rows.integer(0), qUncompress(rows.bytes(1)), rows.optionalInteger(2), rows.optionalInteger(3)});
    }
    SqliteStatement record(db, "UPDATE list SET bytes = ?2, digest = ?3 WHERE id = ?1 AND bytes IS NULL");
    for (const Kept &each : kept) {
        const ListDigest digest = ListDigest::of(each.text);
        const bool isTheList = each.bytes ? *each.bytes == digest.size && each.digest == digest.crc
                                          : !each.text.isEmpty();
        if (!isTheList)
            continue;
        writeCopy(db, each.list, each.text);
        record.bind(1, each.list).bind(2, digest.size).bind(3, digest.crc).run();
    }
    store.execute("DROP TABLE kept_text");
}

// Whether the store keeps texts: questions read a store of an earlier version as it is.
bool keepsTexts(sqlite3 *db)
{
    return SqliteStatement(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'list_text'").step();
}

} // namespace

void makeTable(HistoryStore &store)
{
    store.execute("CREATE TABLE IF NOT EXISTS list_text(list INTEGER PRIMARY KEY REFERENCES list(id), "
                  "base INTEGER REFERENCES list(id), text BLOB NOT NULL)");
    keepTextsOfEarlierVersions(store);
}

bool isKept(HistoryStore &store, qint64 list)
{
    return keepsTexts(connectionOf(store)) && isCopy(connectionOf(store), list).has_value();
}

std::optional<QByteArray> textOf(HistoryStore &store, qint64 list)
{
    sqlite3 *db = connectionOf(store);
    if (!keepsTexts(db))
        return std::nullopt;
    // The run back to its copy, newest first.
    std::vector<QByteArray> run;
    std::unordered_set<qint64> listsOfTheRun{list};
    SqliteStatement kept(db, "SELECT base, text FROM list_text WHERE list = ?1");
    for (qint64 id = list;;) {
        if (!kept.bind(1, id).step()) {
            if (run.empty())
                return std::nullopt;
            throw damage("the text of list " + QByteArray::number(list) + " starts from list " + QByteArray::number(id)
                         + ", whose text is missing");
        }
        run.push_back(kept.bytes(1));
        const std::optional<qint64> base = kept.optionalInteger(0);
        kept.reset();
        if (!base)
            break;
        // A damaged store's bases may go round in a circle.
        if (!listsOfTheRun.insert(*base).second)
            throw damage("the text of list " + QByteArray::number(list) + " starts from itself");
        id = *base;
    }
    QByteArray text = decompressed(run.back(), list);
    if (run.size() > 1) {
        LineChanges::Text made(std::move(text));
        for (auto changes = run.rbegin() + 1; changes != run.rend(); ++changes) {
            if (!made.apply(decompressed(*changes, list)))
                throw damage("the changes kept of a list before list " + QByteArray::number(list)
                             + " do not fit the list before them");
        }
        text = made.joined();
    }
    SqliteStatement listed(db, "SELECT bytes, digest FROM list WHERE id = ?1");
    if (listed.bind(1, list).step() && listed.optionalInteger(0)) {
        const ListDigest digest = ListDigest::of(text);
        if (listed.integer(0) != digest.size || listed.integer(1) != digest.crc)
            throw damage("the text kept of list " + QByteArray::number(list) + " is not the text imported");
    }
    return text;
}

void keep(HistoryStore &store, qint64 network, qint64 list, qint64 date, QByteArrayView text,
          const std::optional<HeldText> &held, int copyInterval)
{
    sqlite3 *db = connectionOf(store);
    const std::optional<ListAt> before = neighbour(db, network, date, true);
    const std::optional<ListAt> after = neighbour(db, network, date, false);
    // Read before anything changes: its run goes through the list before this one.
    const std::optional<bool> afterIsCopy = after ? isCopy(db, after->id) : std::nullopt;
    const std::optional<QByteArray> afterText = afterIsCopy ? textOf(store, after->id) : std::nullopt;

    bool keptAsChanges = false;
    if (before) {
        const bool isHeld = held && held->list == before->id;
        const std::optional<QByteArray> read = isHeld ? std::nullopt : textOf(store, before->id);
        if (isHeld || read) {
            const QByteArray changes = compressed(LineChanges::between(isHeld ? held->text : *read, text), ChangesLevel);
            if (runAround(db, network, before->date).takes(1, changes.size(), copyInterval)) {
                write(db, list, before->id, changes);
                keptAsChanges = true;
            }
        }
    }
    if (!keptAsChanges)
        writeCopy(db, list, text);
    if (!afterText)
        return;
    const QByteArray changes = compressed(LineChanges::between(text, *afterText), ChangesLevel);
    if (!*afterIsCopy) {
        write(db, after->id, list, changes);
        return;
    }
    // A copy after this list's run goes into it when the two runs fit in one.
    const Run theirs = runAround(db, network, after->date);
    if (runAround(db, network, date).takes(1 + theirs.changedLists, changes.size() + theirs.changeBytes, copyInterval))
        write(db, after->id, list, changes);
}

} // namespace ListTexts
