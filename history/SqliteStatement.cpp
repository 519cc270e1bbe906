/*
 * Wraps SQLite's prepared statements and turns each failing result code into a StoreError.
 * checkResult and step both go through errorOf, which picks the primary code, takes SQLite's
 * message and, for a failed read, write or open, adds the system's reason, then sorts the failure
 * into busy, damage, system or other. A statement is prepared once, bound, stepped and reset for
 * its next use; the column readers read the current row.
 */
#include "history/SqliteStatement.h"

#include <QString>

#include <cerrno>

#include <sqlite3.h>

namespace {

// Result codes may be extended: SQLITE_IOERR_WRITE is 10 | 3 << 8 = 778, and 778 & 0xFF gives 10,
// SQLITE_IOERR. That is from the system, so the message gains the system's reason ("No space left
// on device") and the kind is System.
StoreError errorOf(sqlite3 *db, int result)
{
    // Taken first, before any other call: SQLite does not always record the system's error of a
    // failed write (a file-size limit's EFBIG), and errno then still holds it.
    const int lastErrno = errno;
    // A step may answer SQLITE_ERROR for what the connection records more closely.
    const int primary = db && (result & 0xFF) == SQLITE_ERROR ? sqlite3_errcode(db) & 0xFF : result & 0xFF;
    // Without a connection the message is only SQLite's text for the code itself.
    QByteArray message = db ? QByteArray(sqlite3_errmsg(db)) : QByteArray(sqlite3_errstr(result));
    // SQLite's words for a failed read or write ("disk I/O error") leave out why; the system says
    // it ("File too large", "No space left on device").
    const int recorded = db ? sqlite3_system_errno(db) : 0;
    // The errno the connection recorded wins; the one read on entry is used only when it recorded
    // none.
    const int systemError = recorded != 0 ? recorded : lastErrno;
    const bool fromTheSystem = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN;
    if (fromTheSystem && systemError != 0)
        message += ": " + qt_error_string(systemError).toUtf8();
    // A read-only file, a lack of memory, a refused permission or missing large-file support count
    // as failures of the system too, though only the three codes above get the system's reason
    // added.
    const bool ofTheSystem = fromTheSystem || primary == SQLITE_READONLY || primary == SQLITE_NOMEM
        || primary == SQLITE_PERM || primary == SQLITE_AUTH || primary == SQLITE_NOLFS;
    // Busy and locked are checked first, so a busy store never counts as damaged or as a failure
    // of the system.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return StoreError(message, StoreError::Kind::Busy);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return StoreError(message, StoreError::Kind::Damage);
    return StoreError(message, ofTheSystem ? StoreError::Kind::System : StoreError::Kind::Other);
}

} // namespace

// SQLITE_ROW and SQLITE_DONE pass as well, since stepping answers them on success.
void checkResult(sqlite3 *db, int result)
{
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
        throw errorOf(db, result);
}

SqliteStatement::SqliteStatement(sqlite3 *db, QByteArrayView sql)
    : m_db(db)
{
    // Only the first statement in `sql` is prepared; the null tail pointer means any text after it
    // is never read.
    checkResult(db, sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_statement, nullptr));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

SqliteStatement &SqliteStatement::bind(int index, qint64 value)
{
    checkResult(m_db, sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, QByteArrayView text)
{
    checkResult(m_db,
                sqlite3_bind_text(m_statement, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC));
    return *this;
}

SqliteStatement &SqliteStatement::bindBlob(int index, QByteArrayView bytes)
{
    checkResult(m_db,
                sqlite3_bind_blob(m_statement, index, bytes.data() ? bytes.data() : "", int(bytes.size()),
                                  SQLITE_STATIC));
    return *this;
}

SqliteStatement &SqliteStatement::bindNull(int index)
{
    checkResult(m_db, sqlite3_bind_null(m_statement, index));
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, std::optional<qint64> value)
{
    // value_or(0) is reached only when a value is there, so 0 is never bound in its stead.
    return value.has_value() ? bind(index, value.value_or(0)) : bindNull(index);
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        // The error is built before the reset, which may change what the connection records, and
        // the reset leaves the statement ready for a later run.
        const StoreError error = errorOf(m_db, result);
        sqlite3_reset(m_statement);
        throw error;
    }
    return result == SQLITE_ROW;
}

void SqliteStatement::run()
{
    // The row answer is dropped: a statement that answers rows stops after its first.
    step();
    reset();
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // Every binding goes back to NULL, so a parameter left unbound on the next run is NULL and not
    // the last value.
    sqlite3_clear_bindings(m_statement);
}

qint64 SqliteStatement::integer(int column) const
{
    // A NULL column reads as 0 here; optionalInteger tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}

std::optional<qint64> SqliteStatement::optionalInteger(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    return integer(column);
}

QByteArray SqliteStatement::bytes(int column) const
{
    return view(column).toByteArray();
}

QByteArrayView SqliteStatement::view(int column) const
{
    // The blob is fetched before its size, as SQLite asks; a TEXT column comes back as its bytes
    // unchanged, and an empty or NULL value as a null pointer with size 0.
    const void *data = sqlite3_column_blob(m_statement, column);
    return {static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column)};
}
