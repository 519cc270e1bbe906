/*
 * Tests for comparing two nodelists record by record, where records are paired by their addresses.
 * Most slots read both lists into LineTables, run compareLists, and use changesOf to turn each
 * ListChange into a line such as "~ 2:250/1 phone", so that expected results can be written as
 * plain strings. Other slots test smaller pieces directly: changedFields and flagChanges on single
 * records, address text in the list's own encoding, and reading one list in two encodings.
 * generatedWeeks checks the whole comparison by rebuilding a generated new week from the old list
 * and its changes.
 */
#include "nodelist/compare/ComparedLists.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/LineTable.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/TestCase.h"

#include <QTest>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// A change as the tests write it: "~ 2:250/1 phone", "+ 2:250/2", "- 2:250/8".
QStringList changesOf(const QByteArray &oldList, const QByteArray &newList)
{
    // Both lists are read from raw file bytes the same way, so changes in line ends, headers or
    // encoding reach compareLists only as LineTable sees them.
    const LineTable before = LineTable::fromFileBytes(oldList);
    const LineTable after = LineTable::fromFileBytes(newList);
    QStringList shown;
    for (const ListChange &change : compareLists(before, after)) {
        // The sign is chosen by the kind's integer value. Index 0 prints '-', 1 prints '~' and 2
        // prints '+', which matches how the expected strings below read removed, changed and added
        // records.
        static constexpr char Signs[] = {'-', '~', '+'};
        QString line = QChar::fromLatin1(Signs[int(change.kind)]) + u' ' + QString::fromLatin1(change.address.text());
        QByteArrayList names;
        for (const QByteArrayView name : changedFieldNames(change.fields))
            names.append(name.toByteArray());
        // An added or removed record brings back no field names, as in "+ 2:250/2", so its line
        // ends at the address. A changed record lists its field names joined by commas.
        if (!names.isEmpty())
            line += u' ' + QString::fromLatin1(names.join(','));
        shown.append(line);
    }
    return shown;
}

// Each text gets a CRLF after it, the last one included, so the result reads as a complete file.
// An empty list of texts gives an empty array.
QByteArray lines(std::initializer_list<const char *> texts)
{
    QByteArray list;
    for (const char *text : texts)
        list += QByteArray(text) + "\r\n";
    return list;
}

} // namespace

// The changes between two lists, paired by the addresses of their records.
class TestListComparison : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void everyKindOfChange();
    void addresses_data();
    void addresses();
    void addressTextsReadAsTheirList_data();
    void addressTextsReadAsTheirList();
    void listsReadInTwoEncodings();
    void nothingChanged_data();
    void nothingChanged();
    void changedFields_data();
    void changedFields();
    void flagChanges_data();
    void flagChanges();
    void generatedWeeks();
};

// One pair of lists with every kind of change a week brings.
void TestListComparison::everyKindOfChange()
{
    // The header line and the ";S" comment in the new week are not records, so they cause no
    // change. Node 5 comes before any zone line and stands in zone 0 in both weeks, so it does not
    // change either. Node 3 differs only by trailing blanks, which the comparison ignores, so it
    // does not appear in the expected changes.
    const QByteArray before = lines({
        ";A Testnet Nodelist for Friday, January 2, 2026 -- Day number 002 : 12345",
        ",5,Before_Zone,Nowhere,Early_Bird,-Unpublished-,300",
        "Zone,2,Europe,Europe,Zone_Coord,-Unpublished-,300,CM",
        "Host,250,Net_250,London,Host_Sysop,44-20-555-0100,9600,CM",
        ",1,First,London,One,44-20-555-0101,9600,CM,XA",
        ",3,Third,London,Three,44-20-555-0103,9600,CM",
        "Point,1,Point_One,London,Pointy,-Unpublished-,300",
        ",4,Fourth,London,Four,44-20-555-0104,9600,CM,XA,V34",
        ",7,Twin,London,TwinA,-Unpublished-,300",
        ",7,Twin,London,TwinB,-Unpublished-,300",
        ",8,Gone,London,Gone_Sysop,-Unpublished-,300",
        ",9,Blanky,London,Nine,-Unpublished-,300,CM",
    });
    const QByteArray after = lines({
        ";A Testnet Nodelist for Friday, January 9, 2026 -- Day number 009 : 54321",
        ";S A comment of this week",
        ",5,Before_Zone,Nowhere,Early_Bird,-Unpublished-,300",
        "Zone,2,Europe,Europe,Zone_Coord,-Unpublished-,300,CM",
        "Host,250,Net_250,London,Host_Sysop,44-20-555-0100,9600,CM",
        ",1,First,London,One,44-20-555-0199,9600,CM,XA",
        ",2,Second,London,Two,44-20-555-0102,9600,CM",
        ",3,Third,London,Three,44-20-555-0103,9600,CM   ",
        "Point,1,Point_One,London,Pointy_Two,-Unpublished-,300",
        ",4,Fourth,London,Four,44-20-555-0104,9600,CM,V34,IBN",
        ",7,Twin,London,TwinA,-Unpublished-,300",
        ",7,Twin,London,TwinC,-Unpublished-,300",
        ",7,Twin,London,TwinD,-Unpublished-,300",
        ",9, Blanky,London,Nine,-Unpublished-,300,CM,",
    });
    // The changes come sorted by address, with a point after its node. At address 7, TwinA pairs
    // with itself, TwinB pairs with TwinC as a sysop change, and TwinD is left over as added. For
    // node 9, the blank before the name and the trailing comma are reported as "blanks".
    QCOMPARE(changesOf(before, after),
             (QStringList{
                 u"~ 2:250/1 phone"_s,
                 u"+ 2:250/2"_s,
                 u"~ 2:250/3.1 sysop"_s,
                 u"~ 2:250/4 flags"_s,
                 u"~ 2:250/7 sysop"_s, // the second 7 with the second
                 u"+ 2:250/7"_s,
                 u"- 2:250/8"_s,
                 u"~ 2:250/9 blanks"_s,
             }));
    // The other way round, added and removed swap.
    QCOMPARE(changesOf(after, before).filter(u"2:250/2"_s), QStringList{u"- 2:250/2"_s});
    // Swapping the lists turns node 2 into a removal and node 8 into an addition, so the two
    // directions agree.
    QCOMPARE(changesOf(after, before).filter(u"2:250/8"_s), QStringList{u"+ 2:250/8"_s});
}

void TestListComparison::addresses_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("changes");

    // This zone line starts most rows, so their records fall under zone 2, and the zone itself
    // shows as "2:2/0".
    const QByteArray zone = "Zone,2,Z,L,S,-Unpublished-,300\r\n";
    // clang-format off
    QTest::newRow("before the first zone: zone 0")
        << QByteArray() << lines({",5,A,L,S,-Unpublished-,300", "Zone,1,Z,L,S,-Unpublished-,300"})
        << QStringList{u"+ 0:0/5"_s, u"+ 1:1/0"_s};
    // A region or host opens a new net numbered after itself, and a hub stays a node of the net it
    // is in. A plain node right after the zone line belongs to net 2, the zone's own number.
    QTest::newRow("a node of the zone, a region and its node, a host")
        << QByteArray() << zone + lines({",3,A,L,S,-", "Region,24,R,L,S,-", ",1,B,L,S,-", "Host,240,H,L,S,-", "Hub,10,C,L,S,-"})
        << QStringList{u"+ 2:2/0"_s, u"+ 2:2/3"_s, u"+ 2:24/0"_s, u"+ 2:24/1"_s, u"+ 2:240/0"_s, u"+ 2:240/10"_s};
    QTest::newRow("numbers sort as numbers, whatever the list's order")
        << QByteArray() << zone + lines({"Host,100,H,L,S,-", ",20,A,L,S,-", ",3,B,L,S,-", "Host,99,H,L,S,-", ",-1,C,L,S,-"})
        << QStringList{u"+ 2:2/0"_s, u"+ 2:99/-1"_s, u"+ 2:99/0"_s, u"+ 2:100/0"_s, u"+ 2:100/3"_s, u"+ 2:100/20"_s};
    // The expected order is 7, then the empty field, then 1234567890, A2 and B1. So the ten-digit
    // field sorts among the texts that are not numbers, while the nine-digit one in a row below is
    // placed as a number.
    QTest::newRow("a number field that is no number: after the numbers, by its text")
        << QByteArray() << zone + lines({"Host,10,H,L,S,-", ",B1,A,L,S,-", ",A2,B,L,S,-", ",7,C,L,S,-", ",,D,L,S,-", ",1234567890,E,L,S,-"})
        << QStringList{u"+ 2:2/0"_s, u"+ 2:10/0"_s, u"+ 2:10/7"_s, u"+ 2:10/"_s, u"+ 2:10/1234567890"_s, u"+ 2:10/A2"_s, u"+ 2:10/B1"_s};
    // Host 10 appears twice, so "2:10/0" is added twice. Node 3, from the second block, still
    // sorts with nodes 4 and 5 from the first block.
    QTest::newRow("a net written in two places, its nodes out of order")
        << QByteArray() << zone + lines({"Host,10,H,L,S,-", ",5,A,L,S,-", ",4,B,L,S,-", "Host,11,H,L,S,-", ",1,C,L,S,-", "Host,10,H,L,T,-", ",3,D,L,S,-"})
        << QStringList{u"+ 2:2/0"_s, u"+ 2:10/0"_s, u"+ 2:10/0"_s, u"+ 2:10/3"_s, u"+ 2:10/4"_s, u"+ 2:10/5"_s, u"+ 2:11/0"_s, u"+ 2:11/1"_s};
    QTest::newRow("points after their node, in any case of the keyword")
        << QByteArray() << zone + lines({"Host,10,H,L,S,-", ",1,A,L,S,-", "POINT,2,P,L,S,-", "point,1,P,L,S,-", ",2,B,L,S,-"})
        << QStringList{u"+ 2:2/0"_s, u"+ 2:10/0"_s, u"+ 2:10/1"_s, u"+ 2:10/1.1"_s, u"+ 2:10/1.2"_s, u"+ 2:10/2"_s};
    // B pairs with its identical copy, A pairs with the record that differs only in sysop, and C
    // is left over. At one address, the removal is listed before the change.
    QTest::newRow("at one address: removed, then changed, then added")
        << zone + lines({",1,A,L,S,-", ",1,B,L,S,-", ",1,C,L,S,-"})
        << zone + lines({",1,A,L,T,-", ",1,B,L,S,-"})
        << QStringList{u"- 2:2/1"_s, u"~ 2:2/1 sysop"_s};
    // " 007 ", "012" and "08" stand at the same addresses as 7, 12 and 8, and count as a "number"
    // change. A trailing blank after 123456789 counts only as "blanks".
    QTest::newRow("a number with blanks or leading zeros stands where the plain one does")
        << zone + lines({",7,A,L,S,-", "Hub,12,B,L,S,-", ",123456789,C,L,S,-", ",8"})
        << zone + lines({", 007 ,A,L,S,-", "Hub,012,B,L,S,-", ",123456789 ,C,L,S,-", ",08"})
        << QStringList{u"~ 2:2/7 number"_s, u"~ 2:2/8 number"_s, u"~ 2:2/12 number"_s, u"~ 2:2/123456789 blanks"_s};
    // A Boss line, a comment, an empty line and the 0x1A end-of-file mark make no records, so
    // there is nothing to add.
    QTest::newRow("other keywords and lines are no records")
        << QByteArray() << lines({"Boss,2:250/1", "; a comment", "", "\x1A"})
        << QStringList{};
    // A Boss line sets the node whose points follow, and a Pvt line below it is also a point. When
    // the Boss address has no zone, the zone is printed as "?".
    QTest::newRow("a Boss pointlist's points at their boss, the zone left to the nodelist \"?\"")
        << QByteArray() << lines({";A R50 pointlist", "Boss,2:5020/1", ",1,A,L,S,-", "Pvt,2,B,L,S,-", "Boss,5020/7", ",1,C,L,S,-"})
        << QStringList{u"+ 2:5020/1.1"_s, u"+ 2:5020/1.2"_s, u"+ ?:5020/7.1"_s};
    // Node 3 stays at 2:2/3, so inside a nodelist the Boss line does not redirect the records that
    // follow it.
    QTest::newRow("a stray Boss line in a nodelist changes nothing")
        << QByteArray() << zone + lines({",1,A,L,S,-", ",2,B,L,S,-", "Boss,2:2/9", ",3,C,L,S,-"})
        << QStringList{u"+ 2:2/0"_s, u"+ 2:2/1"_s, u"+ 2:2/2"_s, u"+ 2:2/3"_s};
    QTest::newRow("node keywords in any case are nodes")
        << QByteArray() << zone + lines({"hub,1,A,L,S,-", "PVT,2,B,L,S,-", "Hold,3,C,L,S,-", "down,4,D,L,S,-"})
        << QStringList{u"+ 2:2/0"_s, u"+ 2:2/1"_s, u"+ 2:2/2"_s, u"+ 2:2/3"_s, u"+ 2:2/4"_s};
    // clang-format on
}

// Where each record stands and the order the changes come in.
void TestListComparison::addresses()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, changes);
    QCOMPARE(changesOf(before, after), changes);
}

// The same node number is given as two bytes that are valid UTF-8 and as one byte that is not.
// Each address must come back as the text that its list's detected encoding gives.
void TestListComparison::addressTextsReadAsTheirList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("address");
    // clang-format off
    QTest::newRow("UTF-8")        << "Zone,2,Z,L,S,-,300\r\n,\xC3\x84" "1,A,L,S,-,300\r\n"_ba << "2:2/\u00C4" "1";
    QTest::newRow("Windows-1252") << "Zone,2,Z,L,S,-,300\r\n,\x80" "1,A,L,S,-,300\r\n"_ba << "2:2/\u20AC" "1";
    // clang-format on
}

// A number field may hold any text: the Changes pane and vmr diff show an address as its list is
// read, never byte by byte.
void TestListComparison::addressTextsReadAsTheirList()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, address);
    // The old side is an empty LineTable, so both the zone and node records are additions. The
    // node sorts after the zone's "2:2/0", which is why it is changes.back().
    const auto lines = std::make_shared<const LineTable>(LineTable::fromFileBytes(list));
    const ComparedLists lists = ComparedLists::compare({std::make_shared<const LineTable>(), {}}, {lines, {}});
    QCOMPARE(lists.changes.size(), size_t(2));
    QCOMPARE(lists.addressText(lists.changes.back()), address);
}

// One text, once in code page 866 and once in UTF-8: nothing changed but the bytes; a field that
// reads otherwise is the one change.
void TestListComparison::listsReadInTwoEncodings()
{
    const QByteArray cyrillic866 = "\x8C\xAE\xE1\xAA\xA2\xA0"; // "Москва"
    const QByteArray cyrillicUtf8 = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
    const auto list = [](const QByteArray &town, const QByteArray &sysop) {
        return lines({"Zone,2,Z,L,S,-", ",1,Station," + town + ",Ivan_" + sysop + ",-Unpublished-,300"});
    };
    // The old list is forced to code page 866, while the other two use the default reading of
    // UTF-8 bytes. After decoding, the town field reads the same in all three.
    const LineTable old = LineTable::fromContent(FileContent::fromBytes(list(cyrillic866, "A")),
                                                 TextCodec::Choice::Cp866);
    const LineTable same = LineTable::fromContent(FileContent::fromBytes(list(cyrillicUtf8, "A")));
    const LineTable other = LineTable::fromContent(FileContent::fromBytes(list(cyrillicUtf8, "B")));
    // Only the bytes of the town differ from old, so once decoded the records are equal and no
    // change is reported.
    QVERIFY(compareLists(old, same).empty());
    const std::vector<ListChange> changes = compareLists(old, other);
    QCOMPARE(changes.size(), size_t(1));
    // other differs only in the sysop's suffix, so the one change names only "sysop".
    QCOMPARE(changedFieldNames(changes.front().fields), QList<QByteArrayView>{"sysop"});
}

void TestListComparison::nothingChanged_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray list = lines(
        {";A Week 1 : 11111", "Zone,2,Z,L,S,-", "Host,10,H,L,S,-", ",1,A,L,S,-,300,CM", ",2,B,L,S,-,300"});
    // clang-format off
    QTest::newRow("the same list") << list << list;
    // The header is replaced by a new header and an added ";S" line. Neither is a record, so
    // nothing changes.
    QTest::newRow("another header and comments") << list << QByteArray(list).replace(";A Week 1 : 11111", ";A Week 2 : 22222\r\n;S new comment");
    QTest::newRow("other line ends and an end-of-file mark") << list << QByteArray(list).replace("\r\n", "\n") + "\x1A";
    QTest::newRow("blanks at the ends of lines") << list << QByteArray(list).replace("\r\n", "  \r\n");
    // Nodes 1 and 2 of net 10 swap places. Records are paired by address, not by position, so the
    // order does not matter.
    QTest::newRow("the nodes of a net in another order") << list << QByteArray(list).replace(",1,A,L,S,-,300,CM\r\n,2,B,L,S,-,300", ",2,B,L,S,-,300\r\n,1,A,L,S,-,300,CM");
    QTest::newRow("two empty lists") << QByteArray() << QByteArray();
    QTest::newRow("Boss pointlists, their bosses in another order")
        << lines({"Boss,2:5020/1", ",1,A,L,S,-", ",2,B,L,S,-", "Boss,2:5020/2", ",1,C,L,S,-"})
        << lines({"Boss,2:5020/2", ",1,C,L,S,-", "Boss,2:5020/1", ",1,A,L,S,-", ",2,B,L,S,-"});
    // Boss lines without a zone, with Point records, show that the order of point blocks does not
    // matter either.
    QTest::newRow("Poss pointlists, their bosses in another order")
        << lines({"Boss,240/1", "Point,1,A,L,S,-", "Boss,240/2", "Point,1,C,L,S,-"})
        << lines({"Boss,240/2", "Point,1,C,L,S,-", "Boss,240/1", "Point,1,A,L,S,-"});
    // clang-format on
}

void TestListComparison::nothingChanged()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(changesOf(before, after), QStringList());
}

void TestListComparison::changedFields_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("fields");

    // changedFields takes two single record lines without line ends. Each row below lists the
    // names it is expected to return, in order.
    const QByteArray record = "Hub,1,Station,Town,Sysop,1-555-0100,9600,CM,XA";
    // clang-format off
    QTest::newRow("keyword") << record << QByteArray(record).replace("Hub", "Pvt") << "keyword";
    // The keyword compares case-sensitively here, so Hub and HUB count as a keyword change.
    QTest::newRow("keyword's case") << record << QByteArray(record).replace("Hub", "HUB") << "keyword";
    QTest::newRow("station and sysop") << record << QByteArray(record).replace("Station", "Board").replace("Sysop", "Owner") << "station,sysop";
    QTest::newRow("location, phone, speed") << record << QByteArray("Hub,1,Station,City,Sysop,1-555-0199,33600,CM,XA") << "location,phone,speed";
    QTest::newRow("a flag more") << record << record + ",V34" << "flags";
    // Reordered flags count as a "flags" change here, although flagChanges reports nothing added
    // or removed for the same reorder.
    QTest::newRow("flags reordered") << record << QByteArray(record).replace("CM,XA", "XA,CM") << "flags";
    QTest::newRow("blanks around a field") << record << QByteArray(record).replace(",Town,", ", Town ,") << "blanks";
    QTest::newRow("blanks around a flag") << record << QByteArray(record).replace("CM,XA", "CM , XA") << "blanks";
    // A trailing comma only adds an empty last field, so it counts as "blanks" rather than
    // "flags". An empty flag between two flags counts as "flags".
    QTest::newRow("a trailing comma") << record << record + "," << "blanks";
    QTest::newRow("no flags and an empty flag field") << QByteArray("Hub,1,S,T,O,P,300") << QByteArray("Hub,1,S,T,O,P,300,") << "blanks";
    QTest::newRow("an empty flag in the middle") << record << QByteArray(record).replace("CM,XA", "CM,,XA") << "flags";
    // clang-format on
}

void TestListComparison::changedFields()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, fields);
    QByteArrayList names;
    // The global qualifier is needed because this slot is also named changedFields and would hide
    // the free function.
    for (const QByteArrayView name : changedFieldNames(::changedFields(before, after)))
        names.append(name.toByteArray());
    QCOMPARE(QString::fromLatin1(names.join(',')), fields);
}

void TestListComparison::flagChanges_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");

    const QByteArray start = ",1,S,T,O,P,300,";
    // clang-format off
    QTest::newRow("one came, one went") << start + "CM,XA,V34" << start + "CM,V34,IBN" << QStringList{u"IBN"_s} << QStringList{u"XA"_s};
    QTest::newRow("reordered: none") << start + "CM,XA" << start + "XA,CM" << QStringList{} << QStringList{};
    // Flags are counted with repeats: U appears twice before and once after, so one U is removed.
    QTest::newRow("a flag twice, then once") << start + "U,U,CM" << start + "U,CM" << QStringList{} << QStringList{u"U"_s};
    QTest::newRow("exact bytes: case counts") << start + "ibn" << start + "IBN" << QStringList{u"IBN"_s} << QStringList{u"ibn"_s};
    QTest::newRow("a value changed") << start + "INA:a.example" << start + "INA:b.example" << QStringList{u"INA:b.example"_s} << QStringList{u"INA:a.example"_s};
    // Blanks around a flag and empty flags are dropped before comparing, so " CM ,," still equals
    // CM.
    QTest::newRow("blanks and empty flags are no flags") << start + "CM" << start + " CM ,," << QStringList{} << QStringList{};
    QTest::newRow("from no flags") << QByteArray(",1,S,T,O,P,300") << start + "CM" << QStringList{u"CM"_s} << QStringList{};
    // clang-format on
}

void TestListComparison::flagChanges()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    const auto texts = [](const QList<QByteArrayView> &flags) {
        QStringList shown;
        for (const QByteArrayView flag : flags)
            shown.append(QString::fromLatin1(flag));
        return shown;
    };
    // The global qualifier again reaches the free function that this slot's name hides.
    const FlagChanges changes = ::flagChanges(before, after);
    QCOMPARE(texts(changes.added), added);
    QCOMPARE(texts(changes.removed), removed);
}

// A generated week: every record the week changed, and nothing else, shows as a change; the
// changes made of the old list's records give the new list's.
void TestListComparison::generatedWeeks()
{
    // The new week comes from the generator applied to the old list. The test does not check what
    // was changed; it only checks that the comparison accounts for it.
    const QByteArray before = generateNodelist(3000, 7);
    const GeneratedWeek week = generateNextWeek(before, 5.0, 7);
    const LineTable oldLines = LineTable::fromFileBytes(before);
    const LineTable newLines = LineTable::fromFileBytes(week.list);
    const std::vector<ListChange> changes = compareLists(oldLines, newLines);
    QVERIFY(!changes.empty());
    // Only the zone numbers are checked to be in non-decreasing order here. The full address order
    // is covered by the addresses rows.
    QVERIFY(std::is_sorted(changes.begin(), changes.end(), [](const ListChange &a, const ListChange &b) {
        return a.address.zone.number < b.address.zone.number;
    }));

    // The records of each list, without their blanks at the end.
    const auto recordsOf = [](const LineTable &table) {
        QByteArrayList records;
        for (qsizetype line = 2; line <= table.upperBound(); ++line) {
            const QByteArrayView record = comparedRecord(table.bytes(line));
            if (!record.isEmpty() && !record.startsWith(';'))
                records.append(record.toByteArray());
        }
        std::sort(records.begin(), records.end());
        return records;
    };
    // Each change is applied to the old records: an old line above 0 is removed (one copy only, so
    // duplicates survive), and a new line above 0 is added. Once sorted, the result must equal the
    // new list's records, which shows that no change is missing or extra.
    QByteArrayList made = recordsOf(oldLines);
    for (const ListChange &change : changes) {
        if (change.oldLine > 0)
            made.removeOne(comparedRecord(oldLines.bytes(change.oldLine)).toByteArray());
        if (change.newLine > 0)
            made.append(comparedRecord(newLines.bytes(change.newLine)).toByteArray());
    }
    std::sort(made.begin(), made.end());
    QCOMPARE(made, recordsOf(newLines));
}

VELMORA_TEST_GUILESS_MAIN(TestListComparison)
#include "tst_listcomparison.moc"
