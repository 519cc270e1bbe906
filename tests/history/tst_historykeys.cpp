#include "history/AddressKey.h"
#include "history/ListDate.h"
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
    void listDates_data();
    void listDates();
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

void TestHistoryKeys::listDates_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QDate>("date");
    // clang-format off
    QTest::newRow("usual")        << ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 12345"
                                  << QDate(1997, 1, 3);
    QTest::newRow("early")        << ";A Friday, October 3, 1986 -- Day number 276 : 20179" << QDate(1986, 10, 3);
    QTest::newRow("no weekday")   << ";A Othernet Nodelist for March 6, 2026 -- Day number 065 : 1"
                                  << QDate(2026, 3, 6);
    QTest::newRow("wrong weekday") << ";A FidoNet Nodelist for Monday, January 3, 1997 -- Day number 003 : 1"
                                   << QDate(1997, 1, 3);
    QTest::newRow("year and day") << ";A Net Nodelist of 2003 -- Day number 032 : 12345" << QDate(2003, 2, 1);
    QTest::newRow("leap day")     << ";A Net Nodelist of 2004 -- Day number 366 : 12345" << QDate(2004, 12, 31);
    QTest::newRow("day past the year") << ";A Net Nodelist of 2003 -- Day number 366 : 12345" << QDate();
    QTest::newRow("year in the CRC") << ";A Net Nodelist -- Day number 032 : 1999" << QDate();
    QTest::newRow("neither")      << ";A Net Nodelist -- Day number 032 : 12345" << QDate();
    QTest::newRow("no header")    << ",1,Node,Town,Sysop,-Unpublished-,300" << QDate();
    // clang-format on
}

void TestHistoryKeys::listDates()
{
    QFETCH(QString, header);
    QFETCH(QDate, date);
    QCOMPARE(listDate(NodelistHeader::parse(header), header), date);
}

VELMORA_TEST_GUILESS_MAIN(TestHistoryKeys)
#include "tst_historykeys.moc"
