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
