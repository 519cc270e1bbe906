#include "history/FindIndex.h"

#include "common/TextCodec.h"
#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"

namespace FindIndex {

namespace {

// The id of the last text the FTS5 index took.
const QByteArray IndexedUpTo = "coalesce((SELECT value FROM meta WHERE key = 'find_indexed'), 0)";

// The three fields as the index keeps them: one text, the fields on lines of their own, so that a
// match across two fields is rare (and is matched again against the fields alone).
void appendIndexedText(QByteArray &text, QByteArrayView record)
{
    text.clear();
    for (const QByteArrayView field : searchedFields(record)) {
        if (!text.isEmpty())
            text += '\n';
        text += field;
    }
    text.replace('_', ' ');
}

bool hasIndex(HistoryStore &store)
{
    SqliteStatement table(connectionOf(store), "SELECT 1 FROM sqlite_schema WHERE name = 'find_index'");
    return table.step();
}

} // namespace

std::array<QByteArrayView, 3> searchedFields(QByteArrayView record)
{
    std::array<QByteArrayView, 3> fields;
    fields.fill(record.last(0));
    qsizetype start = 0;
    for (int field = 0; field < 5 && start <= record.size(); ++field) {
        qsizetype end = record.indexOf(',', start);
        if (end < 0)
            end = record.size();
        if (field >= 2)
            fields[size_t(field - 2)] = record.sliced(start, end - start);
        start = end + 1;
    }
    return fields;
}

void makeTables(HistoryStore &store)
{
    store.execute("CREATE TABLE find_text(id INTEGER PRIMARY KEY, address BLOB NOT NULL, text TEXT NOT NULL, "
                  "UNIQUE(address, text));"
                  "CREATE VIRTUAL TABLE find_index USING fts5(text, content='find_text', content_rowid='id', "
                  "tokenize='trigram', detail='none')");
}

void catchUp(HistoryStore &store)
{
    // Texts get ever higher ids, and those of a list undone are gone: the index takes every text
    // past the last it took.
    store.execute("INSERT INTO find_index(rowid, text) SELECT id, text FROM find_text WHERE id > " + IndexedUpTo
                  + ";"
                    "INSERT OR REPLACE INTO meta(key, value) "
                    "VALUES('find_indexed', (SELECT coalesce(max(id), 0) FROM find_text))");
}

void fill(HistoryStore &store)
{
    Writer writer(connectionOf(store));
    SqliteStatement versions(connectionOf(store), "SELECT address, record FROM version");
    while (versions.step())
        writer.add(versions.view(0), versions.view(1));
    catchUp(store);
}

struct Writer::Statements
{
    SqliteStatement insert;
};

Writer::Writer(sqlite3 *db)
    : m_statements(new Statements{{db, "INSERT OR IGNORE INTO find_text(address, text) VALUES(?1, ?2)"}})
{
}

Writer::~Writer() = default;

void Writer::add(QByteArrayView address, QByteArrayView record)
{
    appendIndexedText(m_text, record);
    m_statements->insert.bindBlob(1, address).bind(2, QByteArrayView(m_text)).run();
}

std::optional<std::vector<QByteArray>> addressesFor(HistoryStore &store, const QString &text)
{
    const QByteArray needle = text.toUtf8().replace('_', ' ');
    if (needle.size() < 3 || !TextCodec::isAscii(needle) || !hasIndex(store))
        return std::nullopt;
    // The trigrams answer LIKE, whatever the case of ASCII letters. A '%' in the text stands for
    // any text here: that finds more addresses, never fewer, and their versions are matched again.
    const QByteArray pattern = '%' + needle + '%';
    // The texts an import wrote after its last commit to the index (none, unless it wrote without
    // HistoryImport) are read as they stand.
    SqliteStatement found(connectionOf(store),
                          "SELECT t.address FROM find_index JOIN find_text t ON t.id = find_index.rowid "
                          "WHERE find_index.text LIKE ?1 "
                          "UNION SELECT address FROM find_text NOT INDEXED WHERE id > "
                              + IndexedUpTo + " AND text LIKE ?1 ORDER BY 1");
    found.bind(1, QByteArrayView(pattern));
    std::vector<QByteArray> addresses;
    while (found.step())
        addresses.push_back(found.bytes(0));
    return addresses;
}

} // namespace FindIndex
