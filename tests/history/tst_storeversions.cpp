#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/compare/ListComparison.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace HistoryWeeks;

namespace {

QStringList rowsOf(HistoryStore &store, QByteArrayView sql)
{
    SqliteStatement rows(connectionOf(store), sql);
    QStringList shown;
    while (rows.step())
        shown.append(QString::fromUtf8(rows.view(0)));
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
                    "SELECT 'text kept of ' || date(l.date) FROM kept_text k JOIN list l ON l.id = k.list "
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

// One timeline for the names of one network.
class TestStoreVersions : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void oneTimelinePerNetwork_data();
    void oneTimelinePerNetwork();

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

void TestStoreVersions::oneTimelinePerNetwork_data()
{
    QTest::addColumn<QList<int>>("weeks"); // of HistoryWeeks, in the order imported; 4 a rival of the second
    QTest::addColumn<QString>("names");    // the networks the lists' headers name, one each
    QTest::addColumn<QString>("shown");    // the networks the lists are filed under, by the names shown
    QTest::addColumn<bool>("oneByOne");    // each list imported on its own, else all in one import
    // clang-format off
    QTest::newRow("imported: FidoNet and Fidonet in turn")
        << QList<int>{0, 1, 2, 3} << "FidoNet,Fidonet,FidoNet,Fidonet" << "FidoNet,FidoNet,FidoNet,FidoNet" << false;
    QTest::newRow("imported one by one, newest first: blanks and case")
        << QList<int>{3, 2, 1, 0} << "Fido Net,fidonet,FIDONET,FidoNet" << "Fido Net,Fido Net,Fido Net,Fido Net" << true;
    QTest::newRow("imported: another network stays apart")
        << QList<int>{0, 1, 2, 3} << "FidoNet,fsxNet,Fidonet,FSXNET" << "FidoNet,fsxNet,FidoNet,fsxNet" << false;
    // clang-format on
}

// The lists filed under names of one network answer as the same lists imported under the one name
// shown.
void TestStoreVersions::oneTimelinePerNetwork()
{
    QFETCH(QList<int>, weeks);
    QFETCH(QString, names);
    QFETCH(QString, shown);
    QFETCH(bool, oneByOne);
    const std::unique_ptr<HistoryStore> store = openStore(u"named.sqlite"_s);
    importLists(*store, writeLists(u"named"_s, weeks, names.split(u',')), oneByOne);
    const std::unique_ptr<HistoryStore> oneName = openStore(u"shown.sqlite"_s);
    importLists(*oneName, writeLists(u"shown"_s, weeks, shown.split(u',')), oneByOne);
    QCOMPARE(answersOf(*store), answersOf(*oneName));
}

VELMORA_TEST_GUILESS_MAIN(TestStoreVersions)
#include "tst_storeversions.moc"
