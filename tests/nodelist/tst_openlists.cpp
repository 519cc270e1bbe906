#include "nodelist/compare/ComparedLists.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/points/NetZones.h"
#include "nodelist/points/PointlistReader.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodelistAddresses.h"
#include "nodelist/tree/NodelistLoader.h"
#include "nodelist/tree/OpenListsBuilder.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

// The tree of several lists open at once: a top level of lists, the keys of every list's items,
// and points under their bosses.
class TestOpenLists : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void oneNodelistIsItsOwnTree();
    void twoNodelists();
    void pointsUnderTheirBosses();
    void pointlistAlone();
    void pointRepeatedByAZoneList();
    void pointsTellApartBeyondSixteenBits();
    void madeItemsAndKeys();
    void treesAndPointsAddedAtOnce();
    void bossesFoundInTheNodelist();
    void addressesOfPointsForHistory();
    void detailsOfEveryKindOfItem_data();
    void detailsOfEveryKindOfItem();
};

namespace {

std::shared_ptr<const LineTable> fixture(const char *name)
{
    QFile file(QString::fromUtf8(VELMORA_TEST_DATA "/points/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return std::make_shared<const LineTable>(LineTable::fromFileBytes(file.readAll()));
}

NodeStore nodelistTree(const char *name)
{
    return buildNodeStore(fixture(name), {});
}

// Every item in tree order, one a line: its depth, key and text.
QStringList shown(const NodeStore &store, qsizetype parent = NodeStore::NoItem)
{
    QStringList lines;
    for (qsizetype row = 0; row < store.childCount(parent); ++row) {
        const qsizetype item = store.child(parent, row);
        lines.append(u"%1 %2 %3"_s.arg(store.depth(item)).arg(store.key(item), store.text(item)));
        lines += shown(store, item);
    }
    return lines;
}

// Every item is found again by its key.
bool keysFindTheirItems(const NodeStore &store)
{
    for (qsizetype item = 0; item < store.count(); ++item) {
        if (store.itemOfKey(store.key(item)) != item)
            return false;
    }
    return true;
}

QString addressOf(const NodeStore &store, const QString &key)
{
    const std::optional<NodeDetails> details = deriveNodeDetails(store, store.itemOfKey(key));
    return details ? details->address : u"(none)"_s;
}

// A FidoNet list, the R24 pointlist beside it and an fsxNet-like list.
NodeStore threeLists()
{
    const std::shared_ptr<const LineTable> pointLines = fixture("boss-zone.pnt");
    OpenListsBuilder builder({});
    builder.addNodelist(nodelistTree("zones.ndl"), u"FidoNet"_s, u"FidoNet"_s);
    builder.addPointlist(pointLines, readPointlist(*pointLines), u"FidoNet (R24PNT.005)"_s, u"FidoNet"_s);
    builder.addNodelist(nodelistTree("inline-points.ndl"), u"fsxNet"_s, u"fsxNet"_s);
    return builder.finish();
}

} // namespace

void TestOpenLists::oneNodelistIsItsOwnTree()
{
    OpenListsBuilder builder({});
    builder.addNodelist(nodelistTree("zones.ndl"), u"FidoNet"_s, u"FidoNet"_s);
    const NodeStore store = builder.finish();
    QCOMPARE(store.listCount(), 1);
    QCOMPARE(shown(store), shown(nodelistTree("zones.ndl")));
}

void TestOpenLists::twoNodelists()
{
    OpenListsBuilder builder({});
    builder.addNodelist(nodelistTree("zones.ndl"), u"FidoNet"_s, u"FidoNet"_s);
    builder.addNodelist(nodelistTree("inline-points.ndl"), u"fsxNet"_s, u"fsxNet"_s);
    const NodeStore store = builder.finish();
    QCOMPARE(store.listCount(), 2);
    QCOMPARE(store.childCount(NodeStore::NoItem), 2);
    const QStringList lines = shown(store);
    QCOMPARE(lines.first(), u"1 L1 FidoNet"_s);
    QVERIFY(lines.contains(u"1 L2 fsxNet"_s));
    // Each list's items one level deeper, the second list's keyed with its number.
    QVERIFY(lines.contains(u"2 K3 Zone 1 - North America"_s));
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) { return line.startsWith(u"2 K2:"_s); }));
    QVERIFY(keysFindTheirItems(store));
    // The same line in both lists is two items.
    QVERIFY(store.itemOfKey(u"K3"_s) != store.itemOfKey(u"K2:3"_s));
    QCOMPARE(store.linesOf(store.itemOfKey(u"K2:3"_s)).bytes(3), store.record(store.itemOfKey(u"K2:3"_s)));
    // The Changes pane's scope of an item reads its own list's records, the list's item aside.
    const ChangeScope scope = ChangeScope::ofItem(store, store.itemOfKey(u"K2:4"_s));
    QCOMPARE(scope.zone ? scope.zone->written() : QByteArray(), QByteArray("2"));
    QCOMPARE(scope.net ? scope.net->written() : QByteArray(), QByteArray("5020"));
}

// The address a history or a compare is asked for: a point's is its boss's with its number, a
// made boss's the one its Address label shows, a list's own item has none.
void TestOpenLists::addressesOfPointsForHistory()
{
    const NodeStore store = threeLists();
    const auto addressText = [&store](const QString &key) {
        const std::optional<ListAddress> address = addressOfItem(store, store.itemOfKey(key));
        return address ? QString::fromLatin1(address->text()) : u"(none)"_s;
    };
    QCOMPARE(addressText(u"K2:4"_s), u"2:240/2188.1"_s);
    QCOMPARE(addressText(u"K2:7"_s), u"2:240/5000"_s);
    QCOMPARE(addressText(u"L1"_s), u"(none)"_s);
}

// A Boss pointlist beside the nodelist of its network: the points of 2:240/2188 under its node,
// those of 2:240/5000, which the nodelist lacks, under a boss, net and zone made for it.
void TestOpenLists::pointsUnderTheirBosses()
{
    const std::shared_ptr<const LineTable> pointLines = fixture("boss-zone.pnt");
    OpenListsBuilder builder({});
    builder.addNodelist(nodelistTree("zones.ndl"), u"FidoNet"_s, u"FidoNet"_s);
    builder.addPointlist(pointLines, readPointlist(*pointLines), u"FidoNet (R24PNT.005)"_s, u"fidonet"_s);
    const NodeStore store = builder.finish();
    const QStringList lines = shown(store);
    const qsizetype node = lines.indexOf(u"5 K9 2188 - Node 2188"_s);
    QVERIFY2(node >= 0, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.mid(node + 1, 2), QStringList({u"6 K2:4 1 - Point One"_s, u"6 K2:5 2 - Point Two (Pvt)"_s}));
    QCOMPARE(lines.mid(lines.indexOf(u"1 L2 FidoNet (R24PNT.005)"_s)),
             QStringList({u"1 L2 FidoNet (R24PNT.005)"_s, u"2 L2:2 Zone 2 (not from a nodelist)"_s,
                          u"3 L2:2:240 Host 240 (not from a nodelist)"_s, u"4 K2:7 5000 (not from a nodelist)"_s,
                          u"5 K2:8 3 - Point Three"_s, u"5 K2:9 4 - Point Four (Hold)"_s,
                          u"5 K2:10 7 - Point Seven (Down)"_s}));
    QVERIFY(keysFindTheirItems(store));
    QVERIFY(!store.isRecord(store.itemOfKey(u"K2:7"_s)));
    QVERIFY(store.record(store.itemOfKey(u"K2:7"_s)).isEmpty());
}

// Opened alone, a Point-format list's points stand under their boss records, under a zone and a
// net made from their addresses; the zone comes from the default zone.
void TestOpenLists::pointlistAlone()
{
    const std::shared_ptr<const LineTable> lines = fixture("point-nozone.pnt");
    Pointlist points = readPointlist(*lines);
    QCOMPARE(points.resolveZones(2), 0);
    OpenListsBuilder builder({});
    builder.addPointlist(lines, std::move(points), u"Pointlist"_s, QString());
    const NodeStore store = builder.finish();
    // The host record that points follow is the net item, the points its own.
    QCOMPARE(shown(store),
             QStringList({u"1 L1:2 Zone 2 (not from a nodelist)"_s, u"2 K2 Host 5020 - Moscow Net"_s,
                          u"3 K3 1 - Host Point (Point)"_s, u"3 K4 1042 - Big BBS"_s, u"4 K5 1 - Point One (Point)"_s,
                          u"4 K6 2 - Point Two (Point)"_s}));
    QCOMPARE(addressOf(store, u"K3"_s), u"2:5020/0.1"_s);
    QCOMPARE(addressOf(store, u"K6"_s), u"2:5020/1042.2"_s);
    QVERIFY(keysFindTheirItems(store));
}

// A zone pointlist repeats the points of a regional one: each shows once, from the regional list.
void TestOpenLists::pointRepeatedByAZoneList()
{
    const std::shared_ptr<const LineTable> regional = fixture("boss-zone.pnt");
    const QByteArray zoneBytes
        = ";A FidoNet Z2 pointlist\r\nBoss,2:240/2188\r\n,1,Point_One,Berlin,Anna_Alpha,-,300\r\n"
          ",8,Point_Eight,Berlin,Hugo_H,-,300\r\nBoss,2:240/5000\r\n,3,Point_Three,Hamburg,Cora,-,300\r\n"
          ",4,Point_Four,Hamburg,Dirk,-,300\r\n,7,Point_Seven,Hamburg,Emma,-,300\r\n"
          ",9,Point_Nine,Hamburg,Ida,-,300\r\n"_ba;
    const auto zone = std::make_shared<const LineTable>(LineTable::fromFileBytes(zoneBytes));
    OpenListsBuilder builder({});
    builder.addNodelist(nodelistTree("zones.ndl"), u"FidoNet"_s, u"FidoNet"_s);
    builder.addPointlist(zone, readPointlist(*zone), u"Z2PNT"_s, u"FidoNet"_s);
    builder.addPointlist(regional, readPointlist(*regional), u"R24PNT"_s, u"FidoNet"_s);
    const NodeStore store = builder.finish();
    QStringList points;
    for (const QString &line : shown(store)) {
        if (line.contains(u"Point "_s))
            points.append(line.section(u' ', 1));
    }
    QCOMPARE(points,
             QStringList({u"K2:4 8 - Point Eight"_s, u"K3:4 1 - Point One"_s, u"K3:5 2 - Point Two (Pvt)"_s,
                          u"K2:9 9 - Point Nine"_s, u"K3:8 3 - Point Three"_s, u"K3:9 4 - Point Four (Hold)"_s,
                          u"K3:10 7 - Point Seven (Down)"_s}));
}

// Two pointlists of one network share out their points by whole addresses: point 65537 is not
// point 1, nor is a boss in net 65776 one in net 240.
void TestOpenLists::pointsTellApartBeyondSixteenBits()
{
    const auto list = [](const QByteArray &bytes) {
        return std::make_shared<const LineTable>(LineTable::fromFileBytes(bytes));
    };
    const auto regional = list(";A FidoNet R24 pointlist\r\nBoss,2:240/2188\r\n,1,One,Berlin,Anna,-,300\r\n"_ba);
    const auto zone = list(";A FidoNet Z2 pointlist\r\nBoss,2:240/2188\r\n,65537,Far_Point,Berlin,Bert,-,300\r\n"
                           "Boss,2:65776/2188\r\n,1,Far_Net,Berlin,Cora,-,300\r\n"_ba);
    OpenListsBuilder builder({});
    builder.addNodelist(nodelistTree("zones.ndl"), u"FidoNet"_s, u"FidoNet"_s);
    builder.addPointlist(regional, readPointlist(*regional), u"R24PNT"_s, u"FidoNet"_s);
    builder.addPointlist(zone, readPointlist(*zone), u"Z2PNT"_s, u"FidoNet"_s);
    const NodeStore store = builder.finish();
    QStringList points;
    for (qsizetype item = 0; item < store.count(); ++item) {
        if (store.isPoint(item))
            points.append(addressOf(store, store.key(item)));
    }
    points.sort();
    QCOMPARE(points, QStringList({u"2:240/2188.1"_s, u"2:240/2188.65537"_s, u"2:65776/2188.1"_s}));
}

void TestOpenLists::madeItemsAndKeys()
{
    NodeStore store(fixture("zones.ndl"), {});
    const qsizetype list = store.addMade(NodeStore::NoItem, 0, 0, RecordClass::Zone, u"FidoNet"_s, u"L1"_s);
    QVERIFY(list != NodeStore::NoItem);
    // A key is one item's.
    QCOMPARE(store.addMade(NodeStore::NoItem, 0, 0, RecordClass::Zone, u"Again"_s, u"L1"_s), NodeStore::NoItem);
    const qsizetype zone = store.add(list, 3, RecordClass::Zone);
    QCOMPARE(store.parent(zone), list);
    // Lines still come in order within a list; a made item on a line takes its place in that order.
    QCOMPARE(store.add(list, 3, RecordClass::Zone), NodeStore::NoItem);
    QCOMPARE(store.addMade(zone, 0, 2, RecordClass::Node, u"Made"_s, u"K2"_s), NodeStore::NoItem);
    QVERIFY(store.addMade(zone, 0, 5, RecordClass::Node, u"Made"_s, u"K5"_s) != NodeStore::NoItem);
    QCOMPARE(store.itemOfKey(u"K5"_s), store.itemOfLine(5));
    QCOMPARE(store.text(store.itemOfKey(u"K5"_s)), u"Made"_s);
    QCOMPARE(store.itemOfKey(u"K3"_s), zone);
    for (const QString &key : {u"K03"_s, u"K2:3"_s, u"K1:3"_s, u"K"_s, u"L2"_s, u"K3:"_s})
        QCOMPARE(store.itemOfKey(key), NodeStore::NoItem);
}

void TestOpenLists::detailsOfEveryKindOfItem_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("station");
    // clang-format off
    QTest::newRow("a list's own item") << "L2" << "(none)" << "";
    QTest::newRow("a node of the first list") << "K9" << "2:240/2188" << "Node 2188";
    QTest::newRow("a point under it") << "K2:4" << "2:240/2188.1" << "Point One";
    QTest::newRow("a point with a keyword") << "K2:5" << "2:240/2188.2  (Pvt)" << "Point Two";
    QTest::newRow("a boss made for points") << "K2:7" << "2:240/5000" << "";
    QTest::newRow("its point") << "K2:8" << "2:240/5000.3" << "Point Three";
    QTest::newRow("a zone made for a boss") << "L2:2" << "2:2/0" << "";
    QTest::newRow("a net made for a boss") << "L2:2:240" << "2:240/0" << "";
    QTest::newRow("a node of the third list") << "K3:4" << "2:5020/1042" << "Big BBS";
    QTest::newRow("the same line of the first") << "K4" << "1:240/0  (Host)" << "Net 240 In One";
    // clang-format on
}

// Each item's details come from its own list's line, its address from the items above it: a
// list's item adds nothing, a point is its boss's address and its number.
void TestOpenLists::detailsOfEveryKindOfItem()
{
    QFETCH(QString, key);
    QFETCH(QString, address);
    QFETCH(QString, station);
    const NodeStore store = threeLists();
    QVERIFY(key.startsWith(u'L') || store.itemOfKey(key) != NodeStore::NoItem);
    QCOMPARE(addressOf(store, key), address);
    const std::optional<NodeDetails> details = deriveNodeDetails(store, store.itemOfKey(key));
    QCOMPARE(details ? details->station : QString(), station);
    // vmr's way to the same texts.
    NodeDetailBytes bytes(store);
    const auto texts = bytes.of(store.itemOfKey(key));
    if (details) {
        QVERIFY(texts);
        QCOMPARE(QString::fromUtf8((*texts)[0]), address);
        QCOMPARE(QString::fromUtf8((*texts)[1]), station);
    }
}

VELMORA_TEST_GUILESS_MAIN(TestOpenLists)
#include "tst_openlists.moc"

// A nodelist's tree appended under a list's item keeps its shape; points added in one step stop at
// the first out of line order or under no item.
void TestOpenLists::treesAndPointsAddedAtOnce()
{
    const NodeStore tree = nodelistTree("zones.ndl");
    NodeStore store(fixture("zones.ndl"), {});
    const qsizetype second = store.addList(fixture("boss-zone.pnt"));
    const qsizetype list = store.addListItem(0, u"FidoNet"_s);
    const qsizetype first = store.appendTree(list, 0, tree);
    QCOMPARE(first, list + 1);
    QCOMPARE(store.childCount(list), tree.childCount(NodeStore::NoItem));
    for (qsizetype item = 0; item < tree.count(); ++item) {
        QCOMPARE(store.key(first + item), tree.key(item));
        QCOMPARE(store.row(first + item), tree.row(item));
        QCOMPARE(store.parent(first + item), tree.parent(item) == NodeStore::NoItem ? list : first + tree.parent(item));
    }
    // A list is appended once.
    QCOMPARE(store.appendTree(list, 0, tree), NodeStore::NoItem);

    const qsizetype boss = store.itemOfKey(u"K9"_s);
    const qsizetype before = store.count();
    QCOMPARE(store.addPoints(second, {{qint32(boss), 4}, {qint32(boss), 5}, {qint32(boss), 5}, {qint32(boss), 9}}), 2);
    QCOMPARE(store.childCount(boss), 2);
    QVERIFY(store.isPoint(before) && store.isPoint(before + 1));
    QCOMPARE(store.key(before + 1), u"K2:5"_s);
    QCOMPARE(store.row(before + 1), 1);
    QCOMPARE(store.addPoints(second, {{qint32(store.count()), 9}}), 0);
    QCOMPARE(store.addPoints(second, {{-1, 9}}), 0);
    QVERIFY(keysFindTheirItems(store));
}

// The bosses of a pointlist looked up in its nodelist's tree, in and out of the list's order: a
// node under its zone, region or host, node 0 as the net itself, the first of a repeated node, a
// net repeated in another region, nothing under a net whose number is unreadable.
void TestOpenLists::bossesFoundInTheNodelist()
{
    const QByteArray nodelist = ";A test list\n"
                                "Zone,2,Europe,Paris,Zed,-,300\n"       // 2
                                ",20,Zone_Node,Paris,Zoe,-,300\n"       // 3
                                "Region,24,Germany,Berlin,Rex,-,300\n"  // 4
                                ",1,Region_Node,Berlin,Rita,-,300\n"    // 5
                                "Host,240,Berlin,Berlin,Hal,-,300\n"    // 6
                                "Hub,100,Hub,Berlin,Hub,-,300\n"        // 7
                                ",2188,First,Berlin,Ann,-,300\n"        // 8
                                ",5,Lower,Berlin,Bob,-,300\n"           // 9
                                ",2188,Again,Berlin,Cid,-,300\n"        // 10
                                "Host,x41,Bad,Berlin,Dan,-,300\n"       // 11
                                ",7,Lost,Berlin,Eve,-,300\n"            // 12
                                "Region,25,Austria,Wien,Fay,-,300\n"    // 13
                                "Host,240,Again,Wien,Gus,-,300\n"       // 14
                                ",3000,Later,Wien,Ida,-,300\n"          // 15
                                "Zone,3,Asia,Tokyo,Jo,-,300\n"          // 16
                                "Host,240,Tokyo,Tokyo,Kim,-,300\n"      // 17
                                ",2188,Other_Zone,Tokyo,Lu,-,300\n"_ba; // 18
    const NodeStore tree = buildNodeStore(std::make_shared<const LineTable>(LineTable::fromFileBytes(nodelist)), {});
    NodelistAddresses addresses(tree);
    const auto keyOf = [&](qint32 zone, qint32 net, qint32 node) {
        const qsizetype item = addresses.find(zone, net, node);
        return item == NodeStore::NoItem ? u"none"_s : tree.key(item);
    };
    const struct
    {
        qint32 zone, net, node;
        const char16_t *key;
    } lookups[] = {
        {2, 2, 0, u"K2"},        {2, 2, 20, u"K3"},      {2, 24, 0, u"K4"},    {2, 24, 1, u"K5"},
        {2, 240, 0, u"K6"},      {2, 240, 5, u"K9"},     {2, 240, 100, u"K7"}, {2, 240, 2188, u"K8"},
        {2, 240, 2188, u"K8"},   {2, 240, 3000, u"K15"}, {2, 240, 6, u"none"}, {2, 240, 7, u"none"},
        {3, 240, 2188, u"K18"},  {3, 240, 0, u"K17"},    {2, 240, 100, u"K7"}, {2, 25, 0, u"K13"},
        {4, 240, 2188, u"none"}, {2, 241, 1, u"none"},   {2, 2, 20, u"K3"},    {3, 3, 0, u"K16"},
    };
    for (const auto &lookup : lookups) {
        QCOMPARE(keyOf(lookup.zone, lookup.net, lookup.node), QString::fromUtf16(lookup.key));
    }
}
