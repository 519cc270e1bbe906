/*
 * Checks the list statistics in ListCounts against the vmr command-line tool, run in process on
 * the same file written to a temporary folder. Record and keyword counts are compared with `vmr
 * info`. Flag, internet, zone, region and net counts are compared with `vmr find --all` queries.
 * The counts must also come out the same when a ListCounter sees the lines while the file is being
 * split, or when structure counts are taken alone and countReach is added afterwards.
 * isDialablePhone is tested on its own against a table of phone fields.
 */
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include "nodelist/lines/Address.h"
#include "nodelist/stats/ListCounts.h"
#include "nodelist/tree/NodelistLoader.h"

#include <QMap>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every flag that tells of a way to reach a node over the internet.
const QStringList InternetFlags = {u"IBN"_s, u"IFC"_s, u"ITN"_s, u"IVM"_s, u"IFT"_s, u"IEM"_s,
                                   u"ITX"_s, u"IUC"_s, u"IMI"_s, u"ISE"_s, u"EVY"_s, u"EMA"_s};

// What `vmr find --all` finds: each item's key and its address.
QMap<QString, NodeAddress> foundItems(const QString &path, const QString &query)
{
    // Each output line is split on tabs: column 0 is the item's key, and the first word of column
    // 1 is its address. An address that does not parse is stored as -1:-1/-1.-1. A repeated key
    // keeps the last address.
    const VmrResult result = vmrInProcess({u"find"_s, u"--all"_s, path, query});
    QMap<QString, NodeAddress> items;
    for (const QString &line : result.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(u'\t');
        const QString address = columns.value(1).section(u' ', 0, 0);
        items.insert(columns.value(0), NodeAddress::fromText(address).value_or(NodeAddress{-1, -1, -1, -1}));
    }
    return items;
}

qsizetype foundCount(const QString &path, const QString &query)
{
    return foundItems(path, query).size();
}

// The key and value lines of `vmr info`: "records" and each "keyword NAME" with its count.
QMap<QString, qsizetype> infoCounts(const QString &path)
{
    // The "records" line is stored under "records", and a line such as "keyword\tHub\t3" is stored
    // as Hub → 3. Other lines are ignored, and a count that does not parse becomes 0.
    QMap<QString, qsizetype> counts;
    for (const QString &line : vmrInProcess({u"info"_s, path}).out.split(u'\n')) {
        const QStringList columns = line.split(u'\t');
        if (columns.value(0) == u"records"_s)
            counts.insert(columns.value(0), columns.value(1).toLongLong());
        else if (columns.value(0) == u"keyword"_s)
            counts.insert(columns.value(1), columns.value(2).toLongLong());
    }
    return counts;
}

// Every item of the tree, as the status: queries of each keyword find them together.
QMap<QString, NodeAddress> everyItem(const QString &path)
{
    // The empty keyword queries "status:" alone. Inserting each result into one map by key means
    // an item found by two queries is counted once.
    QMap<QString, NodeAddress> items;
    for (const QString &keyword :
         {u"zone"_s, u"region"_s, u"host"_s, u"hub"_s, u"pvt"_s, u"hold"_s, u"down"_s, QString()})
        items.insert(foundItems(path, u"status:"_s + keyword));
    return items;
}

} // namespace

// Counting a list against what vmr info and vmr find --all say of its file.
class TestListCounts : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithVmr_data();
    void agreesWithVmr();
    void countsInTheSplittingPass();
    void dialablePhones_data();
    void dialablePhones();

private:
    TemporaryFolder m_dir;
};

void TestListCounts::agreesWithVmr_data()
{
    QTest::addColumn<QByteArray>("list");
    // pstn is the expected number of dialable phones. In the first row, 11 of the 16 records are
    // dialable; the other five carry "-Unpublished-", "000-0-0-0" or an IPv4 shape such as
    // "000-192-0-2-7".
    QTest::addColumn<qsizetype>("pstn");
    QTest::addColumn<QStringList>("namedFlags");

    // clang-format off
    QTest::newRow("every kind, flags with and without data, in mixed case")
        << QByteArray(";A FidoNet Nodelist for Friday, July 3, 2026 -- Day number 184 : 12345\r\n"
                      ";S a comment\r\n"
                      "Zone,1,Zone_One,Somewhere,Zc,1-555-0100,300,CM,IBN:zc.example.org\r\n"
                      ",7,Zone_Own,Somewhere,Sysop,000-192-0-2-7,300,IBN,IBN:24555,INA:a.example\r\n"
                      "Region,10,Region_Ten,Somewhere,Rc,-Unpublished-,300,cm\r\n"
                      "Host,100,Net_100,Town,Nc,1-555-0101,300,XA,ibn:host.example.net:24555\r\n"
                      "Hub,1,Hub_One,Town,Hc,1-555-0102,300,Cm,iTn:2323,INO4\r\n"
                      ",2,Node_Two,Town,Sysop,1-555-0103,300,MO,IFC,IVM,IFT\r\n"
                      "pvt,3,Private,Town,Sysop,-Unpublished-,300,IEM:fido@example.net,U,ZEC\r\n"
                      "HOLD,4,Held,Town,Sysop,000-0-0-0,300,ITX,IUC\r\n"
                      " Down ,5,Down,Town,Sysop,7-555-0104,300,IMI,ISE,EVY,EMA\r\n"
                      "Region,11,Region_Eleven,Elsewhere,Rc,1-555-0200,300,ICM\r\n"
                      ",1,Region_Own,Elsewhere,Sysop,1-555-0201,300,CMX,IBNX\r\n"
                      "Host,110,Net_110,Elsewhere,Nc,1-555-0202,300\r\n"
                      ",1,Node,Elsewhere,Sysop,1-555-0203,300,U,CM\r\n"
                      "zone,2,Zone_Two,Far,Zc,2-555-0300,300,IBN\r\n"
                      "Host,200,Net_200,Far,Nc,2-555-0301,300,INO4,ino4\r\n"
                      ",1,Node,Far,Sysop,000-10-0-0-1,300,IBN:10.0.0.1\r\n\x1A")
        << qsizetype(11) << QStringList{u"IBN:24555"_s, u"ibn"_s, u"U"_s, u"zec"_s, u"INA"_s, u"XYZ"_s};
    QTest::newRow("records before the first zone, and records of no tree item")
        << QByteArray(";A no header of a list\n"
                      ",1,Orphan,Nowhere,Sysop,1-555-0000,300,IBN\n"
                      "Host,5,Net_5,Nowhere,Nc,-Unpublished-,300,CM\n"
                      ",6,Node,Nowhere,Sysop,000-192-0-2-300,300, ITN ,IBN :1,INO4x, cm\n"
                      "Point,1,A_Point,Nowhere,Sysop,1-555-0001,300,CM,IBN\n"
                      "a line without a comma\n"
                      "Region,3,Region_Three,Nowhere,Rc,abc,300\n"
                      ",2,Node,Nowhere,Sysop,,300\n"
                      "Zone,3,Zone_Three,Far,Zc,3-555,300,IBN,ITN\n"
                      "Region,30,Region_Thirty,Far,Rc,3-556,300\n"
                      ",1,Node,Far,Sysop,3-557,300,ITN\n")
        << qsizetype(5) << QStringList{u"CM"_s, u"ITN"_s, u"IBN :1"_s, u"INO4x"_s};
    QTest::newRow("no records") << QByteArray(";A empty\r\n;S nothing here\r\n") << qsizetype(0) << QStringList{u"IBN"_s};
    // clang-format on
}

void TestListCounts::agreesWithVmr()
{
    QFETCH(QByteArray, list);
    QFETCH(qsizetype, pstn);
    QFETCH(QStringList, namedFlags);
    const QString path = m_dir.write(u"NODELIST.184"_s, list);
    const std::shared_ptr<const LineTable> lines = readNodelistLines(path);
    const ListCounts counts = countList(*lines);

    const QMap<QString, qsizetype> info = infoCounts(path);
    // The record count and each keyword's count must match what `vmr info` printed. A keyword that
    // `vmr info` did not print reads as 0.
    QCOMPARE(counts[ListCount::Records], info.value(u"records"_s));
    const std::pair<ListCount, QString> kinds[] = {{ListCount::Zones, u"Zone"_s}, {ListCount::Regions, u"Region"_s},
                                                   {ListCount::Hosts, u"Host"_s}, {ListCount::Hubs, u"Hub"_s},
                                                   {ListCount::Nodes, u"Node"_s}, {ListCount::Pvt, u"Pvt"_s},
                                                   {ListCount::Hold, u"Hold"_s},  {ListCount::Down, u"Down"_s}};
    for (const auto &[kind, keyword] : kinds)
        QCOMPARE(counts[kind], info.value(keyword));

    const std::pair<ListCount, QString> flags[] = {{ListCount::Cm, u"CM"_s},
                                                   {ListCount::Binkp, u"IBN"_s},
                                                   {ListCount::Telnet, u"ITN"_s},
                                                   {ListCount::Ino4, u"INO4"_s}};
    for (const auto &[count, flag] : flags)
        QCOMPARE(counts[count], foundCount(path, u"flag:"_s + flag));
    // The item keys are collected in a set, so a node carrying several internet flags, such as
    // IFC, IVM and IFT, counts once.
    QSet<QString> internet;
    for (const QString &flag : InternetFlags) {
        for (const QString &key : foundItems(path, u"flag:"_s + flag).keys())
            internet.insert(key);
    }
    QCOMPARE(counts[ListCount::Internet], internet.size());
    for (const QString &name : namedFlags)
        QCOMPARE(countFlag(*lines, name), foundCount(path, u"flag:"_s + name));
    QCOMPARE(counts[ListCount::Pstn], pstn);

    // Each zone number maps to the number of items that `vmr find` places in that zone. Each
    // region maps the same way below.
    std::map<qint32, qsizetype> zones;
    for (const NodeAddress &zone : foundItems(path, u"status:zone"_s))
        zones[zone.zone] = foundCount(path, u"in:"_s + zone.text());
    QCOMPARE(counts.zones, zones);
    std::map<NodeAddress, qsizetype, AddressOrder> regions;
    for (const NodeAddress &region : foundItems(path, u"status:region"_s))
        regions[region] = foundCount(path, u"in:"_s + region.text());
    QCOMPARE(counts.regions, regions);
    std::map<NodeAddress, qsizetype, AddressOrder> nets;
    // Every item counts under its zone:net/0. So a zone's own nodes count under zone:zone/0, and a
    // region's nodes count under its region number.
    for (const NodeAddress &item : everyItem(path))
        ++nets[NodeAddress{item.zone, item.net, 0, 0}];
    QCOMPARE(counts.nets, nets);

    // As the history counts a list: its structure in the splitting pass, how its records are
    // reached apart.
    ListCounter structure(ListCounter::Scope::Structure);
    for (qsizetype index = 1; index <= lines->upperBound(); ++index)
        structure.addLine(*lines, index, lines->bytes(index));
    ListCounts apart = structure.counts();
    QCOMPARE(apart[ListCount::Pstn], 0);
    countReach(apart, *lines);
    QCOMPARE(apart, counts);
}

void TestListCounts::countsInTheSplittingPass()
{
    const QString path
        = m_dir.write(u"NODELIST.001"_s,
                      "Zone,2,Z,L,S,2-1,300,CM\r\nHost,240,H,L,S,-Unpublished-,300,IBN\r\n,1,N,L,S,2-2,300\r\n");
    ListCounter counter;
    // The counter is handed to fromContent, so it sees the lines while the file is split. Its
    // counts must equal a separate countList over the finished table.
    const LineTable lines = LineTable::fromContent(readNodelistFile(path), TextCodec::Choice::Automatic, counter);
    QCOMPARE(counter.counts(), countList(lines));
    QCOMPARE(counter.counts()[ListCount::Records], 3);
    // The two nets are 2:2, the zone's own net, and 2:240.
    QCOMPARE(counter.counts().nets.size(), size_t(2));
}

void TestListCounts::dialablePhones_data()
{
    QTest::addColumn<QByteArray>("phone");
    QTest::addColumn<bool>("dialable");

    // clang-format off
    QTest::newRow("a number")                   << QByteArray("49-30-1234567") << true;
    QTest::newRow("a number of one digit")      << QByteArray("7")             << true;
    QTest::newRow("digits, then other text")    << QByteArray("1-555-CALL")    << false;
    QTest::newRow("unpublished")                << QByteArray("-Unpublished-") << false;
    QTest::newRow("empty")                      << QByteArray()                << false;
    QTest::newRow("a word")                     << QByteArray("none")          << false;
    // A field made only of zeros, or "000" followed by four parts of at most 255, is not dialable.
    // A part above 255, a missing or extra part, or an empty part makes the field dialable again.
    QTest::newRow("zeros alone: no dial-up")    << QByteArray("000-0-0-0")     << false;
    QTest::newRow("an IPv4 address")            << QByteArray("000-192-0-2-7") << false;
    QTest::newRow("a part beyond 255")          << QByteArray("000-192-0-2-256") << true;
    QTest::newRow("three parts")                << QByteArray("000-192-0-2")   << true;
    QTest::newRow("five parts")                 << QByteArray("000-1-2-3-4-5") << true;
    QTest::newRow("an empty part")              << QByteArray("000-1--3-4")    << true;
    // clang-format on
}

void TestListCounts::dialablePhones()
{
    QFETCH(QByteArray, phone);
    QFETCH(bool, dialable);
    QCOMPARE(isDialablePhone(phone), dialable);
}

VELMORA_TEST_GUILESS_MAIN(TestListCounts)

#include "tst_listcounts.moc"
