#include "history/HistoryImport.h"
#include "history/HistoryStore.h"
#include "history/NetworkStats.h"
#include "history/WeekChanges.h"
#include "testdata/NodelistGenerator.h"
#include "testdata/SeriesFiles.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/TrendWeeks.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ListCountsTable::Group;

// A list's counts as one text, so that a difference shows where it is.
QString described(const DatedCounts &list)
{
    QString text = list.date.toString(Qt::ISODate) + u' ' + list.network + u" totals"_s;
    for (const qsizetype total : list.counts.totals)
        text += u' ' + QString::number(total);
    text += u" zones"_s;
    for (const auto &[zone, count] : list.counts.zones)
        text += u" %1=%2"_s.arg(zone).arg(count);
    text += u" regions"_s;
    if (!list.regionsKnown)
        text += u" unknown"_s;
    for (const auto &[region, count] : list.counts.regions)
        text += u" %1=%2"_s.arg(region.text()).arg(count);
    text += u" nets"_s;
    for (const auto &[net, count] : list.counts.nets)
        text += u" %1=%2"_s.arg(net.text()).arg(count);
    if (list.churn)
        text += u" churn +%1 -%2 ~%3"_s.arg(list.churn->added).arg(list.churn->removed).arg(list.churn->changed);
    return text;
}

QString fieldNames(ChangedFields fields)
{
    QStringList names;
    for (const QByteArrayView name : changedFieldNames(fields))
        names.append(QString::fromLatin1(name));
    return names.join(u',');
}

// The changes of two lists as the tests write them: "KIND ADDRESS FIELDS OLD -> NEW".
QStringList described(const ComparedLists &lists)
{
    QStringList texts;
    for (const ListChange &change : lists.changes) {
        const QByteArrayView old = change.oldLine ? lists.oldList.lines->bytes(change.oldLine) : QByteArrayView();
        const QByteArrayView young = change.newLine ? lists.newList.lines->bytes(change.newLine) : QByteArrayView();
        texts.append(u"%1 %2 %3 %4 -> %5"_s.arg(changeKindName(change.kind), QString::fromUtf8(change.address.text()),
                                                fieldNames(change.fields), QString::fromUtf8(comparedRecord(old)),
                                                QString::fromUtf8(comparedRecord(young))));
    }
    return texts;
}

QStringList described(const std::vector<DatedCounts> &lists)
{
    QStringList texts;
    for (const DatedCounts &list : lists)
        texts.append(described(list));
    return texts;
}

constexpr ListCountsTable::Groups AllGroups = Group::Zones | Group::Regions | Group::Nets;

} // namespace

// The counts the history keeps of each list: the same as counting the list's file, whatever order
// the lists come in, and worked out from the versions of a store made before they were kept.
class TestStoredCounts : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void countsInAnyOrder_data();
    void countsInAnyOrder();
    void countsOfAnOlderStore();
    void upgradeCountsAsTheImportDid();
    void weekChangesFromTheStore_data();
    void weekChangesFromTheStore();
    void flagCountsFromTheVersions_data();
    void flagCountsFromTheVersions();

private:
    void initTest() override { QVERIFY(m_folder.renew()); }
    QString storePath() const { return m_folder.filePath(u"history.sqlite"_s); }
    std::unique_ptr<HistoryStore> open(HistoryStore::Purpose purpose) const
    {
        return HistoryStore::open(storePath(), purpose);
    }
    QString writeWeek(int index) const
    {
        return m_folder.write(u"NODELIST.%1"_s.arg(TrendWeeks::Weeks[index].dayOfYear(), 3, 10, QChar(u'0')),
                              TrendWeeks::week(index));
    }
    int import(const QList<int> &order) const
    {
        QStringList files;
        for (const int index : order)
            files.append(writeWeek(index));
        return HistoryImport(*open(HistoryStore::Purpose::Import)).run(files).imported;
    }

    TemporaryFolder m_folder;
};

void TestStoredCounts::countsInAnyOrder_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("together");
    QTest::newRow("in one import") << QList<int>{0, 1, 2, 3} << true;
    QTest::newRow("one at a time") << QList<int>{0, 1, 2, 3} << false;
    QTest::newRow("newest first") << QList<int>{3, 2, 1, 0} << false;
    QTest::newRow("a week between two, last") << QList<int>{0, 1, 3, 2} << false;
    QTest::newRow("in one import after the last") << QList<int>{3, 0, 1, 2} << true;
}

// However the weeks come, each keeps the counts of its file and its churn against the week before;
// a week put between two others gives the one after it its churn against it.
void TestStoredCounts::countsInAnyOrder()
{
    QFETCH(QList<int>, order);
    QFETCH(bool, together);
    if (together) {
        QCOMPARE(import(order), 4);
    } else {
        for (const int index : order)
            QCOMPARE(import({index}), 1);
    }
    const std::unique_ptr<HistoryStore> store = open(HistoryStore::Purpose::Questions);
    QCOMPARE(described(NetworkStats::countsOf(*store, u"fido net"_s, AllGroups)),
             described(TrendWeeks::expectedCounts()));
    // Only the groups asked for are read.
    const std::vector<DatedCounts> totals = NetworkStats::countsOf(*store, u"FidoNet"_s, {});
    QCOMPARE(totals.size(), size_t(4));
    QVERIFY(totals[2].counts.nets.empty() && totals[2].counts.zones.empty());
    QCOMPARE(totals[2].counts.totals, TrendWeeks::expectedCounts()[2].counts.totals);
}

// A store made before the counts were kept: its questions count the lists from the versions, and
// its upgrade keeps those counts; the versions keep no list's order, so the regions are unknown
// but for the newest list, whose text the store keeps.
void TestStoredCounts::countsOfAnOlderStore()
{
    QCOMPARE(import({0, 1, 2, 3}), 4);
    QVERIFY(markAsVersion5(storePath(), TrendWeeks::week(3)));
    std::vector<DatedCounts> expected = TrendWeeks::expectedCounts();
    for (size_t week = 0; week < 3; ++week) {
        expected[week].counts.regions.clear();
        expected[week].regionsKnown = false;
    }
    QCOMPARE(described(NetworkStats::countsOf(*open(HistoryStore::Purpose::Questions), u"FidoNet"_s, AllGroups)),
             described(expected));
    QVERIFY(open(HistoryStore::Purpose::Import)->isOpen());
    const std::unique_ptr<HistoryStore> upgraded = open(HistoryStore::Purpose::Questions);
    QVERIFY(ListCountsTable::exists(*upgraded));
    QCOMPARE(described(NetworkStats::countsOf(*upgraded, u"FidoNet"_s, AllGroups)), described(expected));
}

void TestStoredCounts::weekChangesFromTheStore_data()
{
    QTest::addColumn<int>("week");
    QTest::addColumn<QDate>("date");
    QTest::newRow("the first: every record added") << 0 << TrendWeeks::Weeks[0];
    QTest::newRow("a region appears") << 2 << TrendWeeks::Weeks[2];
    QTest::newRow("a date between two lists") << 3 << TrendWeeks::Weeks[3].addDays(3);
}

// A week's changes from the store are those the compare finds between its file and the week before.
void TestStoredCounts::weekChangesFromTheStore()
{
    QFETCH(int, week);
    QFETCH(QDate, date);
    QCOMPARE(import({0, 1, 2, 3}), 4);
    const std::optional<ComparedLists> changes = weekChanges(*open(HistoryStore::Purpose::Questions), u"FidoNet"_s,
                                                             date);
    QVERIFY(changes);
    const QByteArray before = week > 0 ? TrendWeeks::week(week - 1) : QByteArray();
    const ComparedLists files
        = ComparedLists::compare({std::make_shared<const LineTable>(LineTable::fromFileBytes(before)), u"old"_s},
                                 {std::make_shared<const LineTable>(LineTable::fromFileBytes(TrendWeeks::week(week))),
                                  u"new"_s});
    QVERIFY(!files.changes.empty());
    QCOMPARE(described(*changes), described(files));
    QCOMPARE(changes->newList.name, u"FidoNet, "_s + TrendWeeks::Weeks[week].toString(Qt::ISODate));
    QVERIFY(!weekChanges(*open(HistoryStore::Purpose::Questions), u"FidoNet"_s, TrendWeeks::Weeks[0].addDays(-1)));
}

// Over a generated series, the counts worked out from the versions when a store is upgraded are
// those the import kept, but for the regions of every list but the newest.
void TestStoredCounts::upgradeCountsAsTheImportDid()
{
    const QString folder = m_folder.filePath(u"series"_s);
    const QStringList files = writeSeries(generateSeries(
                                              {.records = 300, .weeks = 8, .changes = {6, 3, 3}, .forms = {}}),
                                          folder);
    QCOMPARE(files.size(), 8);
    QCOMPARE(HistoryImport(*open(HistoryStore::Purpose::Import)).run({folder}).imported, 8);
    const QString network = u"Synthetic"_s;
    std::vector<DatedCounts> imported = NetworkStats::countsOf(*open(HistoryStore::Purpose::Questions), network,
                                                               AllGroups);
    QCOMPARE(imported.size(), size_t(8));
    QVERIFY(markAsVersion5(storePath(), readFile(files.last())));
    QVERIFY(open(HistoryStore::Purpose::Import)->isOpen());
    for (size_t week = 0; week + 1 < imported.size(); ++week) {
        imported[week].counts.regions.clear();
        imported[week].regionsKnown = false;
    }
    QCOMPARE(described(NetworkStats::countsOf(*open(HistoryStore::Purpose::Questions), network, AllGroups)),
             described(imported));
}

void TestStoredCounts::flagCountsFromTheVersions_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QList<qsizetype>>("counts");
    // clang-format off
    QTest::newRow("alone or with a value")  << u"IBN"_s       << QList<qsizetype>{1, 3, 4, 4};
    QTest::newRow("in any case")            << u"cm"_s        << QList<qsizetype>{5, 5, 4, 4};
    QTest::newRow("with its value")         << u"IBN:24555"_s << QList<qsizetype>{0, 1, 1, 1};
    QTest::newRow("a name that begins one") << u"IB"_s        << QList<qsizetype>{0, 0, 0, 0};
    QTest::newRow("a pattern of LIKE")      << u"I_N"_s       << QList<qsizetype>{0, 0, 0, 0};
    QTest::newRow("beyond ASCII")           << u"ÍBN"_s       << QList<qsizetype>{0, 0, 0, 0};
    QTest::newRow("empty")                  << QString()      << QList<qsizetype>{0, 0, 0, 0};
    // clang-format on
}

// A flag's count in each list, from the versions that hold it, is what counting each file gives.
void TestStoredCounts::flagCountsFromTheVersions()
{
    QFETCH(QString, flag);
    QFETCH(QList<qsizetype>, counts);
    QCOMPARE(import({0, 1, 2, 3}), 4);
    QList<qsizetype> ofFiles;
    for (int index = 0; index < 4; ++index)
        ofFiles.append(countFlag(LineTable::fromFileBytes(TrendWeeks::week(index)), flag));
    QCOMPARE(ofFiles, counts);
    const std::vector<qsizetype> stored = NetworkStats::flagCounts(*open(HistoryStore::Purpose::Questions),
                                                                   u"FidoNet"_s, flag);
    QCOMPARE(QList<qsizetype>(stored.begin(), stored.end()), counts);
}

VELMORA_TEST_GUILESS_MAIN(TestStoredCounts)
#include "tst_storedcounts.moc"
