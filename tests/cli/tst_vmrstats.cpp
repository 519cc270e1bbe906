#include "tests/support/StoreSql.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/TrendWeeks.h"
#include "tests/support/TwoWeeks.h"
#include "tests/support/VmrRun.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every flag that tells of a way to reach a node over the internet.
const QStringList InternetFlags = {u"IBN"_s, u"IFC"_s, u"ITN"_s, u"IVM"_s, u"IFT"_s, u"IEM"_s,
                                   u"ITX"_s, u"IUC"_s, u"IMI"_s, u"ISE"_s, u"EVY"_s, u"EMA"_s};

// What `vmr find --all` finds: each item's key and its address as the tree writes it.
QMap<QString, QString> foundItems(const QString &path, const QString &query)
{
    QMap<QString, QString> items;
    for (const QString &line : vmrInProcess({u"find"_s, u"--all"_s, path, query}).out.split(u'\n', Qt::SkipEmptyParts))
        items.insert(line.section(u'\t', 0, 0), line.section(u'\t', 1, 1).section(u' ', 0, 0));
    return items;
}

qint64 foundCount(const QString &path, const QString &query)
{
    return foundItems(path, query).size();
}

// The JSON objects of vmr's output, one a line.
QList<QJsonObject> jsonLines(const QString &out)
{
    QList<QJsonObject> objects;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        objects.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return objects;
}

// The groups' records of each list as `vmr history stats --by` writes them: "DATE GROUP" to records.
QMap<QString, qint64> groupCounts(const QString &out)
{
    QMap<QString, qint64> groups;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(u'\t');
        groups.insert(columns.value(0) + u' ' + columns.value(3), columns.value(4).toLongLong());
    }
    return groups;
}

} // namespace

// vmr history stats: the counts the history keeps of each list are those vmr info, find --all and
// diff give of its file, a week given as a NODEDIFF too.
class TestVmrStats : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void countsAgreeWithTheFiles();
    void regionsOfAnOlderStore();
    void commandLines_data();
    void commandLines();

private:
    void initTest() override;
    QStringList stats(const QStringList &options) const;
    QString listFile(int week) const;

    TemporaryFolder m_folder;
    QString m_db;
};

void TestVmrStats::initTest()
{
    QVERIFY(m_folder.renew());
    m_db = m_folder.filePath(u"history.sqlite"_s);
    QVERIFY(QDir(m_folder.path()).mkpath(u"import"_s) && QDir(m_folder.path()).mkpath(u"files"_s));
    // Three weeks as lists, the fourth only as the NODEDIFF that makes it of the third.
    QStringList imported;
    for (int week = 0; week < 3; ++week)
        imported.append(
            m_folder.write(u"import/NODELIST.%1"_s.arg(TrendWeeks::Weeks[week].dayOfYear(), 3, 10, QChar(u'0')),
                           TrendWeeks::week(week)));
    imported.append(
        m_folder.write(u"import/NODEDIFF.024"_s, TwoWeeks::nodediffOf(TrendWeeks::week(2), TrendWeeks::week(3))));
    const VmrResult result = vmrInProcess(QStringList{u"history"_s, u"import"_s, u"--db"_s, m_db} + imported);
    QVERIFY2(result.err.contains(u"imported 4"_s), qPrintable(result.err));
}

QStringList TestVmrStats::stats(const QStringList &options) const
{
    return QStringList{u"history"_s, u"stats"_s, u"--db"_s, m_db} + options;
}

// The file of a week, beside the store and never imported.
QString TestVmrStats::listFile(int week) const
{
    return m_folder.write(u"files/NODELIST.%1"_s.arg(TrendWeeks::Weeks[week].dayOfYear(), 3, 10, QChar(u'0')),
                          TrendWeeks::week(week));
}

void TestVmrStats::countsAgreeWithTheFiles()
{
    const VmrResult counts = vmrInProcess(stats({u"--json"_s, u"--flag"_s, u"ibn"_s}));
    QCOMPARE(counts.status, 0);
    const QList<QJsonObject> rows = jsonLines(counts.out);
    QCOMPARE(rows.size(), 4);
    const QMap<QString, qint64> zones = groupCounts(vmrInProcess(stats({u"--by"_s, u"zone"_s})).out);
    const QMap<QString, qint64> regions = groupCounts(vmrInProcess(stats({u"--by"_s, u"region"_s})).out);
    const QMap<QString, qint64> nets = groupCounts(vmrInProcess(stats({u"--by"_s, u"net"_s})).out);
    for (int week = 0; week < 4; ++week) {
        const QJsonObject &row = rows[week];
        const QString date = TrendWeeks::Weeks[week].toString(Qt::ISODate);
        QCOMPARE(row.value(u"date"_s).toString(), date);
        const QString file = listFile(week);

        QMap<QString, qint64> info;
        for (const QString &line : vmrInProcess({u"info"_s, file}).out.split(u'\n')) {
            const QStringList columns = line.split(u'\t');
            if (columns.value(0) == u"records"_s)
                info.insert(u"records"_s, columns.value(1).toLongLong());
            else if (columns.value(0) == u"keyword"_s)
                info.insert(columns.value(1).toLower(), columns.value(2).toLongLong());
        }
        const std::pair<const char *, QString> kinds[] = {{"records", u"records"_s}, {"zones", u"zone"_s},
                                                          {"regions", u"region"_s},  {"hosts", u"host"_s},
                                                          {"hubs", u"hub"_s},        {"nodes", u"node"_s},
                                                          {"pvt", u"pvt"_s},         {"hold", u"hold"_s},
                                                          {"down", u"down"_s}};
        for (const auto &[key, keyword] : kinds)
            QCOMPARE(row.value(QLatin1StringView(key)).toInteger(), info.value(keyword));

        const std::pair<const char *, QString> flags[] = {{"cm", u"CM"_s},
                                                          {"binkp", u"IBN"_s},
                                                          {"telnet", u"ITN"_s},
                                                          {"ino4", u"INO4"_s},
                                                          {"flag:ibn", u"ibn"_s}};
        for (const auto &[key, flag] : flags)
            QCOMPARE(row.value(QLatin1StringView(key)).toInteger(), foundCount(file, u"flag:"_s + flag));
        QSet<QString> internet;
        for (const QString &flag : InternetFlags) {
            for (const QString &key : foundItems(file, u"flag:"_s + flag).keys())
                internet.insert(key);
        }
        QCOMPARE(row.value(u"internet"_s).toInteger(), internet.size());
        QCOMPARE(row.value(u"pstn"_s).toInteger(),
                 countList(LineTable::fromFileBytes(TrendWeeks::week(week)))[ListCount::Pstn]);

        // Every zone and region as in: finds what stands under it; every net as its items' addresses.
        for (const QString &zone : foundItems(file, u"status:zone"_s))
            QCOMPARE(zones.value(date + u' ' + zone.section(u':', 0, 0)), foundCount(file, u"in:"_s + zone));
        for (const QString &region : foundItems(file, u"status:region"_s))
            QCOMPARE(regions.value(date + u' ' + region.section(u'/', 0, 0)), foundCount(file, u"in:"_s + region));
        QMap<QString, qint64> itemsOfNets;
        for (const QString &keyword :
             {u"zone"_s, u"region"_s, u"host"_s, u"hub"_s, u"pvt"_s, u"hold"_s, u"down"_s, QString()}) {
            for (const QString &address : foundItems(file, u"status:"_s + keyword))
                ++itemsOfNets[date + u' ' + address.section(u'/', 0, 0)];
        }
        for (auto net = itemsOfNets.cbegin(); net != itemsOfNets.cend(); ++net)
            QCOMPARE(nets.value(net.key()), net.value());

        // The week's churn is what vmr diff lists against the week before.
        if (week == 0) {
            QVERIFY(row.value(u"added"_s).isNull());
            continue;
        }
        QMap<QChar, qint64> changes;
        for (const QString &line :
             vmrInProcess({u"diff"_s, listFile(week - 1), file}).out.split(u'\n', Qt::SkipEmptyParts))
            ++changes[line.front()];
        QCOMPARE(row.value(u"added"_s).toInteger(), changes.value(u'+'));
        QCOMPARE(row.value(u"removed"_s).toInteger(), changes.value(u'-'));
        QCOMPARE(row.value(u"changed"_s).toInteger(), changes.value(u'~'));
    }
}

// A store made before the counts were kept knows no list's regions but the newest's, whose text it
// keeps: by region, the others give a row without regions, and stderr says so.
void TestVmrStats::regionsOfAnOlderStore()
{
    QVERIFY(markAsVersion5(m_db, TrendWeeks::week(3)));
    const VmrResult byRegion = vmrInProcess(stats({u"--by"_s, u"region"_s}));
    QCOMPARE(byRegion.status, 0);
    QCOMPARE(byRegion.out,
             u"2025-01-03\t3\tFidoNet\t\t\n2025-01-10\t10\tFidoNet\t\t\n2025-01-17\t17\tFidoNet\t\t\n"
             u"2025-01-24\t24\tFidoNet\t1:10\t7\n2025-01-24\t24\tFidoNet\t1:11\t3\n"_s);
    QVERIFY2(byRegion.err.contains(u"the regions of 3 of the 4 lists are unknown"_s), qPrintable(byRegion.err));
    // The other counts are known all the same.
    QCOMPARE(vmrInProcess(stats({})).out.split(u'\n', Qt::SkipEmptyParts).size(), 4);
}

void TestVmrStats::commandLines_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("JSON and CSV")        << QStringList{u"--json"_s, u"--csv"_s} << 2 << u"--json or --csv, not both"_s;
    QTest::newRow("a flag by zone")      << QStringList{u"--flag"_s, u"CM"_s, u"--by"_s, u"zone"_s} << 2 << u"not by --by"_s;
    QTest::newRow("by no group")         << QStringList{u"--by"_s, u"hub"_s} << 2 << u"--by takes zone, region or net"_s;
    QTest::newRow("a network it lacks")  << QStringList{u"--network"_s, u"fsxNet"_s} << 1 << u"holds lists of FidoNet"_s;
    QTest::newRow("a network named so")  << QStringList{u"--network"_s, u"FIDO NET"_s, u"--csv"_s} << 0 << QString();
    // clang-format on
}

void TestVmrStats::commandLines()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, message);
    const VmrResult result = vmrInProcess(stats(options));
    QCOMPARE(result.status, status);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

VELMORA_TEST_GUILESS_MAIN(TestVmrStats)
#include "tst_vmrstats.moc"
