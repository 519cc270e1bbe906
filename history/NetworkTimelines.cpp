#include "history/NetworkTimelines.h"

#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/NetworkName.h"

#include <sqlite3.h>

qint64 NetworkTimelines::idOf(HistoryStore &store, const QString &name)
{
    sqlite3 *db = connectionOf(store);
    SqliteStatement networks(db, "SELECT id, name FROM network");
    while (networks.step()) {
        if (NetworkName::same(QString::fromUtf8(networks.view(1)), name))
            return networks.integer(0);
    }
    const QByteArray utf8 = name.toUtf8();
    SqliteStatement add(db, "INSERT INTO network(name) VALUES(?1)");
    add.bind(1, QByteArrayView(utf8)).run();
    return sqlite3_last_insert_rowid(db);
}
