/*
 * Reads and keeps the tests of nodes in the store's table test_result. testsOf first asks whether
 * that table exists, then reads the rows of one address's key in time order. keep writes every
 * test in one StoreTransaction that is committed only after each insert has run, so a throw leaves
 * it uncommitted. keepWhereStoreIs opens the store at a path for an import and turns a busy store,
 * any other StoreError or a lack of memory into a sentence that names the path.
 */
#include "history/NodeTests.h"

#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"

#include <QFileInfo>

#include <new>

using namespace Qt::StringLiterals;

namespace NodeTests {

namespace {

// True when sqlite_schema lists a table named test_result: step answers a row only then.
bool holdsTests(HistoryStore &store)
{
    SqliteStatement table(connectionOf(store),
                          "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'test_result'");
    return table.step();
}

} // namespace

std::vector<KeptTest> testsOf(HistoryStore &store, const ListAddress &address)
{
    // Questions read an older store as it is: one of a version before 4 has no tests.
    if (!holdsTests(store))
        return {};
    // Held in a local because bindBlob does not copy it and the bytes must last through every
    // step.
    const QByteArray key = address.key();
    SqliteStatement rows(connectionOf(store),
                         "SELECT tested_at, result FROM test_result WHERE address = ?1 ORDER BY tested_at, rowid");
    rows.bindBlob(1, key);
    std::vector<KeptTest> tests;
    while (rows.step())
        tests.push_back({address, QDateTime::fromMSecsSinceEpoch(rows.integer(0), Qt::UTC), rows.bytes(1)});
    return tests;
}

void keep(HistoryStore &store, const std::vector<KeptTest> &tests)
{
    StoreTransaction transaction(store);
    SqliteStatement insert(connectionOf(store),
                           "INSERT INTO test_result(address, tested_at, result) VALUES(?1, ?2, ?3)");
    for (const KeptTest &test : tests) {
        // As in testsOf, the key must outlive run, since the binding points into it.
        const QByteArray key = test.address.key();
        insert.bindBlob(1, key).bind(2, test.testedAt.toMSecsSinceEpoch()).bind(3, QByteArrayView(test.result)).run();
    }
    transaction.commit();
}

QString keepWhereStoreIs(const QString &path, const std::vector<KeptTest> &tests)
{
    // With nothing to keep, or no file at the path, no store is opened and none is made: the
    // answer is an empty text.
    if (tests.empty() || !QFileInfo::exists(path))
        return {};
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(path, HistoryStore::Purpose::Import);
    if (!store->isOpen())
        return store->errorMessage();
    try {
        keep(*store, tests);
        return {};
    } catch (const StoreError &error) {
        // A busy store gets its own sentence; every other StoreError carries SQLite's message.
        if (error.isBusy())
            return u"The history store %1 is busy: another import is writing it."_s.arg(path);
        return u"The tests could not be kept in the history store %1: %2."_s.arg(path, QString::fromUtf8(error.what()));
    } catch (const std::bad_alloc &) {
        return u"There is not enough memory to keep the tests in the history store %1."_s.arg(path);
    }
}

} // namespace NodeTests
