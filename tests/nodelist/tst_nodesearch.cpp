/*
 * Checks the node search. It covers single and repeated Search presses through SearchSession,
 * searchNext with an explicit selection and continue flag, and the rules that decide what a query
 * matches: an address, text in the searched fields, or text in one named field. treeOf builds a
 * NodeStore from raw list bytes, and its keys are K followed by the record's 1-based line.
 * describe renders each outcome as a short string, so every expected result is a string list. The
 * last test checks searchNext against SearchByTheRules, a literal reading of the rules, for many
 * queries and starting items.
 */
#include "common/modCommonFunctions.h"
#include "nodelist/search/NodeSearch.h"
#include "nodelist/search/SearchSession.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/SearchByTheRules.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// One press of Search and a row of presses, as a user makes them without clicking in between.
class TestNodeSearch : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void presses_data();
    void presses();
    void continuesAfterTheSelectedItem_data();
    void continuesAfterTheSelectedItem();
    void emptyTreeDoesNothing();
    void continuingWithoutSelectionEndsQuietly();
    void nonAsciiLines_data();
    void nonAsciiLines();
    void agreesWithTheDefinition();
};

namespace {

using Result = SearchOutcome::Result;

// Found outcomes show the item's key. A record without an item has no key, so its line number is
// shown with "(no item)" instead.
QString describe(const NodeStore &tree, const SearchOutcome &outcome)
{
    switch (outcome.result) {
    case Result::Found:
        return tree.key(outcome.item);
    case Result::FoundNoItem:
        return u'K' + QString::number(outcome.line) + u" (no item)"_s;
    case Result::NoMatch:
        return u"no more"_s;
    case Result::Quiet:
        return u"quiet"_s;
    case Result::NoItems:
        return u"no items"_s;
    }
    // Reached only for a result value outside the five cases above.
    return {};
}

// Presses Search after a load (item 1 selected, the search starting from the top) until a press
// ends the search, and once more after the end to see that the end repeats.
QStringList pressUntilTheEnd(const NodeStore &tree, const QString &query)
{
    QStringList seen;
    // The session keeps a pointer to the tree, which must outlive it.
    SearchSession session(&tree);
    // The 100-press limit ends the loop even if the outcomes never repeat.
    for (int press = 0; press < 100; ++press) {
        const SearchOutcome outcome = session.press(query);
        seen.append(describe(tree, outcome));
        // Stops once a non-Found outcome equals the one before it. Every expected list therefore
        // ends with two equal entries, such as "no more", "no more" or "K7 (no item)" twice, while
        // repeated Found results do not stop it.
        if (outcome.result != Result::Found && seen.size() >= 2 && seen.constLast() == seen.at(seen.size() - 2))
            break;
    }
    return seen;
}

// A list of the addresses 2:2/0, 2:250/0, 2:250/13 and 2:250/14, whose record of node 14 carries
// a number beyond 32 bits after them.
const QByteArray HugeNumberList = "Zone,2\r\n"
                                  "Host,250\r\n"
                                  ",13\r\n"
                                  ",14\r\n"
                                  ",99999999999\r\n"
                                  ",15\r\n";

} // namespace

void TestNodeSearch::presses_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // clang-format off
    const QStringList noMore{u"no more"_s, u"no more"_s};
    // Appends the two "no more" presses that end a search after the given finds.
    const auto then = [&noMore](const QStringList &found) { return found + noMore; };

    // Addresses
    QTest::newRow("zone") << SampleList << "2:2/0" << then({u"K2"_s});
    // The zone record gives net 2 as well, so ",5" right after "Zone,2" is 2:2/5.
    QTest::newRow("node directly after the zone") << SampleList << "2:2/5" << then({u"K3"_s});
    QTest::newRow("host") << SampleList << "2:250/0" << then({u"K4"_s});
    QTest::newRow("node of a host") << SampleList << "2:250/13" << then({u"K5"_s});
    QTest::newRow("region") << SampleList << "2:24/0" << then({u"K8"_s});
    QTest::newRow("node of a region") << SampleList << "2:24/7" << then({u"K9"_s});
    QTest::newRow("node of a host in a region") << SampleList << "2:240/13" << then({u"K11"_s});
    QTest::newRow("node on the last line, no line break") << SampleList << "1:250/13" << then({u"K15"_s});
    QTest::newRow("address in another zone") << SampleList << "1:1/0" << then({u"K13"_s});
    QTest::newRow("no such address") << SampleList << "2:250/99" << noMore;
    QTest::newRow("the record after a match keeps its address")
        << SampleList << "2:250/14" << QStringList{u"K6"_s, u"K7 (no item)"_s, u"K7 (no item)"_s};
    QTest::newRow("blanks around are dropped") << SampleList << "  2:250/13  " << then({u"K5"_s});
    QTest::newRow("a blank inside reads as 0") << SampleList << "2: 250/13" << noMore;
    // A slash before the colon is not an address form that finds anything.
    QTest::newRow("slash before colon") << QByteArray("Zone,2\r\n,2\r\n") << "/2:2" << noMore;
    // A "/" makes the query an address even with a field name in front, and the malformed address
    // finds nothing here.
    QTest::newRow("a field search with / is an address") << SampleList << "location:a/b" << noMore;
    QTest::newRow("malformed reads 0:0/0") << SampleList << "abc:def/ghi" << noMore;
    QTest::newRow("0:0/0 before the first zone") << QByteArray(";x\r\nPoint,1\r\nZone,2\r\n")
                                                 << "abc:def/ghi" << QStringList{u"K2 (no item)"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("zone 0 before the first zone") << QByteArray("Host,5020\r\n,1\r\nZone,2\r\n,1\r\n")
                                                  << "0:5020/1" << then({u"K2"_s});
    // " 2 5 " is read as 25 and "&H0D" as hexadecimal 13, so the third line is 2:25/13.
    QTest::newRow("numbers read as the file writes them") << QByteArray("Zone,2\r\nHost, 2 5 \r\n,&H0D\r\n")
                                                          << "2:25/13" << then({u"K3"_s});
    // Any part of the query beyond the 32-bit range ends the search quietly, on every press.
    QTest::newRow("zone number beyond 32 bits") << SampleList << "99999999999:2/0" << QStringList{u"quiet"_s, u"quiet"_s};
    QTest::newRow("net number beyond 32 bits") << SampleList << "2:99999999999/0" << QStringList{u"quiet"_s, u"quiet"_s};
    // 2147483648 is one past the largest signed 32-bit value and is refused; 2147483647 in the
    // next row is accepted and simply not found.
    QTest::newRow("node number beyond 32 bits") << SampleList << "2:2/2147483648" << QStringList{u"quiet"_s, u"quiet"_s};
    QTest::newRow("largest node number") << SampleList << "2:2/2147483647" << noMore;
    QTest::newRow("found before a record number beyond 32 bits")
        << HugeNumberList << "2:250/13" << QStringList{u"K3"_s, u"quiet"_s, u"quiet"_s};
    QTest::newRow("record number beyond 32 bits on the way") << HugeNumberList << "2:250/15"
                                                             << QStringList{u"quiet"_s, u"quiet"_s};
    // A list ends with a DOS end-of-file mark, often on a line of its own, which is no record.
    QTest::newRow("end-of-file mark after the last node")
        << QByteArray("Zone,5\r\nHost,7211\r\n,1\r\n\x1A") << "5:7211/1" << then({u"K3"_s});
    // Marks directly after the last field on the same line are stripped, so the record keeps the
    // number 1.
    QTest::newRow("end-of-file marks right after the last node")
        << QByteArray("Zone,5\r\nHost,7211\r\n,1\x1A\x1A") << "5:7211/1" << then({u"K3"_s});
    // A line of blanks and marks inside the file is no record, and the comment after it does not
    // disturb the address. "Zone,5" sets net 5, so ",1" is 5:5/1.
    QTest::newRow("a line of end-of-file marks inside the file")
        << QByteArray("Zone,5\r\n,1\r\n \x1A\x1A \r\n;x\r\n") << "5:5/1" << then({u"K2"_s});

    // Any field
    QTest::newRow("keyword in any field, one after the other")
        << SampleList << "smith" << then({u"K3"_s, u"K6"_s, u"K9"_s});
    QTest::newRow("upper case query") << SampleList << "SMITH" << then({u"K3"_s, u"K6"_s, u"K9"_s});
    // Surrounding blanks are trimmed, and each inner blank matches an underscore in the list.
    QTest::newRow("blanks match underscores") << SampleList << "  John Smith " << then({u"K3"_s});
    QTest::newRow("every blank counts") << SampleList << "john  smith" << noMore;
    // Only the first flag of a record is searched: "xa" is found, later flags such as "v34" are
    // not.
    QTest::newRow("first flag is searched") << SampleList << "xa" << then({u"K4"_s});
    QTest::newRow("later flags are not") << SampleList << "v34" << noMore;
    QTest::newRow("nor the last of many") << SampleList << "smithflag" << noMore;
    // Fields are searched one at a time, so a needle containing a comma can never lie inside one.
    QTest::newRow("comma in the needle never matches") << SampleList << "xa,v34" << noMore;
    QTest::newRow("keyword field") << SampleList << "region" << then({u"K8"_s});
    QTest::newRow("match on a record without item") << SampleList << "pat_point"
                                                    << QStringList{u"K7 (no item)"_s, u"K7 (no item)"_s};
    QTest::newRow("record on the last line, no line break") << SampleList << "cy lee" << then({u"K15"_s});
    QTest::newRow("comments are not searched") << SampleList << "sample" << noMore;
    QTest::newRow("end-of-file mark: no record for the empty query")
        << QByteArray("Zone,2\r\n,1\r\n\x1A\r\n,2\r\n\x1A") << "" << then({u"K1"_s, u"K2"_s, u"K4"_s});
    // A 0x1A inside a record is kept as text, so a query of that byte finds K1.
    QTest::newRow("end-of-file mark inside a record stays") << QByteArray("Zone,2,a\x1A" "b\r\n") << "\x1A"
                                                           << then({u"K1"_s});
    // The query of blanks is trimmed to empty. Only K1 and K6 are found; the comment, the empty
    // and blank lines, and the lines whose number field is empty are passed over.
    QTest::newRow("empty query steps through the records")
        << QByteArray("Zone,2\r\n;c\r\n\r\n  \r\n,,,,,,,,x\r\n,1\r\n,,,\r\n")
        << "  " << QStringList{u"K1"_s, u"K6"_s, u"no more"_s, u"no more"_s};

    // One field
    QTest::newRow("sysop") << SampleList << "sysop:smith" << then({u"K3"_s, u"K6"_s, u"K9"_s});
    // Field names ignore case as the needle does, and blanks after the colon are trimmed.
    QTest::newRow("field name in upper case") << SampleList << "SYSOP:Smith" << then({u"K3"_s, u"K6"_s, u"K9"_s});
    QTest::newRow("blanks around the needle") << SampleList << "sysop: john smith " << then({u"K3"_s});
    QTest::newRow("station") << SampleList << "station:lyon" << then({u"K4"_s, u"K5"_s});
    QTest::newRow("location") << SampleList << "location:villeurbanne" << then({u"K6"_s});
    QTest::newRow("phone") << SampleList << "phone:unpublished" << then({u"K6"_s});
    QTest::newRow("speed") << SampleList << "speed:300" << QStringList{u"K6"_s, u"K7 (no item)"_s, u"K7 (no item)"_s};
    QTest::newRow("only the named field") << SampleList << "station:smith" << noMore;
    QTest::newRow("field name alone: empty needle") << QByteArray("Zone,2\r\n,1,S,L,Y\r\n,2,S,L,Y,P\r\n")
                                                    << "phone" << then({u"K3"_s});
    // A blank before the colon stops the field name from being recognised, and the whole text is
    // searched in any field.
    QTest::newRow("blank before the colon: any field") << SampleList << "sysop :smith" << noMore;
    QTest::newRow("no field name for flags") << SampleList << "flags:cm" << noMore;
    // "number" is not a field name, so "number:5" is searched as text and found as the record's
    // first flag.
    QTest::newRow("no field name for the number") << QByteArray("Zone,2\r\n,5,number:5\r\n")
                                                  << "number:5" << then({u"K2"_s});
    // Search treats "flag:" as plain text; "FLAG:ibn" matches the first flag "flag:IBN" regardless
    // of case.
    QTest::newRow("flag: is Find All's, a text to Search") << QByteArray("Zone,2\r\n,5,flag:IBN,L,S,P,9600,IBN\r\n")
                                                         << "FLAG:ibn" << then({u"K2"_s});
    // clang-format on
}

void TestNodeSearch::presses()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(pressUntilTheEnd(treeOf(list), query), expected);
}

void TestNodeSearch::continuesAfterTheSelectedItem_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("continueSearch");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("text after the selected item") << "smith" << "K6" << true << "K9";
    // Without continuing, the search starts from the top even when an item is selected.
    QTest::newRow("text from the top after a click") << "smith" << "K9" << false << "K3";
    QTest::newRow("the selected item itself is skipped") << "smith" << "K3" << true << "K6";
    QTest::newRow("nothing after the selected item") << "smith" << "K13" << true << "no more";
    // The search does not wrap: an address before the selected item is not found.
    QTest::newRow("address before the selected item") << "2:250/13" << "K9" << true << "no more";
    QTest::newRow("address after the selected item") << "1:250/13" << "K9" << true << "K15";
    QTest::newRow("address from the top after a click") << "2:2/5" << "K15" << false << "K3";
    // clang-format on
}

void TestNodeSearch::continuesAfterTheSelectedItem()
{
    QFETCH(QString, query);
    QFETCH(QString, selected);
    QFETCH(bool, continueSearch);
    QFETCH(QString, expected);
    const NodeStore tree = treeOf(SampleList);
    // The query is parsed once and passed with the continue flag and the item whose key is the
    // selected one.
    QCOMPARE(describe(tree, searchNext(tree, SearchQuery::parse(query), continueSearch, tree.itemOfKey(selected))),
             expected);
}

void TestNodeSearch::emptyTreeDoesNothing()
{
    // Both lists leave the tree with no items: one is empty, the other has only a comment and a
    // Point line before any zone.
    for (const QByteArray &list : {QByteArray(), QByteArray(";only a comment\r\nPoint,1\r\n")}) {
        const NodeStore tree = treeOf(list);
        QCOMPARE(searchNext(tree, SearchQuery::parse(QString()), false, NodeStore::NoItem).result, Result::NoItems);
        QCOMPARE(searchNext(tree, SearchQuery::parse(u"1:1/1"_s), true, NodeStore::NoItem).result, Result::NoItems);
    }
}

void TestNodeSearch::continuingWithoutSelectionEndsQuietly()
{
    const NodeStore tree = treeOf(SampleList);
    // Continuing needs a selected item; without one the search ends quietly, whereas starting from
    // the top finds the first match.
    QCOMPARE(searchNext(tree, SearchQuery::parse(u"smith"_s), true, NodeStore::NoItem).result, Result::Quiet);
    QCOMPARE(searchNext(tree, SearchQuery::parse(u"smith"_s), false, NodeStore::NoItem).result, Result::Found);
}

void TestNodeSearch::nonAsciiLines_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // clang-format off
    const QByteArray utf8 = "Zone,2,Europe\r\n"
                            ",1,M\xc3\xbcller_Box,Z\xc3\xbcrich,Hans_M\xc3\xbcller,41,9600,CM,\xc3\x9c" "BER\r\n"
                            ",2,\xe2\x84\xaa" "elvin_BBS,Bern,Ada,41,9600,\r\n"       // Kelvin sign
                            "Reg\xc4\xb1on,30,D\xc3\xb6rfli\r\n"                      // dotless i
                            ",3,Plain,Bern,Max_Muller,41,9600,\xc3\x9cNO\r\n";
    QTest::newRow("non-ASCII needle, either case") << utf8 << u"M\u00dcLLER"_s
                                                   << QStringList{u"K2"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("non-ASCII field search") << utf8 << u"location:z\u00fcrich"_s
                                            << QStringList{u"K2"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("ASCII needle in a non-ASCII line") << utf8 << "hans" << QStringList{u"K2"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("a sign that lower-cases to an ASCII letter") << utf8 << "kelvin"
                                                                << QStringList{u"K3"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("first flag of a non-ASCII line") << utf8 << u"\u00fcno"_s
                                                    << QStringList{u"K5"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("later flags of a non-ASCII line are not searched")
        << utf8 << u"\u00fcber"_s << QStringList{u"no more"_s, u"no more"_s};
    // The record starting with the dotless i is read as a Region keyword, so it is 2:30/0 and the
    // ",3" after it is 2:30/3.
    QTest::newRow("keyword that upper-cases to REGION") << utf8 << "2:30/0" << QStringList{u"K4"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("node after it") << utf8 << "2:30/3" << QStringList{u"K5"_s, u"no more"_s, u"no more"_s};

    // Bytes that are not valid UTF-8 are read as Windows-1252 for both text and address queries.
    const QByteArray windows1252 = "Zone,2,Europe\r\n,1,M\xfcller_Box,Z\xfcrich,Hans\r\n,2,Caf\xe9,Paris,Ana\r\n";
    QTest::newRow("Windows-1252 list") << windows1252 << u"CAF\u00c9"_s
                                       << QStringList{u"K3"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("Windows-1252 field search") << windows1252 << u"station:m\u00fcller"_s
                                               << QStringList{u"K2"_s, u"no more"_s, u"no more"_s};
    QTest::newRow("Windows-1252 address") << windows1252 << "2:2/2" << QStringList{u"K3"_s, u"no more"_s, u"no more"_s};
    // clang-format on
}

void TestNodeSearch::nonAsciiLines()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(pressUntilTheEnd(treeOf(list), query), expected);
}

namespace {

// Lines of every length with a needle at every place, in both cases, between fields.
QByteArray variedLines()
{
    // Besides the sample list, these lines add blanks around fields, empty fields, a zone with
    // non-ASCII text, comments with and without a leading mark, hexadecimal and signed numbers, a
    // decimal point and blank-only numbers.
    QByteArray list = SampleList
        + "\r\n"
          " hub , 7 ,  A_b , c&d,,, ,x,smith\r\n"
          ",8,\xc3\x84rger,\xe2\x84\xaa,Smith,1,2,CM,MO\r\n"
          "Zone,3,\xc3\xa9"
          "cole,,Smi\xc3\xa9th\r\n"
          ";smith\r\n"
          "\xef\xbb\xbf;smith, a mark inside the file makes this no comment\r\n"
          ",,,,,,,,\r\n"
          ",9,,,,,,,Smith\r\n"
          "Host , 2 5 ,x\r\n"
          "HOST,+7\r\n"
          ",&h1f,hex\r\n"
          "Point,31\r\n"
          ",9.5\r\n"
          "hold,  \r\n";
    // For each length 0 to 19, the needle goes in at every third position.
    for (int length = 0; length < 20; ++length) {
        for (int at = 0; at <= length; at += 3) {
            QByteArray filler(length, 'x');
            // Commas at 2, 7, 12 and 17 split the filler into fields. For length 7 and position 3
            // this gives ",7,xx,SMITHxxxx", with the upper-case form because 7 + 3 is even.
            for (int comma = 2; comma < length; comma += 5)
                filler[comma] = ',';
            filler.insert(at, (length + at) % 2 ? "sMiTh" : "SMITH");
            list += "," + QByteArray::number(length) + "," + filler + "\r\n";
        }
    }
    // The last line has leading blanks and no line break.
    return list + "   ,10,Last";
}

} // namespace

// The search reads ASCII lines byte by byte, eight at a time, and other lines as text; the rules
// read literally must find the same line for every query and every start.
void TestNodeSearch::agreesWithTheDefinition()
{
    const NodeStore tree = treeOf(variedLines());
    const QStringList queries{u"smith"_s,
                              u"SMITH"_s,
                              u"s"_s,
                              u"h"_s,
                              u"sm"_s,
                              u"th"_s,
                              u"xs"_s,
                              u"hx"_s,
                              u"xxxxxxxxs"_s,
                              u"smithx"_s,
                              u"x,s"_s,
                              u"a b"_s,
                              u"c&d"_s,
                              u"x"_s,
                              u"mo"_s,
                              u""_s,
                              u"7"_s,
                              u"hub"_s,
                              u"\u00e4rger"_s,
                              u"k"_s,
                              u"smi\u00e9th"_s,
                              u"station:"_s,
                              u"station:a b"_s,
                              u"station:smith"_s,
                              u"sysop:smith"_s,
                              u"location:k"_s,
                              u"location:smith"_s,
                              u"speed:2"_s,
                              u"phone:1"_s,
                              u"phone:x"_s,
                              u"last"_s,
                              u","_s,
                              u"10,last"_s,
                              u"hub,7"_s};
    const QStringList addresses{u"2:250/13"_s, u"3:25/0"_s, u"3:7/0"_s, u"3:7/31"_s,
                                u"3:7/10"_s,   u"3:7/9"_s,  u"3:7/0"_s, u"0:0/0"_s,
                                u"1:250/13"_s, u"3:7/19"_s, u"3:7/2"_s, u"3:7/99999999999"_s};
    for (const QString &query : queries + addresses) {
        // Address queries start from every seventh item, text queries from every item.
        const qsizetype step = addresses.contains(query) ? 7 : 1;
        for (qsizetype selected = 0; selected < tree.count(); selected += step) {
            // Continuing is always on, so each start tests the search that begins just after the
            // selected item.
            const SearchOutcome outcome = searchNext(tree, SearchQuery::parse(query), true, selected);
            const SearchByTheRules::Expected expected = SearchByTheRules::expectedOutcome(tree, query, true, selected);
            // The line is compared only when one was found; for other results only the result
            // kinds must agree.
            const bool foundALine = outcome.result == Result::Found || outcome.result == Result::FoundNoItem;
            // On failure the message names the query and the key of the starting item.
            QVERIFY2(outcome.result == expected.result && (!foundALine || outcome.line == expected.line),
                     qPrintable(query + u" after "_s + tree.key(selected)));
        }
    }
}

// The guiless main runs the slots without a GUI application.
VELMORA_TEST_GUILESS_MAIN(TestNodeSearch)
#include "tst_nodesearch.moc"
