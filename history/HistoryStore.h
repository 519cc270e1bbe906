#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

struct sqlite3;

// A connection to a history store: one SQLite file that keeps every list imported, each record
// version once with the first and the last list it stands in.
//
// A connection belongs to the thread that uses it: open one for each thread (the viewer opens its
// own in the worker that runs a question or an import). Readers keep reading while an import
// writes; a second writer waits up to the busy timeout for the first, then fails as busy.
//
// The schema, version SchemaVersion:
//
//     network(id, name)                 one timeline per network: names equal but for case and
//                                       blanks (NetworkName::same) are one network, kept under the
//                                       name it was first imported under
//     list(id, network, date, day, crc, records, file, header, bytes, digest)
//                                       every list imported: its date as a Julian day, its day
//                                       number, "verified", "mismatch" or "none", how many
//                                       records, the file it came from (an archive's member after
//                                       " › "), its first line, and the size and 64-bit hash of its
//                                       whole text (NULL for lists imported before version 5), by
//                                       which an import tells a list it holds before reading it
//     version(address, network, occurrence, first_date, last_date, record)
//                                       a record as it stood unchanged in consecutive lists of its
//                                       network, filed by address (an AddressKey, so that the
//                                       table reads in address order); `occurrence` counts the
//                                       records at the same address before it in the list (they
//                                       pair with the same occurrence, as compareLists pairs them);
//                                       `last_date` NULL while the version stands in the network's
//                                       newest list; the record without its trailing blanks
//     list_text(list, base, text)       the text of each list as it was imported, byte for byte: a
//                                       copy a year, the changes of its lines from the list before
//                                       it between (ListTexts.h); the base of a NODEDIFF imported
//                                       later, and what `history at` answers from
//     test_result(address, tested_at, result)
//                                       a test of a node over the network (NodeTests.h): its address
//                                       key, when (milliseconds since 1970, UTC) and what it gave,
//                                       a JSON object as the test wrote it
//     meta(key, value)                  the row `compatible_version`
//     find_text, find_index             the texts `history find` looks in (FindIndex.h)
//
// A store records the schema version that wrote it in SQLite's user_version, and in the meta row
// `compatible_version` the oldest version whose code still reads it. Opened, a store of an older
// version is upgraded for an import, in one transaction (left as it was when the upgrade fails),
// and read as it is for questions: version 1 lacks only the meta table, and may keep one network
// under names that differ in case or blanks as several timelines, which the upgrade merges; a
// store before version 4 holds no tests, and one before version 5 neither the sizes and hashes of
// its lists nor the find index (a find then reads its versions); one before version 6 keeps the
// text of each network's newest list alone, in a table kept_text that the upgrade turns into those
// lists' copies (the other lists have no text until their files are imported again, and `history
// at` reads their versions). Keeping tests (NodeTests)
// upgrades a store as an import does. A store of a newer version is read for questions when its
// compatible version is this one's or older, and never imported into, since this code would not
// keep what the newer one adds.
class HistoryStore
{
public:
    static constexpr int SchemaVersion = 6;
    // The oldest version whose code reads a store this code writes: version 1 refuses every
    // version but its own; version 2 reads every key of version 3 but those whose texts hold a byte
    // 0x00, 0x01 or one of another code page, which no real list has; versions 2 and 3 never read
    // the tests that version 4 adds, nor does any before 5 read its lists' hashes or find index, nor
    // any before 6 the lists' texts (their questions read the versions, which stay).
    static constexpr int CompatibleVersion = 2;
    // How long a connection waits for another that writes, by default.
    static constexpr int DefaultBusyTimeoutMs = 10'000;

    enum class Purpose {
        Questions, // the store must exist; nothing is created
        Import,    // the store, and its folder, are made when they are missing
    };

    // Opens the store at `path`, a file's path (never a URI; relative to the current folder),
    // upgrading a store of an older version for an import; questions never make or change a
    // store, and read one the user may only read (file, folder or medium) as it stands. Check isOpen(); when it is not, errorMessage()
    // says why in a sentence that names the path: an empty path, no store there (for questions),
    // a file that is no history store (a device, a pipe, a folder, another file) or is damaged, a
    // store written by a newer Velmora (that this one cannot read, or for an import), one that
    // cannot be made, opened or upgraded (busy, a full disk: it is then as it was).
    static std::unique_ptr<HistoryStore> open(const QString &path, Purpose purpose,
                                              int busyTimeoutMs = DefaultBusyTimeoutMs);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    const QString &errorMessage() const { return m_errorMessage; }
    const QString &path() const { return m_path; }

    // Runs SQL that answers no rows; throws StoreError.
    void execute(QByteArrayView sql);
    // Whether a transaction is open on the connection.
    bool inTransaction() const;

    // The default place of the store: $XDG_DATA_HOME/Velmora/history.sqlite, or
    // ~/.local/share/Velmora/history.sqlite when XDG_DATA_HOME is unset or empty.
    static QString defaultPath();

private:
    friend sqlite3 *connectionOf(const HistoryStore &store);
    struct StoreFile;

    static StoreFile storeFileAt(const QString &path);
    static QByteArray immutableUri(const QByteArray &name);
    // Opens the connection to the file; SQLite's result code.
    int connect(const StoreFile &file, Purpose purpose);

    explicit HistoryStore(const QString &path);
    // Reads, makes or upgrades the schema; false with m_errorMessage set when the store cannot be
    // used.
    bool prepare(Purpose purpose);
    // Makes a new store's schema, or upgrades an older store's, in one transaction. The version is
    // read again inside it, since another import may have upgraded the store meanwhile. Throws
    // StoreError; the store is then as it was.
    void upgrade();
    // Upgrades an older store for an import; false with m_errorMessage set when that failed.
    bool upgradeForImport();
    // Sets how the connection reads and writes.
    void tune(Purpose purpose);
    // Puts the store in write-ahead mode, so that questions read on while an import writes.
    void useWriteAheadLog();
    void fail(const QString &message);

    QString m_path;
    sqlite3 *m_db = nullptr;
    QString m_errorMessage;
};

// Runs the work of one transaction: BEGIN IMMEDIATE (waiting for another writer up to the busy
// timeout), COMMIT when the work returns, ROLLBACK when it throws (the exception then goes on).
// Inside a transaction already open (an import's batch of lists) it is a savepoint of it: the work
// is undone alone when it throws, and goes in with the batch.
class StoreTransaction
{
public:
    explicit StoreTransaction(HistoryStore &store);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;

    void commit();

private:
    HistoryStore &m_store;
    bool m_nested = false;
    bool m_open = true;
};
