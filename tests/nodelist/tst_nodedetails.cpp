/*
 * Checks that deriveNodeDetails turns an item of a tree built from nodelist bytes into the address
 * label and field texts the window shows, and that NodeDetailBytes gives the same seven texts
 * straight from the record's bytes. Each test builds a NodeStore with treeOf from a small list and
 * finds items by key; in the lists shown here, K1, K2 and so on follow the lines in order. Every
 * list is tried with each entry of EndsOfList after it. Other tests cover NodeAddress::fromText on
 * written addresses and AddressResolver::itemsAt, which finds the items at one address.
 */
#include "nodelist/tree/NodeDetails.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The seven texts the Node Information frame shows for a tree item.
class TestNodeDetails : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each *_data slot fills the rows that the slot of the same name after it runs once per row.
    void address_data();
    void address();
    void fields_data();
    void fields();
    void encodings();
    void itemOutsideTheTree();
    void writtenAddresses_data();
    void writtenAddresses();
    void itemsAtAnAddress_data();
    void itemsAtAnAddress();
};

namespace {

// "Ghost" and "Regional" stand inside station names here, so only the first field may give an item
// its kind. Node 13 appears both under the zone and under the region, at different addresses.
const QByteArray Ghosts = "Zone,2,Europe\r\n"
                          ",13,Ghost_BBS\r\n"
                          ",14,Regional_Hosting\r\n"
                          "Region,24,Ghost_Region\r\n"
                          ",13,Ghost_BBS\r\n"
                          "Host,240,Ghost_Net\r\n"
                          ",15,Hosted_Region\r\n";

// A region and a host come before any zone, and the rows expect zone 0 for them until "Zone,1"
// starts zone 1.
const QByteArray BeforeZones = "Region,10,Old_Region\r\n"
                               "Host,125,Old_Net\r\n"
                               ",3,Old_Node\r\n"
                               "Zone,1,New_Zone\r\n"
                               ",4,Zone_Node\r\n";

// Numbers that are missing, made of letters, fractional, negative or wider than 32 bits, each on
// an item of a different kind.
const QByteArray NoNumbers = "Zone,,No_Number\r\n"
                             "Host,abc,Letters\r\n"
                             ",,Nameless\r\n"
                             ",x5\r\n"
                             "Zone,3.5,Rounded\r\n"
                             "Zone,-1,Negative\r\n"
                             "Zone,99999999999,Huge\r\n"
                             "Host,99999999999\r\n";

// Numbers as odd as a file may hold, in the places they stand in.
const QByteArray OddNumbers = "Zone,0042,Leading_Zeros\r\n" // K1
                              ",12a,Letter_After\r\n"       // K2
                              ", 1 2 ,Blank_Inside\r\n"     // K3
                              ",-3,Minus\r\n"               // K4
                              ",+4,Plus\r\n"                // K5
                              ",1E,Exponent\r\n"            // K6
                              ",99999999999,Huge\r\n"       // K7
                              ",,Empty\r\n"                 // K8
                              ",Zone5,7\r\n"                // K9
                              ",Host5,7\r\n"                // K10
                              ",ho\xc5\xbft5,7\r\n";        // K11: a long s, upper-cased an S

// Zone, region and host numbers that a station name shown after them reads on into.
const QByteArray StationsInNumbers = "Zone,1E,2\r\n"      // K1
                                     ",5\r\n"             // K2
                                     "Host,2.5d,1\r\n"    // K3
                                     ",6\r\n"             // K4
                                     "Region, 3 4 ,R\r\n" // K5
                                     ",7\r\n"             // K6
                                     "Zone,,5\r\n"        // K7
                                     ",8\r\n";            // K8

// Nodes whose numbers begin with the name of a kind, one of them before the first zone.
const QByteArray KindsInNumbers = ",Zone5,9\r\n"   // K1
                                  "Zone,3\r\n"     // K2
                                  "Region,30\r\n"  // K3
                                  ",Host7,1\r\n"   // K4
                                  ",region 8\r\n"; // K5

// Gives "(none)" when no details can be derived, so a row can expect that text instead of the test
// failing on an empty optional.
QString addressOf(const NodeStore &tree, const QString &key)
{
    const std::optional<NodeDetails> details = deriveNodeDetails(tree, tree.itemOfKey(key));
    return details ? details->address : u"(none)"_s;
}

// The texts vmr writes, made from the record's bytes: they must be the window's texts.
QStringList textsFromBytes(const NodeStore &tree, qsizetype item)
{
    // A NodeStore reader that gives the seven texts of an item as byte views into the record,
    // without building QStrings first.
    NodeDetailBytes bytes(tree);
    const std::optional<std::array<QByteArrayView, 7>> texts = bytes.of(item);
    QStringList decoded;
    // When of() gives nothing, seven empty views stand in, so the result is seven empty strings
    // and the comparison with the window texts fails instead of the loop reading an empty
    // optional.
    for (const QByteArrayView text : texts.value_or(std::array<QByteArrayView, 7>()))
        decoded.append(QString::fromUtf8(text));
    return decoded;
}

// What may follow a list: nothing, or a long comment. vmr copies the records that lie well before
// the end of the file in blocks that read past them, the last few exactly: both ways are checked.
const QByteArray EndsOfList[] = {QByteArray(), "\r\n;" + QByteArray(80, '=')};

// Copies the fixed array into a QStringList so that QCOMPARE can be used against textsFromBytes
// and can report which entry differs.
QStringList windowTexts(const NodeDetails &details)
{
    const std::array<QString, 7> texts = details.texts();
    return QStringList(texts.begin(), texts.end());
}

} // namespace

// Most rows run twice, once with station names shown on every kind of item and once with none,
// since a shown name can change how a number is read.
void TestNodeDetails::address_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("stations"); // station names on every kind of item, or on none
    QTest::addColumn<QString>("key");
    // A label is zone:net/node; an item that is not a plain node also gets two blanks and its
    // keyword in parentheses, for example "2:250/13  (Hub)".
    QTest::addColumn<QString>("expected");

    // clang-format off
    for (const bool stations : {true, false}) {
        // Returns a pointer because a lambda with a deduced return type would return a copy of the
        // QTestData reference. The suffix keeps the row names of the two passes apart.
        const auto row = [stations](const char *name) {
            return &QTest::addRow("%s%s", name, stations ? "" : ", no station names");
        };
        *row("zone") << SampleList << stations << "K2" << "2:2/0  (Zone)";
        *row("node directly under the zone") << SampleList << stations << "K3" << "2:2/5";
        *row("host directly under the zone") << SampleList << stations << "K4" << "2:250/0  (Host)";
        *row("hub under that host") << SampleList << stations << "K5" << "2:250/13  (Hub)";
        *row("node under that host") << SampleList << stations << "K6" << "2:250/14";
        *row("region") << SampleList << stations << "K8" << "2:24/0  (Region)";
        *row("node directly under the region") << SampleList << stations << "K9" << "2:24/7";
        *row("host under the region") << SampleList << stations << "K10" << "2:240/0  (Host)";
        *row("node under a host under a region") << SampleList << stations << "K11" << "2:240/13";
        *row("second zone") << SampleList << stations << "K13" << "1:1/0  (Zone)";
        *row("last line, no line break") << SampleList << stations << "K15" << "1:250/13";

        *row("Ghost BBS directly under the zone") << Ghosts << stations << "K2" << "2:2/13";
        *row("REGION inside a station name") << Ghosts << stations << "K3" << "2:2/14";
        *row("Ghost BBS under a region") << Ghosts << stations << "K5" << "2:24/13";
        *row("a host whose station says Ghost") << Ghosts << stations << "K6" << "2:240/0  (Host)";
        *row("REGION inside a station under a host") << Ghosts << stations << "K7" << "2:240/15";

        *row("region before any zone") << BeforeZones << stations << "K1" << "0:10/0  (Region)";
        *row("host under it") << BeforeZones << stations << "K2" << "0:125/0  (Host)";
        *row("node under that host") << BeforeZones << stations << "K3" << "0:125/3";
        *row("the first zone after them") << BeforeZones << stations << "K4" << "1:1/0  (Zone)";
        *row("node of that zone") << BeforeZones << stations << "K5" << "1:1/4";
    }

    // The text of an item gives its address, read as LeadingNumber reads it: digits after leading
    // zeros, up to a letter or a blank; a sign; an exponent; a number beyond 32 bits is 0.
    for (const bool stations : {true, false}) {
        const auto row = [stations](const char *name) {
            return &QTest::addRow("%s%s", name, stations ? "" : ", no station names");
        };
        *row("leading zeros") << OddNumbers << stations << "K1" << "42:42/0  (Zone)";
        *row("a letter after the digits") << OddNumbers << stations << "K2" << "42:42/12";
        *row("a blank inside: the text's first word") << OddNumbers << stations << "K3" << "42:42/1";
        *row("minus") << OddNumbers << stations << "K4" << "42:42/-3";
        *row("plus") << OddNumbers << stations << "K5" << "42:42/4";
        *row("an exponent letter with nothing after it") << OddNumbers << stations << "K6" << "42:42/1";
        *row("node number beyond 32 bits") << OddNumbers << stations << "K7" << "42:42/0";
        *row("empty node number") << OddNumbers << stations << "K8" << "42:42/0";
        *row("a node numbered Zone5 reads as a zone") << OddNumbers << stations << "K9" << "42:42/0";
        *row("zone, region and host numbers in a station name") << StationsInNumbers << stations << "K2"
            << (stations ? "0:0/5" : "1:1/5");
        *row("a region number with a blank inside") << StationsInNumbers << stations << "K5"
            << (stations ? "0:34/0  (Region)" : "1:34/0  (Region)");
        *row("node under it") << StationsInNumbers << stations << "K6" << (stations ? "0:34/7" : "1:34/7");
        *row("a node numbered region 8 reads as a region") << KindsInNumbers << stations << "K5" << "3:30/0";
    }
    // A station name shown after a number that ends in an exponent letter is read as the exponent,
    // " - " giving its sign: "Zone 1E - 2" is zone 1E-2, 0. After an empty number, " - 5" is -5.
    // A node that reads as a host or a zone takes its net or zone from the text after its first
    // blank, which is " - " and its station name when that shows.
    QTest::newRow("zone 1E with station 2") << StationsInNumbers << true << "K1" << "0:0/0  (Zone)";
    // Without a station name the zone text is only "1E", an exponent letter with nothing after it,
    // which reads 1. With the name, "1E - 2" reads 1E-2, which is 0.
    QTest::newRow("zone 1E without station") << StationsInNumbers << false << "K1" << "1:1/0  (Zone)";
    // With station 1 shown, the host number reads on into " - 1" and the row expects net 0 in zone
    // 0, because zone K1 read 0 above.
    QTest::newRow("host 2.5d with station 1") << StationsInNumbers << true << "K3" << "0:0/0  (Host)";
    // "2.5d" stops at the letter, and 2.5 rounds half to even to 2. Zone K1 reads 1 here because
    // no station name follows it.
    QTest::newRow("host 2.5d without station: 2.5, half to even") << StationsInNumbers << false << "K3" << "1:2/0  (Host)";
    // The node takes zone 0 and net 0 from host K3 above it.
    QTest::newRow("node under that host") << StationsInNumbers << true << "K4" << "0:0/6";
    // An empty zone number followed by " - 5" reads -5, and the zone gives that number as its net
    // too.
    QTest::newRow("empty zone number with station 5") << StationsInNumbers << true << "K7" << "-5:-5/0  (Zone)";
    QTest::newRow("empty zone number without station") << StationsInNumbers << false << "K7" << "0:0/0  (Zone)";
    // The node inherits zone -5 and net -5 from the zone K7 above it.
    QTest::newRow("node under that zone") << StationsInNumbers << true << "K8" << "-5:-5/8";
    // "Host5" makes the node read as a host. Its net comes from the text after its first blank, "
    // - 7", so the net is -7 while zone 42 stays.
    QTest::newRow("node Host5 with station 7") << OddNumbers << true << "K10" << "42:-7/0";
    // With no station name there is no text after the first blank, so the net is 0.
    QTest::newRow("node Host5 without station") << OddNumbers << false << "K10" << "42:0/0";
    // The long s upper-cases to S, so the text matches HOST only after upper-casing, and the row
    // expects the same result as K10.
    QTest::newRow("node with a long s that upper-cases to Host5, with station 7") << OddNumbers << true << "K11" << "42:-7/0";
    QTest::newRow("node with a long s that upper-cases to Host5, without station") << OddNumbers << false << "K11" << "42:0/0";
    // Read as a zone before any real zone, the node takes -9 from " - 9" as both zone and net.
    QTest::newRow("node Zone5 before any zone, with station 9") << KindsInNumbers << true << "K1" << "-9:-9/0";
    QTest::newRow("node Zone5 before any zone, without station") << KindsInNumbers << false << "K1" << "0:0/0";
    // Read as a host, the node keeps zone 3 from K2 and takes net -1 from " - 1".
    QTest::newRow("node Host7 under a region, with station 1") << KindsInNumbers << true << "K4" << "3:-1/0";
    QTest::newRow("node Host7 under a region, without station") << KindsInNumbers << false << "K4" << "3:0/0";

    // A host, a node, a hub and a node with no zone line at all, so every address in these rows
    // has zone 0.
    const QByteArray netSegment = "Host,5020,Moscow_Net\r\n,1,First\r\nHub,100,Hub\r\n,101,Under_Hub\r\n";
    QTest::newRow("net segment: host") << netSegment << true << "K1" << "0:5020/0  (Host)";
    QTest::newRow("net segment: node") << netSegment << true << "K2" << "0:5020/1";
    QTest::newRow("net segment: hub") << netSegment << true << "K3" << "0:5020/100  (Hub)";
    // A hub does not start a new net: the node after it stays at 5020/101 under the host.
    QTest::newRow("nodes go under the host, not the hub") << netSegment << true << "K4" << "0:5020/101";
    // A node and a hub before the first zone, so both read zone 0 and net 0.
    const QByteArray orphans = ",7,Lonely\r\nHub,8\r\nZone,2\r\n";
    QTest::newRow("node before any zone") << orphans << true << "K1" << "0:0/7";
    QTest::newRow("hub before any zone") << orphans << false << "K2" << "0:0/8  (Hub)";

    // Keywords in any letter case, and with blanks around them, are recognized, and the label
    // shows them with one capital, for example PVT as Pvt.
    const QByteArray kinds = "Zone,2\r\nHost,250\r\nPVT,20,P\r\nhold,21\r\n Down ,9\r\n";
    QTest::newRow("Pvt") << kinds << true << "K3" << "2:250/20  (Pvt)";
    QTest::newRow("keyword in lower case") << kinds << true << "K4" << "2:250/21  (Hold)";
    QTest::newRow("keyword with blanks, nothing after the number") << kinds << true << "K5" << "2:250/9  (Down)";
    // A zone keyword in lower case still makes the item a zone.
    QTest::newRow("keyword of the zone in lower case") << QByteArray("zone,3\r\n") << true << "K1" << "3:3/0  (Zone)";

    // The empty zone number reads 0.
    QTest::newRow("no zone number") << NoNumbers << true << "K1" << "0:0/0  (Zone)";
    QTest::newRow("host number of letters") << NoNumbers << true << "K2" << "0:0/0  (Host)";
    QTest::newRow("node without number") << NoNumbers << true << "K3" << "0:0/0";
    QTest::newRow("node number after a letter") << NoNumbers << true << "K4" << "0:0/0";
    // "3.5" rounds half to even to 4, and a zone gives its number as its net too.
    QTest::newRow("number rounded half to even") << NoNumbers << true << "K5" << "4:4/0  (Zone)";
    QTest::newRow("negative number") << NoNumbers << true << "K6" << "-1:-1/0  (Zone)";
    // 99999999999 does not fit in 32 bits, so it reads 0.
    QTest::newRow("number beyond 32 bits reads 0") << NoNumbers << true << "K7" << "0:0/0  (Zone)";
    // This host line has no station field, so the row does not depend on a shown name.
    QTest::newRow("host number beyond 32 bits reads 0") << NoNumbers << false << "K8" << "0:0/0  (Host)";
    // clang-format on
}

// For each ending of the list, compares the label, then the byte texts with the window texts, then
// the plain address from AddressResolver with the label.
void TestNodeDetails::address()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, stations);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    for (const QByteArray &end : EndsOfList) {
        // The one stations flag is given for all four settings, so station names are shown
        // everywhere or nowhere.
        const NodeStore tree = treeOf(list + end, {stations, stations, stations, stations});
        QCOMPARE(addressOf(tree, key), expected);
        const qsizetype item = tree.itemOfKey(key);
        // value() assumes details exist for every key in these rows. An item outside the tree is
        // checked in itemOutsideTheTree.
        QCOMPARE(textsFromBytes(tree, item), windowTexts(deriveNodeDetails(tree, item).value()));
        // The plain address is the label's text without the keyword after it.
        const QString plain = AddressResolver(tree).addressOf(item).text();
        // A plain node such as "2:2/5" must match the label exactly. A hub whose plain text is
        // "2:250/13" matches "2:250/13  (Hub)" through startsWith with "  (" added.
        QVERIFY2(expected == plain || expected.startsWith(plain + u"  ("_s), qPrintable(plain));
    }
}

// Each record becomes the line after "Zone,2", so it is the item with key K2.
void TestNodeDetails::fields_data()
{
    QTest::addColumn<QByteArray>("record");
    // The expected order follows the window, not the record. The record gives station, location,
    // sysop, phone, speed and then flags, so sysop and location change places.
    QTest::addColumn<QStringList>("expected"); // station, sysop, location, phone, speed, flags

    // clang-format off
    QTest::newRow("every field")
        << QByteArray(",5,Zone_Five,Ghent,John_Smith,32-9-555-0101,2400,CM,XA")
        << QStringList{u"Zone Five"_s, u"John Smith"_s, u"Ghent"_s, u"32-9-555-0101"_s, u"2400"_s, u"CM, XA"_s};
    // The blank before V34 is dropped, and each comma in the flags is then followed by exactly one
    // blank.
    QTest::newRow("flags lose their blanks and get one after each comma")
        << QByteArray(",5,S,L,Y,P,9600,CM,XA, V34,IBN")
        << QStringList{u"S"_s, u"Y"_s, u"L"_s, u"P"_s, u"9600"_s, u"CM, XA, V34, IBN"_s};
    // A comma at the very end is kept as it is, with no blank added after it.
    QTest::newRow("a trailing comma stays") << QByteArray(",5,S,L,Y,P,9600,CM,XA,")
                                            << QStringList{u"S"_s, u"Y"_s, u"L"_s, u"P"_s, u"9600"_s, u"CM, XA,"_s};
    QTest::newRow("underscores in flags show as blanks") << QByteArray(",5,S,L,Y,P,9600,CM,U_ENC")
                                                         << QStringList{u"S"_s, u"Y"_s, u"L"_s, u"P"_s, u"9600"_s, u"CM, U ENC"_s};
    // An ampersand stays a single ampersand in every field, and underscores still turn into
    // blanks.
    QTest::newRow("ampersands show once") << QByteArray(",14,Joe's_&_Co,A&B,Joe_&_Sons,0,300,X&Y")
                                          << QStringList{u"Joe's & Co"_s, u"Joe & Sons"_s, u"A&B"_s, u"0"_s, u"300"_s, u"X&Y"_s};
    // A record with no fields after its number gives six empty texts.
    QTest::newRow("nothing after the number") << QByteArray("Down,9") << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s};
    // Blanks and underscores at either end of a field are removed, and an empty flags field gives
    // an empty text.
    QTest::newRow("blanks and underscores at the ends are dropped")
        << QByteArray(" , 5 ,  _My_Station_ , City ,  Sys Op ,1 , 300 ,  ")
        << QStringList{u"My Station"_s, u"Sys Op"_s, u"City"_s, u"1"_s, u"300"_s, u""_s};
    QTest::newRow("letter case stays") << QByteArray(",5,sTaTiOn,lOcAtIoN,sYsOp,P,sPeEd,cm")
                                       << QStringList{u"sTaTiOn"_s, u"sYsOp"_s, u"lOcAtIoN"_s, u"P"_s, u"sPeEd"_s, u"cm"_s};
    // Underscores at the start, in the middle and at the end of fields of many lengths must all
    // give the same blanks.
    QTest::newRow("underscores at every place, in fields of every length")
        << QByteArray(",5,A_CDEFGHIJKLMNO_Q,_B_D_F_H_,A_CDEF_H,^`_`^`_`^,A_C,U_ENC,V_34_long_flag_name")
        << QStringList{u"A CDEFGHIJKLMNO Q"_s, u"A CDEF H"_s, u"B D F H"_s, u"^` `^` `^"_s, u"A C"_s,
                       u"U ENC, V 34 long flag name"_s};
    // The empty field between IBN:24554 and U stays as ", , ", and long fields are not cut.
    QTest::newRow("fields and flags longer than 16 and 32 bytes, flags of one letter")
        << QByteArray(",5,Station_With_A_Name_Of_Forty_Letters!,L,Y,P,300,INA:a-very-long-host-name.example.org,"
                      "a,b,c,d,e,f,g,h,i,j,k,l,INA:host.example.net,IBN:24554,,U")
        << QStringList{u"Station With A Name Of Forty Letters!"_s, u"Y"_s, u"L"_s, u"P"_s, u"300"_s,
                       u"INA:a-very-long-host-name.example.org, a, b, c, d, e, f, g, h, i, j, k, l, "
                       u"INA:host.example.net, IBN:24554, , U"_s};
    // A blank far into the flags is dropped like a blank near the start.
    QTest::newRow("a blank far into the flags") << QByteArray(",5,S,L,Y,P,300,CM,XA,V34,V42b,IBN,INA:host.example.net,U, ENC")
                                                << QStringList{u"S"_s, u"Y"_s, u"L"_s, u"P"_s, u"300"_s,
                                                               u"CM, XA, V34, V42b, IBN, INA:host.example.net, U, ENC"_s};
    // The flags text ",,," becomes ", , ," with a blank after each comma except the last.
    QTest::newRow("flags of commas alone") << QByteArray(",5,S,L,Y,P,300,,,,") << QStringList{u"S"_s, u"Y"_s, u"L"_s, u"P"_s, u"300"_s, u", , ,"_s};
    // A tab is neither turned into a blank nor trimmed away.
    QTest::newRow("tabs stay") << QByteArray(",5,A\tB,L,Y,P,300,") << QStringList{u"A\tB"_s, u"Y"_s, u"L"_s, u"P"_s, u"300"_s, u""_s};
    // clang-format on
}

// Reads K2's six fields in window order, then checks that the byte-derived texts agree with all
// seven window texts.
void TestNodeDetails::fields()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, expected);
    for (const QByteArray &end : EndsOfList) {
        const NodeStore tree = treeOf("Zone,2\r\n" + record + end);
        // K2 is the record, because "Zone,2" is K1.
        const std::optional<NodeDetails> details = deriveNodeDetails(tree, tree.itemOfKey(u"K2"_s));
        QVERIFY(details);
        const QStringList shown{details->station, details->sysop, details->location,
                                details->phone,   details->speed, details->flags};
        QCOMPARE(shown, expected);
        QCOMPARE(textsFromBytes(tree, tree.itemOfKey(u"K2"_s)), windowTexts(*details));
    }
}

// Both spellings of the station must decode to the same text, and the node's address must be
// unaffected.
void TestNodeDetails::encodings()
{
    // A list that is valid UTF-8 reads as UTF-8, any other as Windows-1252.
    const QString expected = u"M\u00fcller \u20ac"_s;
    // The first spelling is valid UTF-8; the second is not, so it goes through the Windows-1252
    // path.
    for (const QByteArray &station : {QByteArray("M\xc3\xbcller_\xe2\x82\xac"), QByteArray("M\xfcller_\x80")}) {
        const NodeStore tree = treeOf("Zone,2\r\n,5," + station + ",L,Y");
        // Item 1 is the second line, the node 5 record.
        const std::optional<NodeDetails> details = deriveNodeDetails(tree, 1);
        QVERIFY(details);
        QCOMPARE(details->station, expected);
        QCOMPARE(details->address, u"2:2/5"_s);
    }
    // A keyword that reads HOST only once put in upper case, with the dotless i of Turkish.
    const NodeStore tree = treeOf("Zone,2\r\nReg\xc4\xb1on,30\r\n");
    // The item is placed as a region, net 30 in zone 2, and the label shows its keyword as
    // written.
    QCOMPARE(addressOf(tree, u"K2"_s), u"2:30/0  (Reg\u0131on)"_s);
}

// An item index of NoItem, an index one past the last item and any index in an empty store all
// give no details.
void TestNodeDetails::itemOutsideTheTree()
{
    const NodeStore tree = treeOf(SampleList);
    QVERIFY(!deriveNodeDetails(tree, NodeStore::NoItem));
    QVERIFY(!deriveNodeDetails(tree, tree.count()));
    QVERIFY(!deriveNodeDetails(NodeStore(), 0));
}

// Written addresses take the form zone:net/node with an optional .point. Rows with an empty
// address are rejected.
void TestNodeDetails::writtenAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // empty: none

    // clang-format off
    QTest::newRow("node") << "2:5020/101" << "2:5020/101";
    QTest::newRow("net") << "2:5020/0" << "2:5020/0";
    // Point 0 is dropped, so the text is the same as for the node itself.
    QTest::newRow("point 0 is the node itself") << "2:5020/101.0" << "2:5020/101";
    QTest::newRow("a point") << "2:5020/101.7" << "2:5020/101.7";
    // Leading zeros are dropped in every part, including a point that reads 0.
    QTest::newRow("leading zeros") << "02:05020/0101.00" << "2:5020/101";
    QTest::newRow("negative numbers") << "-1:-1/-1" << "-1:-1/-1";
    // Each part accepts the full 32-bit signed range, and the next row shows that one more is
    // rejected.
    QTest::newRow("largest numbers") << "2147483647:2147483647/2147483647" << "2147483647:2147483647/2147483647";
    QTest::newRow("beyond 32 bits") << "2:5020/2147483648" << "";
    QTest::newRow("no node") << "2:5020" << "";
    QTest::newRow("no zone") << "5020/101" << "";
    QTest::newRow("empty node") << "2:5020/" << "";
    QTest::newRow("empty point") << "2:5020/101." << "";
    QTest::newRow("empty zone") << ":5020/101" << "";
    QTest::newRow("a minus alone") << "-:5020/101" << "";
    // Any character outside the address, a trailing blank included, rejects the whole text.
    QTest::newRow("a blank") << "2:5020/101 " << "";
    QTest::newRow("a plus") << "+2:5020/101" << "";
    QTest::newRow("a domain") << "2:5020/101@fidonet" << "";
    QTest::newRow("two points") << "2:5020/101.0.0" << "";
    QTest::newRow("a key") << "K12" << "";
    QTest::newRow("digits beyond ASCII") << "Ù¢:5020/101" << "";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

// Compares the canonical text that read->text() writes, or an empty string when fromText rejects
// the input.
void TestNodeDetails::writtenAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const std::optional<NodeAddress> read = NodeAddress::fromText(text);
    QCOMPARE(read ? read->text() : QString(), address);
}

// The list is Ghosts with a Point line (K8) and a second node 15 (K9) added after its host.
void TestNodeDetails::itemsAtAnAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("keys");

    // clang-format off
    QTest::newRow("a zone") << "2:2/0" << "K1";
    QTest::newRow("a node under the zone") << "2:2/13" << "K2";
    QTest::newRow("the same node number in a region") << "2:24/13" << "K5";
    QTest::newRow("a host") << "2:240/0" << "K6";
    // The Point line does not start a new net, so K9 lands at the same address as K7, and both are
    // returned in list order.
    QTest::newRow("an address given twice, in list order") << "2:240/15" << "K7 K9";
    QTest::newRow("no item") << "2:240/16" << "";
    // Point,1 is a line of the list, but the rows expect no item at 2:240/1.
    QTest::newRow("a record of no item") << "2:240/1" << "";
    // clang-format on
}

void TestNodeDetails::itemsAtAnAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, keys);
    const NodeStore tree = treeOf(Ghosts + "Point,1,Pat\r\n,15,Again\r\n");
    AddressResolver addresses(tree);
    // Asked out of list order too: what the resolver remembers must not change the answer.
    addresses.addressOf(tree.count() - 1);
    QStringList found;
    // value() assumes that each address in the rows parses.
    for (const qsizetype item : addresses.itemsAt(NodeAddress::fromText(address).value()))
        found.append(tree.key(item));
    QCOMPARE(found.join(u' '), keys);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
VELMORA_TEST_GUILESS_MAIN(TestNodeDetails)
#include "tst_nodedetails.moc"
