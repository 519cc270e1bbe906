#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/compare/ListComparison.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/Version1Store.h"

#include <QFileInfo>
#include <QHash>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace Qt::StringLiterals;
using namespace HistoryWeeks;

namespace {

// The schema version the store's file records: SQLite's user_version, at byte 60 of its header.
// Read once every connection to it is closed, which writes back what the log held.
qint64 recordedVersion(const QString &path)
{
    const QByteArray header = readFile(path).left(64);
    return header.size() == 64 ? qFromBigEndian<qint32>(header.constData() + 60) : -1;
}

QStringList rowsOf(HistoryStore &store, QByteArrayView sql)
{
    SqliteStatement rows(connectionOf(store), sql);
    QStringList shown;
    while (rows.step())
        shown.append(QString::fromUtf8(rows.view(0)));
    return shown;
}

// Every row of every table, the schema and the version, sorted.
QStringList contentsOf(HistoryStore &store)
{
    QStringList shown = rowsOf(store, "SELECT 'user_version ' || user_version FROM pragma_user_version");
    shown += rowsOf(store, "SELECT 'schema ' || type || ' ' || name || ' ' || sql FROM sqlite_schema");
    shown += rowsOf(store, "SELECT 'network ' || id || ' ' || quote(name) FROM network");
    shown += rowsOf(store,
                    "SELECT 'list ' || id || ' ' || network || ' ' || date || ' ' || day || ' ' || crc || ' ' "
                    "|| records || ' ' || quote(file) || ' ' || quote(header) FROM list");
    shown += rowsOf(store,
                    "SELECT 'version ' || quote(address) || ' ' || network || ' ' || occurrence || ' ' || "
                    "first_date || ' ' || quote(last_date) || ' ' || quote(record) FROM version");
    shown += rowsOf(store, "SELECT 'kept_text ' || network || ' ' || list || ' ' || quote(text) FROM kept_text");
    shown.sort();
    return shown;
}

// Everything the store answers about the lists of HistoryWeeks: its networks, its lists (with
// their files' names), the records at each week's date, every version of each address, and the
// lists whose text it keeps.
QStringList answersOf(HistoryStore &store)
{
    QStringList shown = rowsOf(store, "SELECT 'network ' || name FROM network ORDER BY name");
    for (const HistoryQueries::ImportedList &list : HistoryQueries::importedLists(store)) {
        shown.append(u"list %1 %2 %3 %4"_s.arg(list.date.toString(Qt::ISODate), list.network,
                                               QString::number(list.records), QFileInfo(list.file).fileName()));
    }
    for (const QDate date : Weeks)
        shown += recordsAt(store, date);
    for (const QString &address : {u"1:1/0"_s, u"1:100/0"_s, u"1:100/1"_s, u"1:100/2"_s, u"1:100/3"_s, u"1:100/4"_s}) {
        for (const HistoryQueries::NodeVersion &version : HistoryQueries::nodeHistory(store, address)) {
            QByteArrayList fields;
            for (const QByteArrayView name : changedFieldNames(version.fields))
                fields.append(name.toByteArray());
            shown.append(u"%1 %2 %3 %4 %5 %6"_s.arg(address, version.network, version.from.toString(Qt::ISODate),
                                                    version.to.toString(Qt::ISODate),
                                                    QString::fromLatin1(fields.join(',')),
                                                    QString::fromUtf8(version.record)));
        }
    }
    shown += rowsOf(store,
                    "SELECT 'text kept of ' || date(l.date) FROM list_text t JOIN list l ON l.id = t.list "
                    "ORDER BY l.date");
    return shown;
}

// The list of week `index` of HistoryWeeks, its header naming `network`; 4 is a rival of the second
// week: a list of its date with the records of the third.
QByteArray weekList(int index, const QString &network)
{
    QByteArray list = index < 4 ? week(index) : listOf(Weeks[1], WeekRecords[2]);
    // The CRC leaves the header out: the list stays verified.
    return list.replace("FidoNet", network.toUtf8());
}

// Imports the files in one import, or each in an import of its own.
void importLists(HistoryStore &store, const QStringList &files, bool oneByOne)
{
    HistoryImport listImport(store);
    if (!oneByOne) {
        listImport.run(files);
        return;
    }
    for (const QString &file : files)
        listImport.run({file});
}

} // namespace

// The store's schema version and compatible version, the upgrade of a store of version 1 in one
// transaction, and one timeline for the names of one network.
class TestStoreVersions : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void versions_data();
    void versions();
    void oneTimelinePerNetwork_data();
    void oneTimelinePerNetwork();
    void failedUpgradeLeavesTheStore_data();
    void failedUpgradeLeavesTheStore();
    void keysOfVersion2();

private:
    void initTest() override { QVERIFY(m_folder.renew()); }
    std::unique_ptr<HistoryStore> openStore(const QString &name,
                                            HistoryStore::Purpose purpose = HistoryStore::Purpose::Import);
    // Writes the lists of the weeks in `folder`, the header of each naming its network, and answers
    // their paths.
    QStringList writeLists(const QString &folder, const QList<int> &weeks, const QStringList &networks);

    TemporaryFolder m_folder;
};

std::unique_ptr<HistoryStore> TestStoreVersions::openStore(const QString &name, HistoryStore::Purpose purpose)
{
    std::unique_ptr<HistoryStore> store = HistoryStore::open(m_folder.filePath(name), purpose);
    if (!store->isOpen())
        qWarning("%s", qPrintable(store->errorMessage()));
    return store;
}

QStringList TestStoreVersions::writeLists(const QString &folder, const QList<int> &weeks, const QStringList &networks)
{
    m_folder.makeFolder(folder);
    QStringList files;
    for (qsizetype k = 0; k < weeks.size(); ++k) {
        files.append(
            m_folder.write(u"%1/%2-NODELIST.%3"_s.arg(folder).arg(k).arg(weeks[k]), weekList(weeks[k], networks[k])));
    }
    return files;
}

void TestStoreVersions::versions_data()
{
    QTest::addColumn<int>("version");    // 1: a store that version 1 made; else a new store so marked
    QTest::addColumn<int>("compatible"); // the compatible version it records
    QTest::addColumn<bool>("forImport");
    QTest::addColumn<QString>("message"); // %1 the store's path; empty when it opens
    QTest::addColumn<int>("versionAfter");
    const char *const newerRead
        = "The history store %1 was written by a newer Velmora; this one reads it but cannot import into it.";
    const char *const newerUnread = "The history store %1 was written by a newer Velmora; this one cannot read it.";
    const int now = HistoryStore::SchemaVersion;
    const int newer = now + 1;
    // clang-format off
    QTest::newRow("older, for an import: upgraded")          << 1 << 0 << true  << "" << now;
    QTest::newRow("older, for questions: read as it is")     << 1 << 0 << false << "" << 1;
    QTest::newRow("newer, readable, for questions: read")    << newer << now << false << "" << newer;
    QTest::newRow("newer, readable, for an import: refused") << newer << now << true  << newerRead << newer;
    QTest::newRow("newer, unreadable, for questions")        << newer + 1 << newer << false << newerUnread << newer + 1;
    QTest::newRow("newer, unreadable, for an import")        << newer + 1 << newer << true  << newerUnread << newer + 1;
    QTest::newRow("none recorded: damaged")                  << 0 << now << false
        << "The history store %1 is damaged: it records no schema version." << 0;
    // clang-format on
}

// A store opens, upgraded, as it is or not at all, as its versions and the purpose say; one that
// opens answers questions.
void TestStoreVersions::versions()
{
    QFETCH(int, version);
    QFETCH(int, compatible);
    QFETCH(bool, forImport);
    QFETCH(QString, message);
    QFETCH(int, versionAfter);
    const QString path = m_folder.filePath(u"history.sqlite"_s);
    if (version == 1) {
        QVERIFY(copyVersion1Store(path));
    } else {
        const std::unique_ptr<HistoryStore> store = openStore(u"history.sqlite"_s);
        importLists(*store, {m_folder.write(u"NODELIST.005"_s, week(0))}, false);
        store->execute("UPDATE meta SET value = " + QByteArray::number(compatible)
                       + " WHERE key = 'compatible_version'");
        store->execute("PRAGMA user_version = " + QByteArray::number(version));
    }
    {
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(path,
                                                                       forImport ? HistoryStore::Purpose::Import
                                                                                 : HistoryStore::Purpose::Questions);
        QCOMPARE(store->errorMessage(), message.isEmpty() ? QString() : message.arg(path));
        QCOMPARE(store->isOpen(), message.isEmpty());
        if (store->isOpen())
            QVERIFY(HistoryQueries::holdsLists(*store));
    }
    QCOMPARE(recordedVersion(path), versionAfter);
}

void TestStoreVersions::oneTimelinePerNetwork_data()
{
    QTest::addColumn<QList<int>>("weeks"); // of HistoryWeeks, in the order imported; 4 a rival of the second
    QTest::addColumn<QString>("names");    // the networks the lists' headers name, one each
    QTest::addColumn<QString>("shown");    // the networks the lists are filed under, by the names shown
    QTest::addColumn<bool>("oneByOne");    // each list imported on its own, else all in one import
    QTest::addColumn<bool>("upgraded");    // imported by version 1, which keeps every name apart, then upgraded
    // clang-format off
    QTest::newRow("imported: FidoNet and Fidonet in turn")
        << QList<int>{0, 1, 2, 3} << "FidoNet,Fidonet,FidoNet,Fidonet" << "FidoNet,FidoNet,FidoNet,FidoNet" << false << false;
    QTest::newRow("imported one by one, newest first: blanks and case")
        << QList<int>{3, 2, 1, 0} << "Fido Net,fidonet,FIDONET,FidoNet" << "Fido Net,Fido Net,Fido Net,Fido Net" << true << false;
    QTest::newRow("imported: another network stays apart")
        << QList<int>{0, 1, 2, 3} << "FidoNet,fsxNet,Fidonet,FSXNET" << "FidoNet,fsxNet,FidoNet,fsxNet" << false << false;
    QTest::newRow("upgraded: FidoNet and Fidonet in turn")
        << QList<int>{0, 1, 2, 3} << "FidoNet,Fidonet,FidoNet,Fidonet" << "FidoNet,FidoNet,FidoNet,FidoNet" << false << true;
    QTest::newRow("upgraded: shuffled one by one, three names")
        << QList<int>{2, 0, 3, 1} << "Fidonet,FidoNet,FIDO NET,Fidonet" << "Fidonet,Fidonet,Fidonet,Fidonet" << true << true;
    QTest::newRow("upgraded: another network stays apart")
        << QList<int>{0, 1, 2, 3} << "FidoNet,fsxNet,Fidonet,FSXNET" << "FidoNet,fsxNet,FidoNet,fsxNet" << false << true;
    // The rival, of another name, came first: the second week under the first name goes.
    QTest::newRow("upgraded: of two lists of one date, the first imported stays")
        << QList<int>{0, 4, 1, 2, 3} << "FidoNet,Fidonet,FidoNet,Fidonet,FidoNet"
        << "FidoNet,FidoNet,FidoNet,FidoNet,FidoNet" << true << true;
    // clang-format on
}

// The lists filed under names of one network, by an import or by the upgrade of a store that
// version 1 made of them, answer as the same lists imported under the one name shown.
void TestStoreVersions::oneTimelinePerNetwork()
{
    QFETCH(QList<int>, weeks);
    QFETCH(QString, names);
    QFETCH(QString, shown);
    QFETCH(bool, oneByOne);
    QFETCH(bool, upgraded);
    const QStringList named = names.split(u',');
    std::unique_ptr<HistoryStore> store = openStore(u"named.sqlite"_s);
    if (!upgraded) {
        importLists(*store, writeLists(u"named"_s, weeks, named), oneByOne);
    } else {
        // Version 1 kept the lists of two names apart as this version keeps two networks.
        QStringList apart;
        for (const QString &name : named)
            apart.append(u"Network%1"_s.arg(named.indexOf(name)));
        importLists(*store, writeLists(u"named"_s, weeks, apart), oneByOne);
        for (qsizetype k = 0; k < named.size(); ++k) {
            SqliteStatement rename(connectionOf(*store), "UPDATE network SET name = ?1 WHERE name = ?2");
            const QByteArray name = named[k].toUtf8();
            const QByteArray placeholder = apart[k].toUtf8();
            rename.bind(1, QByteArrayView(name)).bind(2, QByteArrayView(placeholder)).run();
        }
        store->execute("DROP TABLE meta");
        store->execute("DROP TABLE test_result");
        store->execute("PRAGMA user_version = 1");
        store = openStore(u"named.sqlite"_s);
    }
    const std::unique_ptr<HistoryStore> oneName = openStore(u"shown.sqlite"_s);
    importLists(*oneName, writeLists(u"shown"_s, weeks, shown.split(u',')), oneByOne);
    QCOMPARE(answersOf(*store), answersOf(*oneName));
}

void TestStoreVersions::failedUpgradeLeavesTheStore_data()
{
    QTest::addColumn<QByteArray>("fault"); // a trigger that fails a step of the upgrade
    // clang-format off
    QTest::newRow("making the versions again")
        << "CREATE TRIGGER fault BEFORE INSERT ON version BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"_ba;
    QTest::newRow("moving the lists")
        << "CREATE TRIGGER fault BEFORE UPDATE ON list BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"_ba;
    QTest::newRow("removing the networks merged")
        << "CREATE TRIGGER fault BEFORE DELETE ON network BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"_ba;
    // clang-format on
}

// An upgrade that fails midway leaves the store as it was, every step before undone, and says
// why; without the fault it completes.
void TestStoreVersions::failedUpgradeLeavesTheStore()
{
    QFETCH(QByteArray, fault);
    const QString path = m_folder.filePath(u"history.sqlite"_s);
    QVERIFY(copyVersion1Store(path));
    QVERIFY(executeOnStoreFile(path, fault.constData()));
    QStringList before;
    {
        const std::unique_ptr<HistoryStore> store = openStore(u"history.sqlite"_s, HistoryStore::Purpose::Questions);
        before = contentsOf(*store);
    }
    {
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(path, HistoryStore::Purpose::Import);
        QVERIFY(!store->isOpen());
        QCOMPARE(store->errorMessage(),
                 u"The history store %1 could not be upgraded for this Velmora, and is left as it was: "
                 u"the disk is full."_s.arg(path));
    }
    {
        const std::unique_ptr<HistoryStore> store = openStore(u"history.sqlite"_s, HistoryStore::Purpose::Questions);
        QCOMPARE(contentsOf(*store), before);
    }
    QVERIFY(executeOnStoreFile(path, "DROP TRIGGER fault"));
    QVERIFY(openStore(u"history.sqlite"_s)->isOpen());
    QCOMPARE(recordedVersion(path), HistoryStore::SchemaVersion);
}

// A node's number field as version 2 keyed it: its text's bytes as they stand up to a 0x00, in the
// list's own code page.
QByteArray version2KeyOfNode(const QByteArray &text)
{
    QByteArray key;
    for (const qint32 number : {1, 100}) {
        char bytes[4];
        qToBigEndian(quint32(number) ^ 0x8000'0000U, bytes);
        key += '\0' + QByteArray(bytes, 4);
    }
    return key + '\x01' + text + '\0' + '\0';
}

// Version 3 keys a text part of any bytes, in UTF-8: the upgrade keys the addresses of version 2
// again, and their histories are found by the address a user types.
void TestStoreVersions::keysOfVersion2()
{
    const QString path = m_folder.filePath(u"history.sqlite"_s);
    QByteArrayList records = WeekRecords[0];
    records += {",\xC4x,Umlaut,Town,Sysop,-Unpublished-,300"_ba,
                ",a\x01"
                "b,Escape,Town,Sysop,-Unpublished-,300"_ba};
    {
        const std::unique_ptr<HistoryStore> store = openStore(u"history.sqlite"_s);
        importLists(*store, {m_folder.write(u"NODELIST.005"_s, listOf(Weeks[0], records))}, false);
    }
    const auto versionsOf = [](HistoryStore &store, const QByteArray &node) {
        ListAddress address = *ListAddress::parse("1:100/0");
        address.node = ListAddress::Part::ofField(node);
        return HistoryQueries::nodeHistory(store, address).size();
    };
    // Back to version 2, its keys as it wrote them.
    for (const auto &[now, before] : {std::pair("\xC3\x84x"_ba, "\xC4x"_ba),
                                      std::pair("a\x01"
                                                "b"_ba,
                                                "a\x01"
                                                "b"_ba)}) {
        ListAddress address = *ListAddress::parse("1:100/0");
        address.node = ListAddress::Part::ofField(now);
        const QByteArray sql = "UPDATE version SET address = x'" + version2KeyOfNode(before).toHex()
            + "' WHERE address = x'" + address.key().toHex() + "'";
        QVERIFY(executeOnStoreFile(path, sql.constData()));
    }
    // Nor did version 2 keep the tests of nodes.
    QVERIFY(executeOnStoreFile(path, "DROP TABLE test_result"));
    QVERIFY(executeOnStoreFile(path, "PRAGMA user_version = 2"));
    {
        const std::unique_ptr<HistoryStore> store = openStore(u"history.sqlite"_s, HistoryStore::Purpose::Questions);
        QCOMPARE(versionsOf(*store, "\xC3\x84x"_ba), size_t(0));
    }
    {
        const std::unique_ptr<HistoryStore> store = openStore(u"history.sqlite"_s);
        QCOMPARE(versionsOf(*store, "\xC3\x84x"_ba), size_t(1));
        QCOMPARE(versionsOf(*store,
                            QByteArray("a\x01"
                                       "b")),
                 size_t(1));
        QCOMPARE(HistoryQueries::nodeHistory(*store, u"1:100/\u00C4x"_s).size(), size_t(1));
    }
    QCOMPARE(recordedVersion(path), HistoryStore::SchemaVersion);
}

VELMORA_TEST_GUILESS_MAIN(TestStoreVersions)
#include "tst_storeversions.moc"
