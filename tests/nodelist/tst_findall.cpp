/*
 * Checks the Find All queries over a parsed nodelist. Each data row turns a list text into a tree
 * with treeOf, runs findAll with a query, and compares the space-joined keys of the returned
 * items, in order, with the expected keys. One test checks findAll against repeated searchNext
 * calls, each continuing from the item found before. Another checks that a host number too large
 * for 32 bits ends the address walk and clears the complete flag. The last fills a
 * FindResultsModel from three items and reads back its headers, cells, item role and clear.
 */
#include "nodelist/search/FindAll.h"
#include "nodelist/search/FindResultsModel.h"
#include "nodelist/search/NodeSearch.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Find All: the Search queries over the whole list at once, flag:, status: and in:, and the model
// that shows the results.
class TestFindAll : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void queries_data();
    void queries();
    void searchQueriesFindWhatPressesFind_data();
    void searchQueriesFindWhatPressesFind();
    void addressWalkEndsAtANumberBeyond32Bits();
    void resultsModel();
};

namespace {

// Flags in every form: with and without values, in any case, among the user flags, and on a
// record that has no tree item.
const QByteArray FlagList = "Zone,2,Europe,Brussels,Ron,-Unpublished-,300,CM,IBN\r\n"           // K1
                            "Host,250,Lyon_Net,Lyon,Marie,-Unpublished-,300,XA,IBN:24555\r\n"   // K2
                            "Hub,13,Hub,Lyon,Anne,-Unpublished-,300,CM,ibn:hub.example.net\r\n" // K3
                            ",14,Plain,Lyon,Joe,-Unpublished-,300,ITN,IBNX,U,NEC\r\n"           // K4
                            "Pvt,15,Private,Lyon,Pia,-Unpublished-,300, IBN ,INA:x.example\r\n" // K5
                            "Point,1,Point,Lyon,Pat,-Unpublished-,300,IBN\r\n"                  // K6
                            "DOWN,16,Gone,Lyon,Dan,-Unpublished-,300,ITN:IBN\r\n"               // K7
                            "hold,17,Held,Lyon,Hal,-Unpublished-,300,CM\r\n";                   // K8

// Maps each item to its key and joins the keys with single spaces, keeping the result order, so
// the comparisons also check order; an empty vector gives an empty string, which is how rows with
// no match are written.
QString keysOf(const NodeStore &tree, const std::vector<qint32> &items)
{
    QStringList keys;
    for (const qint32 item : items)
        keys.append(tree.key(item));
    return keys.join(u' ');
}

} // namespace

void TestFindAll::queries_data()
{
    // Each row is a raw list, a query as typed, and the expected keys in result order; the keys
    // follow the line order of the list, K1 being the first line.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("keys");

    // clang-format off
    QTest::newRow("flag with or without a value, any case") << FlagList << "flag:IBN" << "K1 K2 K3 K5";
    // Leading and trailing blanks and an upper-case keyword still make a flag: query, so the
    // expected keys match the row above. K7 is left out because there IBN is only the value of
    // ITN, and K6 because its record has no tree item.
    QTest::newRow("flag in lower case") << FlagList << "  FLAG:ibn " << "K1 K2 K3 K5";
    QTest::newRow("flag with its value") << FlagList << "flag:IBN:24555" << "K2";
    QTest::newRow("a longer flag is another flag") << FlagList << "flag:IBNX" << "K4";
    QTest::newRow("a value is not a flag") << FlagList << "flag:hub.example.net" << "";
    QTest::newRow("user flag") << FlagList << "flag:nec" << "K4";
    QTest::newRow("flag beyond the first") << FlagList << "flag:INA" << "K5";
    // An empty flag matches nothing, while an empty status: (below) matches records whose first
    // field is empty.
    QTest::newRow("empty flag finds nothing") << FlagList << "flag:" << "";
    // With a blank before the colon the text is not read as flag:, so it goes through the Search
    // rule and matches nothing here.
    QTest::newRow("blank before the colon: a Search query") << FlagList << "flag :IBN" << "";
    QTest::newRow("status, any case") << FlagList << "status:hold" << "K8";
    QTest::newRow("status of a coordinator") << FlagList << "Status:ZONE" << "K1";
    QTest::newRow("status down") << FlagList << "status:Down" << "K7";
    QTest::newRow("status alone: plain nodes") << FlagList << "status:" << "K4";
    QTest::newRow("status of a record without item") << FlagList << "status:point" << "";
    // A bare keyword follows the Search rule and looks only at fields 1 to 8. K5's " IBN " and
    // K7's "ITN:IBN" sit in field 8, while K1 to K3 carry IBN in field 9 and are not found.
    QTest::newRow("Search's keyword rule: fields 1 to 8 only") << FlagList << "ibn" << "K5 K7";
    QTest::newRow("field") << SampleList << "sysop:smith" << "K3 K6 K9";
    QTest::newRow("address") << SampleList << "2:250/13" << "K5";
    QTest::newRow("address on the last line") << SampleList << "1:250/13" << "K15";
    QTest::newRow("keyword skips the line without item") << SampleList << "speed:300" << "K6";
    QTest::newRow("no match") << SampleList << "nowhere" << "";
    // An empty query is expected to list every record of SmallNodelist that has an item.
    QTest::newRow("every record") << SmallNodelist << "" << "K2 K3 K4 K5 K6 K7";
    QTest::newRow("in a net: its host and its nodes") << SampleList << "in:2:250/0" << "K4 K5 K6";
    QTest::newRow("in a net, the node number left out") << SampleList << "in:2:250" << "K4 K5 K6";
    QTest::newRow("in a region: its host and their nodes too") << SampleList << "in:2:24" << "K8 K9 K10 K11";
    QTest::newRow("in a zone: all of it") << SampleList << "in:2:2" << "K2 K3 K4 K5 K6 K8 K9 K10 K11";
    // The keyword is matched in any case and the blanks are ignored; zone 1 picks its own net 250
    // and not the one in zone 2.
    QTest::newRow("in a net of the same number in another zone") << SampleList << "IN: 1:250 " << "K14 K15";
    QTest::newRow("in a node: the node") << SampleList << "in:2:250/13" << "K5";
    QTest::newRow("in a node as point 0") << SampleList << "in:2:250/13.0" << "K5";
    QTest::newRow("in a point: nothing yet") << SampleList << "in:2:250/13.1" << "";
    QTest::newRow("in an address of no item") << SampleList << "in:3:3" << "";
    QTest::newRow("in no address") << SampleList << "in:lyon" << "";
    // A net whose Host line appears twice yields both host items and their nodes, each listed
    // once.
    QTest::newRow("in a net given twice: both, once each") << QByteArray("Zone,2\r\nHost,250,A\r\n,1\r\nHost,250,B\r\n,1\r\n")
                                                           << "in:2:250" << "K2 K3 K4 K5";
    // The second net 250 is found past the net 260 between them; K4 and K5, net 260 and its node,
    // stay out.
    QTest::newRow("in a net whose items stand apart") << QByteArray("Zone,2\r\nHost,250\r\n,1\r\nHost,260\r\n,1\r\nHost,250\r\n,2\r\n")
                                                      << "in:2:250" << "K2 K3 K6 K7";
    // Lines before the first Zone line count as zone 0, so in:0:250 takes only the first net and
    // not the later net 250 of zone 2.
    QTest::newRow("in, before the first zone: zone 0") << QByteArray("Host,250\r\n,1\r\nZone,2\r\nHost,250\r\n,1\r\n")
                                                       << "in:0:250" << "K1 K2";
    // clang-format on
}

void TestFindAll::queries()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, query);
    QFETCH(QString, keys);
    const NodeStore tree = treeOf(list);
    const FindAllResult result = findAll(tree, query);
    QCOMPARE(keysOf(tree, result.items), keys);
    // Every row in this table expects the walk to finish; only the oversized host number tested
    // below leaves complete false.
    QVERIFY(result.complete);
}

void TestFindAll::searchQueriesFindWhatPressesFind_data()
{
    QTest::addColumn<QString>("query");
    // Covers a name, addresses, field keywords with and without a value, a flag, a number, an
    // unknown keyword form and the empty query; the empty query gets "(empty)" as its row name so
    // the row still has a visible name.
    for (const QString &query : {u"smith"_s, u"2:250/0"_s, u"2:2/5"_s, u"location:antwerp"_s, u"CM"_s, u"9600"_s,
                                 u"phone:"_s, u"station:z"_s, u""_s, u"abc:def/ghi"_s})
        QTest::newRow(qPrintable(query.isEmpty() ? u"(empty)"_s : query)) << query;
}

// On a list where every record has an item, Find All lists exactly the items that pressing Search
// again and again selects.
void TestFindAll::searchQueriesFindWhatPressesFind()
{
    QFETCH(QString, query);
    QByteArray list = SampleList;
    // Drops the one Point record that has no tree item, so every record has an item as the comment
    // above requires.
    list.replace("Point,1,Not_An_Item,Lyon,Pat_Point,0,300,\r\n", "");
    const NodeStore tree = treeOf(list);
    std::vector<qint32> pressed;
    qsizetype selected = 0;
    // The first call starts a new search from item 0; each later call continues from the item
    // found last. The loop stops at the first outcome that is not Found.
    for (bool continueSearch = false;; continueSearch = true) {
        const SearchOutcome outcome = searchNext(tree, SearchQuery::parse(query), continueSearch, selected);
        if (outcome.result != SearchOutcome::Result::Found)
            break;
        pressed.push_back(qint32(outcome.item));
        selected = outcome.item;
    }
    // Both sides become key strings, so the order of the Find All results must match the order in
    // which Search selected them.
    QCOMPARE(keysOf(tree, findAll(tree, query).items), keysOf(tree, pressed));
}

void TestFindAll::addressWalkEndsAtANumberBeyond32Bits()
{
    // K3's host number 99999999999 does not fit in 32 bits. K2 sits directly under zone 1, as
    // 1:1/5, and K4 sits under the broken host.
    const NodeStore tree = treeOf("Zone,1\r\n,5,A\r\nHost,99999999999,Broken\r\n,5,B\r\n");
    const FindAllResult result = findAll(tree, u"1:1/5"_s);
    QCOMPARE(keysOf(tree, result.items), u"K2"_s);
    // K2 is found, but the walk stops at the broken host, so the result is marked incomplete
    // instead of silently skipping K4.
    QVERIFY(!result.complete);
    // A query whose own node number is beyond 32 bits is also expected to come back incomplete.
    QVERIFY(!findAll(tree, u"1:1/99999999999"_s).complete);
}

void TestFindAll::resultsModel()
{
    const NodeStore tree = treeOf(SampleList);
    FindResultsModel model;
    // A model with no results set has no rows.
    QCOMPARE(model.rowCount(), 0);
    // Looks the items up by key and narrows them to qint32, the element type setResults takes.
    const std::vector<qint32> items{qint32(tree.itemOfKey(u"K4"_s)), qint32(tree.itemOfKey(u"K5"_s)),
                                    qint32(tree.itemOfKey(u"K6"_s))};
    model.setResults(&tree, items);
    QCOMPARE(model.rowCount(), 3);
    // The column count stays at seven, as the seven headers below show.
    QCOMPARE(model.columnCount(), 7);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers.append(model.headerData(column, Qt::Horizontal).toString());
    QCOMPARE(headers,
             (QStringList{u"Address"_s, u"Station"_s, u"Sysop"_s, u"Location"_s, u"Status"_s, u"binkp Host"_s,
                          u"Flags"_s}));
    // Reads each column of one row with the default role, giving the display text.
    const auto row = [&model](int at) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column)
            texts.append(model.data(model.index(at, column)).toString());
        return texts;
    };
    // The host row shows its address with node 0, its status word, and its flags joined by a comma
    // and a blank.
    QCOMPARE(row(0),
             (QStringList{u"2:250/0"_s, u"Lyon Net"_s, u"Marie Curie"_s, u"Lyon"_s, u"Host"_s, QString(),
                          u"XA, V34"_s}));
    QCOMPARE(row(1),
             (QStringList{u"2:250/13"_s, u"Lyon Hub"_s, u"Anne Ferrand"_s, u"Lyon"_s, u"Hub"_s, QString(),
                          u"CM, MO, SMITHFLAG"_s}));
    // A plain node has no status, no binkp host and no flags, so those cells hold a null QString.
    QCOMPARE(row(2),
             (QStringList{u"2:250/14"_s, u"Joe's & Co"_s, u"Joe Smith"_s, u"Villeurbanne"_s, QString(), QString(),
                          QString()}));
    // ItemRole gives back the tree item of a row as a qsizetype, here K6's item for row 2.
    QCOMPARE(model.data(model.index(2, 0), FindResultsModel::ItemRole).value<qsizetype>(), tree.itemOfKey(u"K6"_s));
    // A row past the end, 3 of 0 to 2, maps to NoItem.
    QCOMPARE(model.itemOfRow(3), NodeStore::NoItem);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

VELMORA_TEST_GUILESS_MAIN(TestFindAll)
#include "tst_findall.moc"
