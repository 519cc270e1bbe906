/*
 * Checks that node tests kept by NodeTests::keepWhereStoreIs land in the history store and come
 * back from NodeTests::testsOf for one address, oldest first, without changing the records'
 * history. Every case starts in a renewed temporary folder. makeStore imports one week, and
 * makeStoreOfVersion3 then drops the test table and marks the store as version 3. The other cases
 * check three things: keeping into a version 3 store upgrades it but leaves compatible_version at
 * 2; keeping where no store exists makes nothing and answers an empty message; and one failed
 * insert leaves no test kept.
 */
#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/NodeTests.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The address must parse, since the optional is dereferenced unchecked. ms is milliseconds since
// the epoch, read as UTC.
NodeTests::KeptTest testOf(const char *address, qint64 ms, const QByteArray &result)
{
    return {*ListAddress::parse(address), QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), result};
}

QByteArrayList resultsOf(const std::vector<NodeTests::KeptTest> &tests)
{
    QByteArrayList results;
    // Each test becomes "ms result", e.g. "1000 {"a":1}", so one comparison shows both the times
    // and the order.
    for (const NodeTests::KeptTest &test : tests)
        results.append(QByteArray::number(test.testedAt.toMSecsSinceEpoch()) + ' ' + test.result);
    return results;
}

qint64 pragmaOf(const QString &path, QByteArrayView sql)
{
    // Opens a store of its own for questions, which closes on return.
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(path, HistoryStore::Purpose::Questions);
    SqliteStatement statement(connectionOf(*store), sql);
    // Answers -1 when the statement gives no row, a value no expected result equals.
    return statement.step() ? statement.integer(0) : -1;
}

} // namespace

// The tests of nodes kept in the history store beside their records: a table of their own, made by
// the upgrade to version 4, which the readers of version 3 read past.
class TestNodeTests : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void keptAndReadByAddress();
    void storeOfVersion3_data();
    void storeOfVersion3();
    void noStoreNoneMade();
    void failedKeepKeepsNothing();

private:
    void initTest() override
    {
        // A fresh folder per case, so no store is left over from the one before.
        QVERIFY(m_folder.renew());
        m_path = m_folder.filePath(u"history.sqlite"_s);
    }
    // A store with the first week of HistoryWeeks imported.
    void makeStore()
    {
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(m_path, HistoryStore::Purpose::Import);
        HistoryImport(*store).run({m_folder.write(u"NODELIST.005"_s, HistoryWeeks::week(0))});
    }
    // The store as version 3 left it: without the table of tests.
    void makeStoreOfVersion3()
    {
        makeStore();
        QVERIFY(executeOnStoreFile(m_path, "DROP TABLE test_result; PRAGMA user_version = 3"));
    }

    TemporaryFolder m_folder;
    QString m_path;
};

void TestNodeTests::keptAndReadByAddress()
{
    makeStore();
    // Two of the four share an address and the moment 2000, to show how ties are ordered. An empty
    // message means all were kept.
    QCOMPARE(NodeTests::keepWhereStoreIs(m_path,
                                         {testOf("1:100/1", 2000, "{\"b\":1}"), testOf("1:100/2", 1500, "{\"other\":1}"),
                                          testOf("1:100/1", 1000, "{\"a\":1}"), testOf("1:100/1", 2000, "{\"c\":1}")}),
             QString());
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(m_path, HistoryStore::Purpose::Questions);
    // Oldest first; of one moment, in the order kept.
    QCOMPARE(resultsOf(NodeTests::testsOf(*store, *ListAddress::parse("1:100/1"))),
             (QByteArrayList{"1000 {\"a\":1}", "2000 {\"b\":1}", "2000 {\"c\":1}"}));
    QCOMPARE(resultsOf(NodeTests::testsOf(*store, *ListAddress::parse("1:100/2"))),
             QByteArrayList{"1500 {\"other\":1}"});
    // An address with no tests answers an empty vector, not an error.
    QVERIFY(NodeTests::testsOf(*store, *ListAddress::parse("1:100/3")).empty());
    // The records' history is as it was.
    QCOMPARE(HistoryQueries::nodeHistory(*store, u"1:100/1"_s).size(), size_t(1));
}

void TestNodeTests::storeOfVersion3_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("read as it is") << false;
    QTest::newRow("upgraded to keep tests") << true;
}

void TestNodeTests::storeOfVersion3()
{
    QFETCH(bool, keep);
    makeStoreOfVersion3();
    // Only this row keeps a test, and keeping is what upgrades the store.
    if (keep)
        QCOMPARE(NodeTests::keepWhereStoreIs(m_path, {testOf("1:100/1", 1000, "{}")}), QString());
    {
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(m_path, HistoryStore::Purpose::Questions);
        QVERIFY(store->isOpen());
        QCOMPARE(NodeTests::testsOf(*store, *ListAddress::parse("1:100/1")).size(), size_t(keep ? 1 : 0));
    }
    // Without a keep, opening for questions leaves the store at version 3.
    QCOMPARE(pragmaOf(m_path, "PRAGMA user_version"), keep ? HistoryStore::SchemaVersion : 3);
    // What version 3 wrote still reads its own store: the version it must be, at least, stays 2.
    QCOMPARE(pragmaOf(m_path, "SELECT value FROM meta WHERE key = 'compatible_version'"), 2);
}

void TestNodeTests::noStoreNoneMade()
{
    // With no store file at the path, keeping answers no message and makes no file.
    QCOMPARE(NodeTests::keepWhereStoreIs(m_path, {testOf("1:100/1", 1000, "{}")}), QString());
    QCOMPARE(m_folder.entries(), QStringList());
}

void TestNodeTests::failedKeepKeepsNothing()
{
    makeStore();
    // The trigger aborts only the second insert, the one at 2000, so the test at 1000 must be
    // undone with it.
    QVERIFY(executeOnStoreFile(m_path,
                               "CREATE TRIGGER fault BEFORE INSERT ON test_result WHEN NEW.tested_at = 2000 "
                               "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    QCOMPARE(NodeTests::keepWhereStoreIs(m_path, {testOf("1:100/1", 1000, "{}"), testOf("1:100/1", 2000, "{}")}),
             u"The tests could not be kept in the history store %1: the disk is full."_s.arg(m_path));
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(m_path, HistoryStore::Purpose::Questions);
    QVERIFY(NodeTests::testsOf(*store, *ListAddress::parse("1:100/1")).empty());
}

VELMORA_TEST_GUILESS_MAIN(TestNodeTests)
#include "tst_nodetests.moc"
