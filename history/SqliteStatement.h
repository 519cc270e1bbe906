#pragma once

#include "history/StoreError.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// Throws StoreError for a result code of `db` that is no success.
void checkResult(sqlite3 *db, int result);

// A prepared statement of one connection. Values bound stay owned by the caller until the
// statement is reset or stepped again; the columns read answer copies. Every failure throws
// StoreError.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, QByteArrayView sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters count from 1, as in SQLite.
    SqliteStatement &bind(int index, qint64 value);
    SqliteStatement &bind(int index, QByteArrayView text); // as TEXT, not copied
    SqliteStatement &bindBlob(int index, QByteArrayView bytes);
    SqliteStatement &bindNull(int index);
    SqliteStatement &bind(int index, std::optional<qint64> value); // NULL for nothing

    // Runs the statement to its next row: true when there is one, false when it is done.
    bool step();
    // Runs a statement that answers no row, then resets it for its next use.
    void run();
    // Makes the statement ready to run again, its bindings cleared.
    void reset();

    qint64 integer(int column) const;
    std::optional<qint64> optionalInteger(int column) const; // nothing for NULL
    QByteArray bytes(int column) const;                      // TEXT or BLOB
    QByteArrayView view(int column) const;                   // valid until the next step

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};
