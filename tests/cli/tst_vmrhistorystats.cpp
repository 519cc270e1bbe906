/*
 * Tests the history stats writer by sending its output into an in-memory buffer and comparing the
 * bytes exactly. A data-driven test runs the shared weekly fixture through each format and
 * grouping. Two more tests change a copy of the fixture to check how names are escaped, how a
 * missing day is written, and how a list with unknown regions is written. Each call builds its own
 * buffer, so no output carries over between cases.
 */
#include "cli/VmrHistoryStats.h"
#include "cli/VmrOutput.h"
#include "tests/support/CountedWeeks.h"
#include "tests/support/TestCase.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;
using VmrHistoryStats::Format;
using VmrHistoryStats::Grouping;

namespace {

// Returns exactly what write produced for these arguments. The inner scope ends VmrOutput's life
// before the bytes are read, so the result also includes anything written when it is destroyed.
QByteArray written(const std::vector<DatedCounts> &lists, Grouping by, const std::optional<VmrHistoryStats::Flag> &flag,
                   Format format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        VmrOutput out(buffer);
        VmrHistoryStats::write(lists, by, flag, format, out);
    }
    return buffer.data();
}

} // namespace

// What vmr history stats writes of a network's lists, in each form and grouping.
class TestVmrHistoryStats : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void namesAreEscaped();
    void regionsUnknown();
};

void TestVmrHistoryStats::rows_data()
{
    // Grouping and format are stored as plain ints and cast back with Grouping(by) and
    // Format(format) in rows().
    QTest::addColumn<int>("by");
    QTest::addColumn<bool>("withFlag");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("expected");

    // clang-format off
    QTest::newRow("text: the first week has no churn")
        << int(Grouping::None) << false << int(Format::Text)
        << QByteArray("2025-01-03\t3\tFidoNet\t100\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t10\t0\t0\t0\t\t\t\n"
                      "2025-01-10\t10\tFidoNet\t130\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t20\t0\t0\t0\t29\t5\t7\n"
                      "2025-01-17\t17\tFidoNet\t125\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t30\t0\t0\t0\t28\t5\t7\n");
    // Compared with the text row, CSV adds a header line and CRLF line endings, and leaves the
    // first week's added, removed and changed fields empty. The flag column comes last, and its
    // values 7, 6 and 4 are the Flag counts from rows(), taken one per list in order.
    QTest::newRow("csv with a flag")
        << int(Grouping::None) << true << int(Format::Csv)
        << QByteArray("date,day,network,records,zones,regions,hosts,hubs,nodes,pvt,hold,down,cm,internet,binkp,"
                      "telnet,ino4,pstn,added,removed,changed,flag:V34\r\n"
                      "2025-01-03,3,FidoNet,100,0,0,0,0,0,0,0,0,0,0,10,0,0,0,,,,7\r\n"
                      "2025-01-10,10,FidoNet,130,0,0,0,0,0,0,0,0,0,0,20,0,0,0,29,5,7,6\r\n"
                      "2025-01-17,17,FidoNet,125,0,0,0,0,0,0,0,0,0,0,30,0,0,0,28,5,7,4\r\n");
    // One JSON object per line, where the first week's unknown churn is written as null rather
    // than omitted.
    QTest::newRow("json")
        << int(Grouping::None) << false << int(Format::Json)
        << QByteArray(R"({"date":"2025-01-03","day":3,"network":"FidoNet","records":100,"zones":0,"regions":0,)"
                      R"("hosts":0,"hubs":0,"nodes":0,"pvt":0,"hold":0,"down":0,"cm":0,"internet":0,"binkp":10,)"
                      R"("telnet":0,"ino4":0,"pstn":0,"added":null,"removed":null,"changed":null})" "\n"
                      R"({"date":"2025-01-10","day":10,"network":"FidoNet","records":130,"zones":0,"regions":0,)"
                      R"("hosts":0,"hubs":0,"nodes":0,"pvt":0,"hold":0,"down":0,"cm":0,"internet":0,"binkp":20,)"
                      R"("telnet":0,"ino4":0,"pstn":0,"added":29,"removed":5,"changed":7})" "\n"
                      R"({"date":"2025-01-17","day":17,"network":"FidoNet","records":125,"zones":0,"regions":0,)"
                      R"("hosts":0,"hubs":0,"nodes":0,"pvt":0,"hold":0,"down":0,"cm":0,"internet":0,"binkp":30,)"
                      R"("telnet":0,"ino4":0,"pstn":0,"added":28,"removed":5,"changed":7})" "\n");
    // One row per zone in each list; zone 2 first appears in the second week, so the first week
    // has a single row.
    QTest::newRow("by zone")
        << int(Grouping::Zone) << false << int(Format::Text)
        << QByteArray("2025-01-03\t3\tFidoNet\t1\t100\n"
                      "2025-01-10\t10\tFidoNet\t1\t90\n2025-01-10\t10\tFidoNet\t2\t40\n"
                      "2025-01-17\t17\tFidoNet\t1\t90\n2025-01-17\t17\tFidoNet\t2\t35\n");
    // Regions are written as zone:net, for example 1:10, under a region column in the header.
    QTest::newRow("by region, csv")
        << int(Grouping::Region) << false << int(Format::Csv)
        << QByteArray("date,day,network,region,records\r\n2025-01-03,3,FidoNet,1:10,100\r\n"
                      "2025-01-10,10,FidoNet,1:10,90\r\n2025-01-10,10,FidoNet,2:24,40\r\n"
                      "2025-01-17,17,FidoNet,1:10,90\r\n2025-01-17,17,FidoNet,2:24,35\r\n");
    // clang-format on
}

void TestVmrHistoryStats::rows()
{
    QFETCH(int, by);
    QFETCH(bool, withFlag);
    QFETCH(int, format);
    QFETCH(QByteArray, expected);
    // The Flag pairs a column name with one count per list, which gives three counts for the three
    // weeks that the expected rows show.
    const std::optional<VmrHistoryStats::Flag> flag = withFlag
        ? std::optional(VmrHistoryStats::Flag{u"V34"_s, {7, 6, 4}})
        : std::nullopt;
    QCOMPARE(written(countedWeeks(), Grouping(by), flag, Format(format)), expected);
}

// A network's name comes from a list: a tab in it is escaped in text, quoted in CSV, and a day the
// header does not give is empty.
void TestVmrHistoryStats::namesAreEscaped()
{
    std::vector<DatedCounts> lists = countedWeeks();
    // Keeping only the first week gives a single data row in each format.
    lists.resize(1);
    lists[0].network = u"Odd\tNet, \"quoted\""_s;
    // A day of -1 means the header gave none, and it is written as an empty field.
    lists[0].day = -1;
    // Text escapes the tab as a backslash and t, but leaves the comma and quotes as they are.
    QVERIFY(written(lists, Grouping::Zone, std::nullopt, Format::Text)
            == "2025-01-03\t\tOdd\\tNet, \"quoted\"\t1\t100\n");
    // CSV quotes the whole field, doubles each inner quote and keeps the raw tab.
    QVERIFY(written(lists, Grouping::Zone, std::nullopt, Format::Csv)
            == "date,day,network,zone,records\r\n2025-01-03,,\"Odd\tNet, \"\"quoted\"\"\",1,100\r\n");
}

// A list whose regions are unknown gives one row by region, its region and records unknown.
void TestVmrHistoryStats::regionsUnknown()
{
    std::vector<DatedCounts> lists = countedWeeks();
    // A second week is kept to show that one list's unknown regions do not affect the rows of the
    // next list.
    lists.resize(2);
    lists[0].counts.regions.clear();
    lists[0].regionsKnown = false;
    // The unknown list gives one row with empty region and records fields.
    QVERIFY(written(lists, Grouping::Region, std::nullopt, Format::Text)
            == "2025-01-03\t3\tFidoNet\t\t\n2025-01-10\t10\tFidoNet\t1:10\t90\n2025-01-10\t10\tFidoNet\t2:24\t40\n");
    // JSON writes both unknown fields as null; only the first line is checked.
    QVERIFY(written(lists, Grouping::Region, std::nullopt, Format::Json)
                .startsWith(R"({"date":"2025-01-03","day":3,"network":"FidoNet","region":null,"records":null})"
                            "\n"));
}

VELMORA_TEST_GUILESS_MAIN(TestVmrHistoryStats)
#include "tst_vmrhistorystats.moc"
