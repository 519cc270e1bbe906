#include "history/AddressKey.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/LineTable.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The keys the history store files addresses under, and the dates it reads from headers.
class TestHistoryKeys : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void keysGiveTheAddressBack_data();
    void keysGiveTheAddressBack();
    void keysSortAsTheCompare();
};

void TestHistoryKeys::keysGiveTheAddressBack_data()
{
    QTest::addColumn<QString>("address");
    // clang-format off
    QTest::newRow("node")          << "2:5020/100";
    QTest::newRow("point")         << "2:5020/100.7";
    QTest::newRow("host")          << "1:100/0";
    QTest::newRow("zone 0")        << "0:0/5";
    QTest::newRow("negative")      << "1:-1/-2";
    QTest::newRow("largest")       << "999999999:999999999/999999999";
    QTest::newRow("text node")     << "1:100/1E";
    QTest::newRow("text point")    << "1:100/5.x";
    // clang-format on
}

void TestHistoryKeys::keysGiveTheAddressBack()
{
    QFETCH(QString, address);
    const std::optional<QByteArray> key = AddressKey::ofText(address);
    QVERIFY(key);
    QCOMPARE(QString::fromUtf8(AddressKey::text(*key)), address);
}

// A list whose records compareLists puts in an order of its own: the keys of their addresses,
// taken from the compare's, sort the same way, and the address typed by hand gives the same key.
void TestHistoryKeys::keysSortAsTheCompare()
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
        const QByteArray key = AddressKey::of(records[k].address);
        QCOMPARE(AddressKey::text(key), records[k].address.text());
        QCOMPARE(AddressKey::ofText(QString::fromLatin1(records[k].address.text())), key);
        if (k > 0)
            QVERIFY2(AddressKey::of(records[k - 1].address) < key, records[k].address.text().constData());
    }
}

VELMORA_TEST_GUILESS_MAIN(TestHistoryKeys)
#include "tst_historykeys.moc"
