#include "history/HistoryStore.h"

#include "history/FindIndex.h"
#include "history/ListTexts.h"
#include "history/NetworkTimelines.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"

#include "common/FileNameBytes.h"
#include "common/TextCodec.h"
#include "nodelist/lines/Address.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Set in every store: a file whose application id differs was not made by Velmora.
constexpr qint64 ApplicationId = 0x566D5248; // "VmRH"

// The tables of version 1. A new store is made with them and upgraded as an older store is, so that
// both end alike.
constexpr QByteArrayView Version1Tables = R"sql(
CREATE TABLE network(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE list(
    id INTEGER PRIMARY KEY,
    network INTEGER NOT NULL REFERENCES network(id),
    date INTEGER NOT NULL,
    day INTEGER NOT NULL,
    crc TEXT NOT NULL,
    records INTEGER NOT NULL,
    file TEXT NOT NULL,
    header BLOB NOT NULL,
    UNIQUE(network, date));
CREATE TABLE version(
    address BLOB NOT NULL,
    network INTEGER NOT NULL REFERENCES network(id),
    occurrence INTEGER NOT NULL,
    first_date INTEGER NOT NULL,
    last_date INTEGER,
    record TEXT NOT NULL,
    PRIMARY KEY(address, network, occurrence, first_date)) WITHOUT ROWID;
CREATE TABLE kept_text(network INTEGER PRIMARY KEY REFERENCES network(id), list INTEGER NOT NULL, text BLOB NOT NULL);
)sql";

// Version 2 records the compatible version, and files the lists of one network under one timeline
// whatever the case and blanks of the names their headers give.
void upgradeToVersion2(HistoryStore &store)
{
    store.execute("CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID");
    NetworkTimelines::mergeSameNetworks(store);
}

// An address key as version 2 wrote it: a text part's bytes as they stand, up to a 0x00. Nothing
// for bytes that are no such key.
std::optional<ListAddress> addressOfVersion2Key(QByteArrayView key)
{
    qsizetype at = 0;
    const auto part = [&key, &at]() -> std::optional<ListAddress::Part> {
        if (at < key.size() && key[at] == '\x01') {
            const qsizetype end = key.indexOf('\0', at + 1);
            if (end < 0)
                return std::nullopt;
            const ListAddress::Part text{0, key.sliced(at + 1, end - at - 1).toByteArray(), true};
            at = end + 1;
            return text;
        }
        if (at + 5 > key.size() || key[at] != '\0')
            return std::nullopt;
        const qint32 number = qint32(qFromBigEndian<quint32>(key.data() + at + 1) ^ 0x8000'0000U);
        at += 5;
        return ListAddress::Part::ofNumber(number);
    };
    ListAddress address;
    for (ListAddress::Part *each : {&address.zone, &address.net, &address.node}) {
        const std::optional<ListAddress::Part> read = part();
        if (!read)
            return std::nullopt;
        *each = *read;
    }
    if (at >= key.size())
        return std::nullopt;
    address.hasPoint = key[at++] == '\x01';
    if (address.hasPoint) {
        const std::optional<ListAddress::Part> point = part();
        if (!point)
            return std::nullopt;
        address.point = *point;
    }
    return at == key.size() ? std::optional<ListAddress>(address) : std::nullopt;
}

// Version 3 keys an address whatever bytes its texts hold (version 2 cut a text at a 0x00, so two
// addresses could share a key), and keeps a text part as its list reads it, in UTF-8, as it keeps
// the records: a part of version 2 that is no UTF-8 came from a list read as Windows-1252.
void upgradeToVersion3(HistoryStore &store)
{
    sqlite3 *db = connectionOf(store);
    std::vector<std::pair<QByteArray, QByteArray>> changed; // the old key and the new one
    SqliteStatement keys(db, "SELECT DISTINCT address FROM version");
    while (keys.step()) {
        const QByteArrayView old = keys.view(0);
        if (!old.contains('\x01'))
            continue; // numbers only: the same key
        std::optional<ListAddress> address = addressOfVersion2Key(old);
        if (!address)
            throw StoreError("a record's address is no address key", StoreError::Kind::Damage);
        for (ListAddress::Part *part : {&address->zone, &address->net, &address->node, &address->point}) {
            if (part->isText && !TextCodec::isValidUtf8(part->text))
                part->text = TextCodec::decode(part->text, TextCodec::Encoding::Windows1252).toUtf8();
        }
        QByteArray now = address->key();
        if (now != old)
            changed.emplace_back(old.toByteArray(), std::move(now));
    }
    SqliteStatement rekey(db, "UPDATE version SET address = ?2 WHERE address = ?1");
    for (const auto &[old, now] : changed) {
        rekey.bindBlob(1, old).bindBlob(2, now).run();
    }
}

// Version 4 keeps the tests of nodes over the network beside their records (NodeTests.h). A table
// of its own, which readers of versions 2 and 3 never ask for: they read a store of version 4 as
// they read their own.
void upgradeToVersion4(HistoryStore &store)
{
    store.execute("CREATE TABLE test_result(address BLOB NOT NULL, tested_at INTEGER NOT NULL, result TEXT NOT NULL)");
    store.execute("CREATE INDEX test_result_address ON test_result(address, tested_at)");
}

// Version 5 records the size and a hash of each list's text, so that a folder imported again is
// told from the store before its lists are split and keyed (lists imported before have none, and
// get them when they are found again the slow way), and indexes the texts a find looks in.
void upgradeToVersion5(HistoryStore &store)
{
    // A store marked older than the tables it has (a newer Velmora's, marked down) has them already.
    SqliteStatement columns(connectionOf(store), "SELECT count(*) FROM pragma_table_info('list') WHERE name = 'digest'");
    if (columns.step() && columns.integer(0) > 0)
        return;
    store.execute("ALTER TABLE list ADD COLUMN bytes INTEGER;"
                  "ALTER TABLE list ADD COLUMN digest INTEGER;"
                  "CREATE INDEX list_digest ON list(bytes, digest)");
    FindIndex::makeTables(store);
    FindIndex::fill(store);
}

// Version 6 keeps every list's text as it was imported, a copy a year and each list's changes of
// lines between (ListTexts.h); the newest lists' texts kept before become their copies.
void upgradeToVersion6(HistoryStore &store)
{
    ListTexts::makeTable(store);
}

// The step at k takes a store of version k + 1 to the next version.
using UpgradeStep = void (*)(HistoryStore &store);
constexpr UpgradeStep UpgradeSteps[] = {upgradeToVersion2, upgradeToVersion3, upgradeToVersion4, upgradeToVersion5,
                                        upgradeToVersion6};
static_assert(std::size(UpgradeSteps) == size_t(HistoryStore::SchemaVersion - 1));

qint64 pragmaValue(sqlite3 *db, QByteArrayView pragma)
{
    SqliteStatement statement(db, pragma);
    return statement.step() ? statement.integer(0) : 0;
}

// The compatible version a store records; its own version when it records none.
qint64 compatibleVersion(sqlite3 *db, qint64 version)
{
    SqliteStatement statement(db, "SELECT value FROM meta WHERE key = 'compatible_version'");
    return statement.step() ? statement.integer(0) : version;
}

} // namespace

// What stands at a store's path, looked at before SQLite opens it: SQLite would make a journal
// beside any file it is given, a device or a pipe too.
struct HistoryStore::StoreFile
{
    enum Kind { Missing, Regular, NotRegular };
    Kind kind = Missing;
    QString absolutePath;
    bool writable = false; // the file and its folder, by the reader
    bool hasLog = false;   // a write-ahead log stands beside it
};

HistoryStore::StoreFile HistoryStore::storeFileAt(const QString &path)
{
    StoreFile file;
    // Joined by hand: QDir takes a path that starts with ":" for one of Qt's resources.
    file.absolutePath = QDir::cleanPath(path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path);
    const QByteArray name = FileNameBytes::encode(file.absolutePath);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return file;
    file.kind = S_ISREG(status.st_mode) ? StoreFile::Regular : StoreFile::NotRegular;
    const QByteArray folder = FileNameBytes::encode(QFileInfo(file.absolutePath).absolutePath());
    file.writable = ::access(folder.constData(), W_OK) == 0 && ::access(name.constData(), W_OK) == 0;
    file.hasLog = ::access((name + "-wal").constData(), F_OK) == 0;
    return file;
}

// A URI that opens `name` as a file nobody changes, every byte of the name that a URI reads
// otherwise escaped.
QByteArray HistoryStore::immutableUri(const QByteArray &name)
{
    return "file:" + name.toPercentEncoding("/") + "?immutable=1";
}

HistoryStore::HistoryStore(const QString &path)
    : m_path(path)
{
}

HistoryStore::~HistoryStore()
{
    sqlite3_close_v2(m_db);
}

std::unique_ptr<HistoryStore> HistoryStore::open(const QString &path, Purpose purpose, int busyTimeoutMs)
{
    std::unique_ptr<HistoryStore> store(new HistoryStore(path));
    if (path.isEmpty()) {
        store->m_errorMessage = u"The path of the history store is empty."_s;
        return store;
    }
    const StoreFile file = storeFileAt(path);
    if (file.kind == StoreFile::Missing && purpose == Purpose::Questions) {
        store->m_errorMessage = u"There is no history store at %1; vmr history import makes one."_s.arg(path);
        return store;
    }
    if (file.kind == StoreFile::NotRegular) {
        store->m_errorMessage = u"%1 is no history store of Velmora: it is not a regular file."_s.arg(path);
        return store;
    }
    if (purpose == Purpose::Import && !QDir().mkpath(QFileInfo(file.absolutePath).absolutePath())) {
        store->m_errorMessage = u"The folder of the history store %1 cannot be made."_s.arg(path);
        return store;
    }
    const int result = store->connect(file, purpose);
    if (result != SQLITE_OK) {
        store->fail(
            u"The history store %1 cannot be opened: %2."_s
                .arg(path, QString::fromUtf8(store->m_db ? sqlite3_errmsg(store->m_db) : sqlite3_errstr(result))));
        return store;
    }
    sqlite3_busy_timeout(store->m_db, busyTimeoutMs);
    store->prepare(purpose);
    return store;
}

int HistoryStore::connect(const StoreFile &file, Purpose purpose)
{
    // One connection per thread: SQLite's own locks between threads are not needed. The path is
    // always handed over as a file's name, absolute, never as a URI: "file:x", ":memory:" and the
    // like name files like any other.
    const QByteArray name = FileNameBytes::encode(file.absolutePath);
    if (purpose == Purpose::Import)
        return sqlite3_open_v2(name.constData(), &m_db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Questions never make a store, and read one where the reader may write as an import would,
    // so that closing the last connection folds and removes the write-ahead log.
    if (file.writable)
        return sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Elsewhere they only read: from the write-ahead log beside it, else (the store closed cleanly,
    // and no log can be made in a folder the reader may not write) from the file as it stands,
    // which nobody can be changing, since a writer would need that same folder.
    if (file.hasLog)
        return sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    return sqlite3_open_v2(immutableUri(name).constData(), &m_db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
}

bool HistoryStore::prepare(Purpose purpose)
{
    try {
        // Read together, in one statement: another import may be making the store meanwhile, and
        // values read one by one could come from before and after its commit.
        SqliteStatement header(m_db,
                               "SELECT (SELECT application_id FROM pragma_application_id), "
                               "(SELECT user_version FROM pragma_user_version), "
                               "(SELECT count(*) FROM sqlite_schema)");
        header.step();
        const qint64 application = header.integer(0);
        const qint64 version = header.integer(1);
        const bool hasTables = header.integer(2) > 0;
        header.reset();
        if (application == 0 && version == 0 && !hasTables) {
            if (purpose == Purpose::Questions) {
                fail(u"The history store %1 is empty; vmr history import fills it."_s.arg(m_path));
                return false;
            }
            // Made in the writing transaction, which waits for another import making it too (and
            // then finds it made), and only then put in write-ahead mode, once, by the one that
            // made it: a change of mode does not wait for another connection.
            upgrade();
            useWriteAheadLog();
        } else if (application != ApplicationId) {
            fail(u"%1 is no history store of Velmora."_s.arg(m_path));
            return false;
        } else if (version < 1) {
            fail(u"The history store %1 is damaged: it records no schema version."_s.arg(m_path));
            return false;
        } else if (version > SchemaVersion && compatibleVersion(m_db, version) > SchemaVersion) {
            fail(u"The history store %1 was written by a newer Velmora; this one cannot read it."_s.arg(m_path));
            return false;
        } else if (version > SchemaVersion && purpose == Purpose::Import) {
            fail(u"The history store %1 was written by a newer Velmora; this one reads it but cannot import into it."_s
                     .arg(m_path));
            return false;
        } else if (version < SchemaVersion && purpose == Purpose::Import && !upgradeForImport()) {
            return false;
        }
        // Questions read an older store as it is: the tables they read are those of version 1.
        tune(purpose);
        return true;
    } catch (const StoreError &error) {
        const QString reason = QString::fromUtf8(error.what());
        if (error.isBusy())
            fail(u"The history store %1 is busy: another import is writing it."_s.arg(m_path));
        else if (error.isDamage())
            fail(u"The history store %1 is damaged or no history store: %2."_s.arg(m_path, reason));
        else
            fail(u"The history store %1 cannot be read: %2."_s.arg(m_path, reason));
        return false;
    }
}

void HistoryStore::upgrade()
{
    StoreTransaction transaction(*this);
    qint64 version = pragmaValue(m_db, "PRAGMA user_version");
    // A new store.
    if (version == 0) {
        execute(Version1Tables);
        execute("PRAGMA application_id=" + QByteArray::number(ApplicationId));
        version = 1;
    }
    if (version >= SchemaVersion)
        return;
    for (; version < SchemaVersion; ++version)
        UpgradeSteps[version - 1](*this);
    execute("PRAGMA user_version=" + QByteArray::number(SchemaVersion));
    execute("INSERT OR REPLACE INTO meta(key, value) VALUES('compatible_version', "
            + QByteArray::number(CompatibleVersion) + ")");
    transaction.commit();
}

bool HistoryStore::upgradeForImport()
{
    try {
        upgrade();
        return true;
    } catch (const StoreError &error) {
        if (error.isBusy())
            throw;
        fail(u"The history store %1 could not be upgraded for this Velmora, and is left as it was: %2."_s
                 .arg(m_path, QString::fromUtf8(error.what())));
        return false;
    }
}

void HistoryStore::useWriteAheadLog()
{
    if (pragmaValue(m_db, "SELECT journal_mode = 'wal' FROM pragma_journal_mode") != 0)
        return;
    try {
        execute("PRAGMA journal_mode=WAL");
    } catch (const StoreError &error) {
        // Another import that found the store new too is changing it now.
        if (!error.isBusy())
            throw;
    }
}

void HistoryStore::tune(Purpose purpose)
{
    // A kill leaves whole transactions either way; NORMAL spares a sync at every commit in WAL.
    execute("PRAGMA synchronous=NORMAL");
    // Pages are read, not mapped: a question reads them from the system's cache faster than it
    // faults them in and unmaps them (find and at of a 520-week store, whole processes), and an
    // import's memory stays the same whatever the store's size.
    if (purpose == Purpose::Questions)
        return;
    // An import reads little beyond the pages it changes, and commits them in batches: a cache of
    // 16 MiB holds a batch's pages. A checkpoint waits for the disk; one every 32 MiB of changes,
    // not every 4 MiB, spares most of those waits.
    execute("PRAGMA cache_size=-16384");
    execute("PRAGMA wal_autocheckpoint=8192");
}

void HistoryStore::fail(const QString &message)
{
    m_errorMessage = message;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void HistoryStore::execute(QByteArrayView sql)
{
    const QByteArray text = sql.toByteArray();
    checkResult(m_db, sqlite3_exec(m_db, text.constData(), nullptr, nullptr, nullptr));
}

QString HistoryStore::defaultPath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::home().filePath(u".local/share"_s);
    return QDir(data).filePath(u"Velmora/history.sqlite"_s);
}

bool HistoryStore::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

StoreTransaction::StoreTransaction(HistoryStore &store)
    : m_store(store)
    , m_nested(store.inTransaction())
{
    m_store.execute(m_nested ? "SAVEPOINT work" : "BEGIN IMMEDIATE");
}

StoreTransaction::~StoreTransaction()
{
    if (!m_open)
        return;
    try {
        m_store.execute(m_nested ? "ROLLBACK TO work; RELEASE work" : "ROLLBACK");
    } catch (const StoreError &) {
        // The transaction ends with the connection either way.
    }
}

void StoreTransaction::commit()
{
    m_store.execute(m_nested ? "RELEASE work" : "COMMIT");
    m_open = false;
}
