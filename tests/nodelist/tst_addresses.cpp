#include "nodelist/compare/ListComparison.h"
#include "nodelist/compare/ListRecords.h"
#include "nodelist/lines/AddressKey.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodelistLoader.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

// The words every subject shares: the numbers of a record's fields, and an address in its forms
// (as a list gives it, in numbers, as the key the history files it under).
class TestAddresses : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void fieldNumbers_data();
    void fieldNumbers();
    void keysGiveTheAddressBack_data();
    void keysGiveTheAddressBack();
    void keysSortAsTheCompare();
    void addressesReadBack_data();
    void addressesReadBack();
    void treeAndCompareAgree_data();
    void treeAndCompareAgree();
};

void TestAddresses::fieldNumbers_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("plain"); // -1: no plain number
    QTest::addColumn<int>("signedValue");
    QTest::addColumn<bool>("isSigned");
    // clang-format off
    QTest::newRow("digits")            << "5020"_ba       << 5020 << 5020 << true;
    QTest::newRow("blanks around")     << "  13 "_ba      << 13   << 13   << true;
    QTest::newRow("leading zeros")     << "007"_ba        << 7    << 7    << true;
    QTest::newRow("nine digits")       << "999999999"_ba  << 999999999 << 999999999 << true;
    QTest::newRow("ten digits")        << "1000000000"_ba << -1   << 0    << false;
    QTest::newRow("minus")             << "-1"_ba         << -1   << -1   << true;
    QTest::newRow("minus and blanks")  << " -12 "_ba      << -1   << -12  << true;
    QTest::newRow("blank after minus") << "- 12"_ba       << -1   << 0    << false;
    QTest::newRow("minus alone")       << "-"_ba          << -1   << 0    << false;
    QTest::newRow("empty")             << ""_ba           << -1   << 0    << false;
    QTest::newRow("letters")           << "1E"_ba         << -1   << 0    << false;
    QTest::newRow("blank inside")      << "1 2"_ba        << -1   << 0    << false;
    QTest::newRow("a tab is no blank") << "\t5"_ba        << -1   << 0    << false;
    // clang-format on
}

// One reading of a number field for every subject: the plain numbers of the tree and pointlists,
// the signed numbers of the compare and the history.
void TestAddresses::fieldNumbers()
{
    QFETCH(QByteArray, field);
    QFETCH(int, plain);
    QFETCH(int, signedValue);
    QFETCH(bool, isSigned);
    QCOMPARE(plainNumber(field).value_or(-1), plain);
    QCOMPARE(signedNumber(field).has_value(), isSigned);
    if (isSigned)
        QCOMPARE(*signedNumber(field), signedValue);
    QCOMPARE(ListAddress::Part::ofField(field).isText, !isSigned);
}

void TestAddresses::keysGiveTheAddressBack_data()
{
    QTest::addColumn<QByteArray>("address");
    // clang-format off
    QTest::newRow("node")          << "2:5020/100"_ba;
    QTest::newRow("point")         << "2:5020/100.7"_ba;
    QTest::newRow("host")          << "1:100/0"_ba;
    QTest::newRow("zone 0")        << "0:0/5"_ba;
    QTest::newRow("negative")      << "1:-1/-2"_ba;
    QTest::newRow("largest")       << "999999999:999999999/999999999"_ba;
    QTest::newRow("text node")     << "1:100/1E"_ba;
    QTest::newRow("text point")    << "1:100/5.x"_ba;
    // clang-format on
}

void TestAddresses::keysGiveTheAddressBack()
{
    QFETCH(QByteArray, address);
    const std::optional<ListAddress> read = ListAddress::parse(address);
    QVERIFY(read);
    QVERIFY(read->readsBack());
    QCOMPARE(AddressKey::text(read->key()), address);
}

// A list whose records compareLists puts in an order of its own: the keys of their addresses,
// taken from the compare's, sort the same way, and the address typed by hand gives the same key.
void TestAddresses::keysSortAsTheCompare()
{
    const QByteArray list = ";A Test Nodelist for Friday, January 5, 1996 -- Day number 005 : 00000\r\n"
                            ",7,Before_Zone,Town,Sysop,-Unpublished-,300\r\n"
                            "Zone,2,Zone,Town,Sysop,-Unpublished-,300\r\n"
                            "Host,100,Net,Town,Sysop,-Unpublished-,300\r\n"
                            ",10,Ten,Town,Sysop,-Unpublished-,300\r\n"
                            ",1E,Text,Town,Sysop,-Unpublished-,300\r\n"
                            ",2,Two,Town,Sysop,-Unpublished-,300\r\n"
                            "Point,3,Point,Town,Sysop,-Unpublished-,300\r\n"
                            ",-4,Minus,Town,Sysop,-Unpublished-,300\r\n"
                            "Zone,1,Zone,Town,Sysop,-Unpublished-,300\r\n"
                            ",2,Zone_Node,Town,Sysop,-Unpublished-,300\r\n"_ba;
    const std::vector<ListChange> records = compareLists(LineTable(), LineTable::fromFileBytes(list));
    QCOMPARE(records.size(), size_t(10));
    for (size_t k = 0; k < records.size(); ++k) {
        const QByteArray key = records[k].address.key();
        QCOMPARE(AddressKey::text(key), records[k].address.text());
        QCOMPARE(ListAddress::parse(records[k].address.text())->key(), key);
        if (k > 0)
            QVERIFY2(records[k - 1].address.key() < key, records[k].address.text().constData());
    }
}

void TestAddresses::addressesReadBack_data()
{
    QTest::addColumn<QByteArray>("node");  // the node's number field
    QTest::addColumn<QByteArray>("point"); // the point's, or empty for a node
    QTest::addColumn<bool>("readsBack");
    // clang-format off
    QTest::newRow("numbers")            << "13"_ba   << ""_ba   << true;
    QTest::newRow("a point")            << "13"_ba   << "7"_ba  << true;
    QTest::newRow("a text")             << "1E"_ba   << ""_ba   << true;
    QTest::newRow("an empty field")     << ""_ba     << ""_ba   << true;
    QTest::newRow("a slash in a point") << "13"_ba   << "1/2"_ba << true;
    QTest::newRow("a dot in a node")    << "1.5"_ba  << ""_ba   << false;
    QTest::newRow("a dot in a point")   << "13"_ba   << "1.5"_ba << true;
    QTest::newRow("a slash in a node")  << "1/5"_ba  << ""_ba   << true;
    // clang-format on
}

// What the History pane once sent through the address's text: a number field that holds a
// separator does not come back from it, and says so; the pane now asks by the address itself.
void TestAddresses::addressesReadBack()
{
    QFETCH(QByteArray, node);
    QFETCH(QByteArray, point);
    QFETCH(bool, readsBack);
    ListAddress address{ListAddress::Part::ofNumber(2),
                        ListAddress::Part::ofNumber(5020),
                        ListAddress::Part::ofField(node),
                        {},
                        !point.isEmpty()};
    if (address.hasPoint)
        address.point = ListAddress::Part::ofField(point);
    QCOMPARE(address.readsBack(), readsBack);
    if (readsBack)
        QCOMPARE(ListAddress::parse(address.text())->key(), address.key());
}

void TestAddresses::treeAndCompareAgree_data()
{
    QTest::addColumn<QString>("path");
    const QString data = QStringLiteral(VELMORA_TEST_DATA);
    QTest::newRow("sample") << QStringLiteral(VELMORA_SAMPLES) + u"/NODELIST.001"_s;
    QTest::newRow("FidoNet") << data + u"/lists/fido.ndl"_s;
    QTest::newRow("fsxNet") << data + u"/lists/fsxnet.ndl"_s;
    QTest::newRow("zones") << data + u"/points/zones.ndl"_s;
    QTest::newRow("a week") << data + u"/published/NODELIST.365"_s;
    QTest::newRow("a segment") << data + u"/net-segment.txt"_s;
    QTest::newRow("a Boss pointlist") << data + u"/points/boss-zone.pnt"_s;
    QTest::newRow("a Poss pointlist") << data + u"/points/poss.pnt"_s;
    QTest::newRow("a Point pointlist") << data + u"/points/point-zone.pnt"_s;
}

// Every item of a list's tree that stands for a record stands at the address the compare and the
// history give its line (the zones, nets and bosses made for a pointlist stand for none).
void TestAddresses::treeAndCompareAgree()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const LoadedTree loaded = loadTree(FileContent::fromBytes(bytes), {}, TextCodec::Choice::Automatic, std::nullopt);
    QVERIFY(loaded.tree);
    const NodeStore &tree = *loaded.tree;

    const LineTable lines = LineTable::fromFileBytes(bytes);
    std::map<qsizetype, ListAddress> compared;
    for (const ListChange &record : compareLists(LineTable(), lines))
        compared.emplace(record.newLine, record.address);

    AddressResolver addresses(tree);
    QVERIFY(tree.count() > 0);
    for (qsizetype item = 0; item < tree.count(); ++item) {
        if (!tree.isRecord(item))
            continue;
        const auto found = compared.find(tree.line(item));
        QVERIFY2(found != compared.end(), qPrintable(tree.lines().text(tree.line(item))));
        QCOMPARE(found->second.toNodeAddress(), addresses.addressOf(item));
    }
}

VELMORA_TEST_GUILESS_MAIN(TestAddresses)
#include "tst_addresses.moc"
