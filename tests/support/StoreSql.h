#pragma once

// Writing into a history store's file behind the store's back, as damage or a fault would: through
// a connection of the test's own (the store's questions never write). Tests that use it link
// SQLite::SQLite3.

#include <QFile>
#include <QString>

#include <sqlite3.h>

// Runs `sql` on the store file at `path`; false when it could not be opened or the SQL failed.
inline bool executeOnStoreFile(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool done = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return done;
}

// Makes the store at `path` one as version 5 left it: no counts of its lists, and no texts but that
// of each network's newest list, `newest` (the same for every network), kept whole for a NODEDIFF
// in a table of its own.
inline bool markAsVersion5(const QString &path, const QByteArray &newest)
{
    const QByteArray sql = "CREATE TABLE kept_text(network INTEGER PRIMARY KEY REFERENCES network(id), "
                           "list INTEGER NOT NULL, text BLOB NOT NULL);"
                           "INSERT INTO kept_text SELECT network, id, x'"
        + qCompress(newest, 1).toHex()
        + "' FROM list WHERE date = (SELECT max(date) FROM list);"
          "DROP TABLE list_text; DROP TABLE list_counts; PRAGMA user_version = 5";
    return executeOnStoreFile(path, sql.constData());
}
