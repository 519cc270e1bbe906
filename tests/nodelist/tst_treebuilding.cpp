/*
 * Builds NodeStore trees from nodelist bytes and checks them item by item. The data rows pass file
 * bytes and station-option letters through treeOf, then compare a dump of each item's key, depth
 * and text. Each key is the source line number, so comments, blank lines and skipped records leave
 * gaps. Zone, Region and Host records set the depth: each one ends the levels below it, and other
 * records sit under the latest of them. The other tests check lookups by line, key and path,
 * loading a fixture file, and the cases NodeStore::add refuses.
 */
#include "nodelist/tree/NodelistLoader.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTreeBuilding : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each row has the nodelist bytes, the station options as letters for stationOptionsOfLetters,
    // and the expected dump.
    void build_data();
    void build();
    void keysAndPaths();
    void netSegmentFixture();
    void addRefusesWhatACallerMustNotDo();
};

namespace {

// One line per item in the order of adding: key, depth and text.
QStringList dump(const NodeStore &tree)
{
    QStringList lines;
    for (qsizetype item = 0; item < tree.count(); ++item)
        lines.append(u"%1 %2 %3"_s.arg(tree.key(item)).arg(tree.depth(item)).arg(tree.text(item)));
    return lines;
}

} // namespace

void TestTreeBuilding::build_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("stations");
    QTest::addColumn<QStringList>("expected");

    // clang-format off
    QTest::newRow("zone, region, host, nodes")
        << QByteArray("Zone,2,Europe\r\nRegion,24,Germany\r\nHost,240,Net_240\r\n,1,Node_One\r\nHub,13,Station\r\n")
        << "ZRHN"
        << QStringList{u"K1 1 Zone 2 - Europe"_s, u"K2 2 Region 24 - Germany"_s, u"K3 3 Host 240 - Net 240"_s,
                       u"K4 4 1 - Node One"_s, u"K5 4 13 - Station (Hub)"_s};
    // Keys count every line read, comments and blank lines included: the zone on the fourth line
    // is K4 and the node on the sixth is K6.
    QTest::newRow("comments and blank lines keep their numbers")
        << QByteArray(";A header\r\n\r\n   \r\nZone,1\r\n; between\r\n,5\r\n") << "ZRHN"
        << QStringList{u"K4 1 Zone 1"_s, u"K6 2 5"_s};
    // With no station letters, only the number and any status in parentheses are left.
    QTest::newRow("station options off")
        << QByteArray("Zone,2,Europe\r\nRegion,24,Germany\r\nHost,240,Net\r\nHub,5,Big_Board\r\n") << ""
        << QStringList{u"K1 1 Zone 2"_s, u"K2 2 Region 24"_s, u"K3 3 Host 240"_s, u"K4 4 5 (Hub)"_s};
    // With N, only node items keep their station names, so the zone loses its name.
    QTest::newRow("only node stations")
        << QByteArray("Zone,2,Europe\r\nHub,5,Big_Board\r\n") << "N"
        << QStringList{u"K1 1 Zone 2"_s, u"K2 2 5 - Big Board (Hub)"_s};
    // Keywords match in any case and with blanks around them, and Pvt, Hold and Down show as a
    // status in the same way as Hub.
    QTest::newRow("keywords in any case with blanks around")
        << QByteArray("  zone ,1\r\n hub ,5,X\r\nPVT,6\r\nhold,7\r\nDown,8\r\n") << "ZRHN"
        << QStringList{u"K1 1 Zone 1"_s, u"K2 2 5 - X (Hub)"_s, u"K3 2 6 (Pvt)"_s, u"K4 2 7 (Hold)"_s, u"K5 2 8 (Down)"_s};
    // An unknown keyword such as Point adds no item and becomes no parent, so the next node stays
    // under the host. Its line still counts, which makes the node K4.
    QTest::newRow("other keywords add nothing and change nothing")
        << QByteArray("Zone,1\r\nHost,100\r\nPoint,1,P\r\n,2\r\n") << "ZRHN"
        << QStringList{u"K1 1 Zone 1"_s, u"K2 2 Host 100"_s, u"K4 3 2"_s};
    // A level may be skipped: the host hangs straight from the zone, and a node under a region
    // sits at depth 3.
    QTest::newRow("host right under a zone, node right under a region")
        << QByteArray("Zone,1\r\nHost,100\r\n,1\r\nRegion,10\r\n,2\r\n") << "ZRHN"
        << QStringList{u"K1 1 Zone 1"_s, u"K2 2 Host 100"_s, u"K3 3 1"_s, u"K4 2 Region 10"_s, u"K5 3 2"_s};
    QTest::newRow("a new region ends the previous region's host")
        << QByteArray("Zone,1\r\nRegion,10\r\nHost,100\r\n,1\r\nRegion,11\r\n,2\r\n") << "ZRHN"
        << QStringList{u"K1 1 Zone 1"_s, u"K2 2 Region 10"_s, u"K3 3 Host 100"_s, u"K4 4 1"_s, u"K5 2 Region 11"_s, u"K6 3 2"_s};
    QTest::newRow("a new zone ends region and host")
        << QByteArray("Zone,1\r\nRegion,10\r\nHost,100\r\nZone,2\r\n,7\r\n") << "ZRHN"
        << QStringList{u"K1 1 Zone 1"_s, u"K2 2 Region 10"_s, u"K3 3 Host 100"_s, u"K4 1 Zone 2"_s, u"K5 2 7"_s};
    // Before the first Zone, a Region is a top item at depth 1, and the records after it nest
    // under it as usual.
    QTest::newRow("records before any zone stand at the top")
        << QByteArray("Region,1,Old_Region\r\n,5\r\nHost,125\r\n,3\r\nZone,1\r\n,1\r\n") << "ZRHN"
        << QStringList{u"K1 1 Region 1 - Old Region"_s, u"K2 2 5"_s, u"K3 2 Host 125"_s, u"K4 3 3"_s, u"K5 1 Zone 1"_s, u"K6 2 1"_s};
    QTest::newRow("a node before anything")
        << QByteArray(",1,Lonely\r\nHost,2\r\n") << "ZRHN" << QStringList{u"K1 1 1 - Lonely"_s, u"K2 1 Host 2"_s};
    // Underscores become blanks, and a name left empty by that still keeps the " - " separator.
    QTest::newRow("station of underscores only")
        << QByteArray("Zone,1,___\r\n") << "ZRHN" << QStringList{u"K1 1 Zone 1 - "_s};
    // Names of many lengths with underscores in every position show that every underscore is
    // replaced. A trailing underscore becomes a blank that is then trimmed, as in "A_" giving "A".
    QTest::newRow("underscores at every place, in stations of every length")
        << QByteArray("Zone,1\r\n,1,A_C_E_G\r\n,2,A_CDEF_H\r\n,3,A_CDEFG_I\r\n,4,A_CDEFGHIJKLMN_P\r\n"
                      ",5,A_CDEFGHIJKLMNO_Q\r\n,6,^`^`_`^`\r\n,7,A_CD\r\n,8,AB_DE\r\n,9,A_CD_F\r\n,10,A_\r\n")
        << "ZRHN"
        << QStringList{u"K1 1 Zone 1"_s, u"K2 2 1 - A C E G"_s, u"K3 2 2 - A CDEF H"_s, u"K4 2 3 - A CDEFG I"_s,
                       u"K5 2 4 - A CDEFGHIJKLMN P"_s, u"K6 2 5 - A CDEFGHIJKLMNO Q"_s, u"K7 2 6 - ^`^` `^`"_s, u"K8 2 7 - A CD"_s, u"K9 2 8 - AB DE"_s, u"K10 2 9 - A CD F"_s,
                       u"K11 2 10 - A"_s};
    // A station of blanks alone trims to nothing and, unlike the row of underscores, shows no
    // separator.
    QTest::newRow("station of blanks only") << QByteArray("Zone,1,   \r\n") << "ZRHN" << QStringList{u"K1 1 Zone 1"_s};
    // A missing number leaves an empty one, so the text ends in a blank, and a keyword alone still
    // makes an item.
    QTest::newRow("few fields") << QByteArray("Zone,2\r\nZone\r\nHost,\r\n") << "ZRHN"
                                << QStringList{u"K1 1 Zone 2"_s, u"K2 1 Zone "_s, u"K3 2 Host "_s};
    // The number and the station are trimmed, and any field after the station is ignored.
    QTest::newRow("number and station trimmed, ampersand single")
        << QByteArray("Zone, 7 ,  Joe's_&_Co  ,x\r\n") << "ZRHN" << QStringList{u"K1 1 Zone 7 - Joe's & Co"_s};
    QTest::newRow("no final line end") << QByteArray("Zone,1\r\n,2") << "ZRHN" << QStringList{u"K1 1 Zone 1"_s, u"K2 2 2"_s};
    // LF, CR and CRLF each end a line, while LF followed by CR counts as two ends. The empty line
    // between them takes a number, so the last node is K6.
    QTest::newRow("every kind of line end")
        << QByteArray("Zone,1\n,1\r,2\r\n,3\n\r,4") << "ZRHN"
        << QStringList{u"K1 1 Zone 1"_s, u"K2 2 1"_s, u"K3 2 2"_s, u"K4 2 3"_s, u"K6 2 4"_s};
    QTest::newRow("Windows-1252 station")
        << QByteArray("Zone,2,M\xFCnchen\r\n") << "ZRHN" << QStringList{QString::fromUtf8("K1 1 Zone 2 - M\xC3\xBCnchen")};
    // A byte-order mark before bytes that are not UTF-8 does not stop Windows-1252 decoding, and
    // it does not become part of the first keyword.
    QTest::newRow("byte-order mark before a Windows-1252 list")
        << QByteArray("\xEF\xBB\xBFZone,2,M\xFCnchen\r\n,1\r\n") << "ZRHN"
        << QStringList{QString::fromUtf8("K1 1 Zone 2 - M\xC3\xBCnchen"), u"K2 2 1"_s};
    // Keywords are compared upper-cased, and this letter upper-cases to the ASCII I, so the line
    // counts as Region.
    QTest::newRow("dotless i upper-cases to a keyword")
        << QByteArray("Zone,1\r\nReg\xC4\xB1on,10\r\n") << "ZRHN" << QStringList{u"K1 1 Zone 1"_s, u"K2 2 Region 10"_s};
    // The explicit length keeps the embedded zero byte, and no record here forms an item.
    QTest::newRow("binary noise adds nothing") << QByteArray("\x01\x02,\xFF\0\r\n\x1A", 8) << "ZRHN" << QStringList();
    QTest::newRow("empty file") << QByteArray() << "ZRHN" << QStringList();
    // clang-format on
}

void TestTreeBuilding::build()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, stations);
    QFETCH(QStringList, expected);
    QCOMPARE(dump(treeOf(bytes, stationOptionsOfLetters(stations))), expected);
}

void TestTreeBuilding::keysAndPaths()
{
    const NodeStore tree = treeOf("Zone,2,Europe\r\n;\r\nRegion,24\r\nHost,240\r\nHub,13,Station\r\n");
    QCOMPARE(tree.count(), 4);
    // fullPath joins the texts from the top item down to this one, separated by commas.
    QCOMPARE(tree.fullPath(3), u"Zone 2 - Europe,Region 24,Host 240,13 - Station (Hub)"_s);
    QCOMPARE(tree.itemOfLine(5), 3);
    QCOMPARE(tree.itemOfLine(2), NodeStore::NoItem);
    QCOMPARE(tree.itemOfKey(u"K3"_s), 1);
    // Only a capital K followed by the line number, with no sign, blank or leading zero, finds an
    // item. K2 is the comment line and has none.
    for (const char *bad : {"K2", "K03", "k3", "K", "K+3", "K 3", "3", "K99999999999999999"})
        QCOMPARE(tree.itemOfKey(QString::fromLatin1(bad)), NodeStore::NoItem);
    QCOMPARE(tree.parent(0), NodeStore::NoItem);
    QCOMPARE(tree.parent(3), 2);
    // NoItem stands for the top of the tree, which holds only the zone.
    QCOMPARE(tree.childCount(NodeStore::NoItem), 1);
    QCOMPARE(tree.child(2, 0), 3);
    QCOMPARE(tree.child(2, 1), NodeStore::NoItem);
    QCOMPARE(tree.recordClass(1), RecordClass::Region);
}

void TestTreeBuilding::netSegmentFixture()
{
    // The fixture's first line adds no item, so keys start at K2. With no Zone before it, the Host
    // stands at depth 1.
    const auto lines = readNodelistLines(QString::fromUtf8(VELMORA_TEST_DATA "/net-segment.txt"));
    const NodeStore tree = buildNodeStore(lines, StationOptions());
    QCOMPARE(dump(tree),
             (QStringList{u"K2 1 Host 5020 - Moscow Net"_s, u"K3 2 1 - First Node"_s, u"K4 2 100 - Central Hub (Hub)"_s,
                          u"K5 2 101 - Under The Hub"_s}));
}

void TestTreeBuilding::addRefusesWhatACallerMustNotDo()
{
    // The line table holds a zone line and two node lines. add takes a parent item, a line number
    // counted from 1 and a record class.
    NodeStore tree(std::make_shared<const LineTable>(LineTable::fromFileBytes("Zone,1\r\n,1\r\n,2\r\n")),
                   StationOptions());
    QCOMPARE(tree.add(NodeStore::NoItem, 1, RecordClass::Zone), 0);
    QCOMPARE(tree.add(5, 2, RecordClass::Node), NodeStore::NoItem); // no such parent
    QCOMPARE(tree.add(0, 1, RecordClass::Node), NodeStore::NoItem); // a line that already has its item
    QCOMPARE(tree.add(0, 3, RecordClass::Node), 1);
    QCOMPARE(tree.add(0, 2, RecordClass::Node), NodeStore::NoItem); // lines come in order
    // Refused adds leave nothing behind, so only the two accepted items remain.
    QCOMPARE(tree.count(), 2);
    QCOMPARE(tree.recordClass(0), RecordClass::Zone);
    QCOMPARE(tree.text(1), u"2"_s);
}

VELMORA_TEST_GUILESS_MAIN(TestTreeBuilding)
#include "tst_treebuilding.moc"
