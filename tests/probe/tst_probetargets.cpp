/*
 * Checks how nodelist entries become probe targets: which hosts and ports a node is reached on,
 * why a node cannot be tested, and which items a net, region or hub covers. A small nodelist is
 * parsed with treeOf into a NodeStore. Addresses are turned into items with AddressResolver, and
 * probeTargetsOf, isNetOrHub, itemsUnder and itemsOfNet are asked about those items. Results are
 * compared as address texts, so the expected lists read like the nodelist itself.
 */
#include "nodelist/tree/AddressResolver.h"
#include "probe/ProbeTargets.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A net whose nodes name their binkp service in every way an entry can, and ways it cannot.
const QByteArray NetList = ";A FidoNet Nodelist for Friday, December 11, 2026 -- Day number 345 : 12345\r\n"
                           "Zone,2,Zone_Two,Europe,Zed,-Unpublished-,300,CM\r\n"
                           "Region,50,Region_Fifty,Russia,Rex,-Unpublished-,300,CM\r\n"
                           ",9,Region_Node,Tver,Ria,-Unpublished-,300,CM,IBN:9.example.org\r\n"
                           "Host,5020,Moscow_Net,Moscow,Hal,-Unpublished-,300,CM,IBN:net.example.org\r\n"
                           ",1,Plain_Node,Moscow,Ann,-Unpublished-,300,CM,IBN\r\n"
                           ",2,Ina_Node,Moscow,Bob,-Unpublished-,300,CM,INA:ina.example.net,IBN:24555\r\n"
                           ",3,fido.example.org,Moscow,Cid,-Unpublished-,300,CM,IBN\r\n"
                           ",4,Telnet_Node,Moscow,Dan,-Unpublished-,300,CM,ITN:telnet.example.org,IFC\r\n"
                           ",5,Dialup_Node,Moscow,Eve,7-495-555-0105,300,CM\r\n"
                           ",6,Two_Hosts,Moscow,Fay,-Unpublished-,300,CM,IBN:a.example.org,IBN:[2001:db8::7]:24555,"
                           "IBN:a.example.org\r\n"
                           ",7,Six_Only,Moscow,Gus,-Unpublished-,300,CM,INO4,IBN:[2001:db8::8]\r\n"
                           "Hub,100,Hub_Hundred,Moscow,Hub,-Unpublished-,300,CM,IBN:hub.example.net\r\n"
                           ",101,Hub_Member,Moscow,Ida,-Unpublished-,300,CM,IBN:101.example.net\r\n"
                           ",102,Hub_Member_Two,Moscow,Jon,-Unpublished-,300,CM\r\n"
                           "Hub,200,Hub_Two_Hundred,Moscow,Kim,-Unpublished-,300,CM\r\n"
                           ",201,Later_Member,Moscow,Lee,-Unpublished-,300,CM\r\n"
                           "Host,5030,Other_Net,Moscow,Max,-Unpublished-,300,CM\r\n"
                           ",1,Other_Node,Moscow,Ned,-Unpublished-,300,CM,IBN:other.example.org\r\n";

// One resolver is built for the whole list and turns each item back into its address text, in the
// order given.
QStringList addressesOf(const NodeStore &tree, const std::vector<qsizetype> &items)
{
    AddressResolver addresses(tree);
    QStringList texts;
    for (const qsizetype item : items)
        texts.append(addresses.addressOf(item).text());
    return texts;
}

// Gives the first item at an address, or NoItem when there is none. The text must parse, as the
// dereference assumes.
qsizetype itemAt(const NodeStore &tree, const QString &address)
{
    const std::vector<qsizetype> items = AddressResolver(tree).itemsAt(*NodeAddress::fromText(address));
    return items.empty() ? NodeStore::NoItem : items.front();
}

} // namespace

// The nodes a test connects to, and how: from an entry as the Entry pane decodes it, and the nodes
// of a net or a hub.
class TestProbeTargets : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void targetOfAnEntry_data();
    void targetOfAnEntry();
    void whatTheListSaysOfTheNode();
    void netsAndHubs_data();
    void netsAndHubs();
};

void TestProbeTargets::targetOfAnEntry_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("endpoints"); // host and port
    QTest::addColumn<bool>("noIncomingIpv4");
    QTest::addColumn<QString>("notTested");
    // clang-format off
    QTest::newRow("IBN with its host") << "2:5020/0" << QStringList{u"net.example.org 24554"_s} << false << "";
    // IBN:24555 carries only a port, so the host comes from INA.
    QTest::newRow("INA's host, IBN's port") << "2:5020/2" << QStringList{u"ina.example.net 24555"_s} << false << "";
    // With a bare IBN, a system name shaped like a host name is used as the host. Plain_Node in
    // node 1 is not, so its row has no endpoint.
    QTest::newRow("the system name") << "2:5020/3" << QStringList{u"fido.example.org 24554"_s} << false << "";
    // a.example.org is listed twice but appears once. The bracketed IPv6 literal keeps its own
    // port 24555 and loses its brackets.
    QTest::newRow("each host once, an IPv6 address too")
        << "2:5020/6" << QStringList{u"a.example.org 24554"_s, u"2001:db8::7 24555"_s} << false << "";
    // INO4 marks a node that takes no incoming IPv4, and the flag is passed on with its one IPv6
    // endpoint.
    QTest::newRow("INO4") << "2:5020/7" << QStringList{u"2001:db8::8 24554"_s} << true << "";
    QTest::newRow("IBN with no host anywhere") << "2:5020/1" << QStringList{} << false
        << "its binkp service names no host";
    QTest::newRow("telnet and ifcico only") << "2:5020/4" << QStringList{} << false
        << "no binkp service; only ITN, IFC, which this test does not speak";
    QTest::newRow("dial-up only") << "2:5020/5" << QStringList{} << false << "no binkp service (IBN) in its entry";
    // clang-format on
}

void TestProbeTargets::targetOfAnEntry()
{
    QFETCH(QString, address);
    QFETCH(QStringList, endpoints);
    QFETCH(bool, noIncomingIpv4);
    QFETCH(QString, notTested);
    const NodeStore tree = treeOf(NetList);
    // One item in gives one target, whether it is testable or not.
    const std::vector<ProbeTarget> targets = probeTargetsOf(tree, {itemAt(tree, address)});
    QCOMPARE(targets.size(), size_t(1));
    QStringList found;
    for (const ProbeEndpoint &endpoint : targets.front().endpoints)
        found.append(endpoint.host + u' ' + QString::number(endpoint.port));
    QCOMPARE(found, endpoints);
    QCOMPARE(targets.front().noIncomingIpv4, noIncomingIpv4);
    QCOMPARE(targets.front().notTested, notTested);
    // A target is testable exactly when notTested is empty.
    QCOMPARE(isTestable(targets.front()), notTested.isEmpty());
}

void TestProbeTargets::whatTheListSaysOfTheNode()
{
    const NodeStore tree = treeOf(NetList);
    // Item 0 is the first record of the list, the zone line. Targets come back in the order of the
    // items passed.
    const std::vector<ProbeTarget> targets = probeTargetsOf(tree, {itemAt(tree, u"2:5020/101"_s), 0});
    // A zone's record is an entry too; an item of no record would be left out.
    QCOMPARE(targets.size(), size_t(2));
    const ProbeTarget &member = targets.front();
    QCOMPARE(member.address, u"2:5020/101"_s);
    QCOMPARE(member.network, u"FidoNet"_s);
    // Underscores in the system name become spaces in the station.
    QCOMPARE(member.station, u"Hub Member"_s);
    QCOMPARE(member.sysop, u"Ida"_s);
    QCOMPARE(member.location, u"Moscow"_s);
    QCOMPARE(targets.back().address, u"2:2/0"_s);
}

void TestProbeTargets::netsAndHubs_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isNetOrHub");
    // The host row covers nodes 1 to 7 and both hubs with their members, and stops before Host
    // 5030.
    QTest::addColumn<QStringList>("items");
    // clang-format off
    QTest::newRow("a host: its record, nodes and hubs, with the hubs' groups")
        << "2:5020/0" << true << QStringList{u"2:5020/0"_s, u"2:5020/1"_s, u"2:5020/2"_s, u"2:5020/3"_s, u"2:5020/4"_s, u"2:5020/5"_s,
                                            u"2:5020/6"_s, u"2:5020/7"_s, u"2:5020/100"_s, u"2:5020/101"_s, u"2:5020/102"_s,
                                            u"2:5020/200"_s, u"2:5020/201"_s};
    // Host 5020 follows Region 50 in the list, yet only node 9, under the region line, belongs to
    // the region.
    QTest::newRow("a region: its own nodes, not its hosts")
        << "2:50/0" << true << QStringList{u"2:50/0"_s, u"2:50/9"_s};
    // Hub 100 stops at Hub 200, which begins its own group.
    QTest::newRow("a hub: up to the next hub") << "2:5020/100" << true
        << QStringList{u"2:5020/100"_s, u"2:5020/101"_s, u"2:5020/102"_s};
    // Hub 200 runs until Host 5030 starts the next net.
    QTest::newRow("the last hub: up to the next host") << "2:5020/200" << true
        << QStringList{u"2:5020/200"_s, u"2:5020/201"_s};
    // A node and a zone are neither a net nor a hub, and nothing is listed under them.
    QTest::newRow("a node") << "2:5020/101" << false << QStringList{};
    QTest::newRow("a zone") << "2:2/0" << false << QStringList{};
    // clang-format on
}

void TestProbeTargets::netsAndHubs()
{
    QFETCH(QString, address);
    QFETCH(bool, isNetOrHub);
    QFETCH(QStringList, items);
    const NodeStore tree = treeOf(NetList);
    const qsizetype item = itemAt(tree, address);
    // The address must name an item, or the checks below would run on NoItem.
    QVERIFY(item != NodeStore::NoItem);
    QCOMPARE(::isNetOrHub(tree, item), isNetOrHub);
    QCOMPARE(addressesOf(tree, itemsUnder(tree, item)), items);
    // vmr probe --net ZONE:NET finds the same items as the net's item in the tree.
    const NodeAddress at = *NodeAddress::fromText(address);
    // Only nets and regions, whose address ends in /0, are also looked up by zone and net number.
    // Hubs are checked through the tree only.
    if (isNetOrHub && at.node == 0)
        QCOMPARE(addressesOf(tree, itemsOfNet(tree, at.zone, at.net)), items);
}

VELMORA_TEST_GUILESS_MAIN(TestProbeTargets)
#include "tst_probetargets.moc"
