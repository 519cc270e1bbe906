/*
 * Checks how a published list is described. It covers the 16-bit CRC (a fast routine and a
 * byte-at-a-time one), the parsing of a header line into network name, date text, day number and
 * stated CRC, and the calendar date taken from that header. It also covers the matching of a
 * domain to a network name and the summary that describeNodelist builds from a LineTable. Each
 * *_data slot fills a table whose columns its paired slot fetches by name and type, so the two
 * must change together. Fixture files come from the test data directory, and generated lists test
 * larger sizes.
 */
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/published/Crc16.h"
#include "nodelist/published/NodelistInfo.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

using CrcCheck = NodelistInfo::CrcCheck;
// Without this declaration CrcCheck could not be a QTest column type, and QFETCH on it in listCrc
// would not compile.
Q_DECLARE_METATYPE(NodelistInfo::CrcCheck)

class TestNodelistInfo : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs each slot ending in _data before the slot of the same name, once per row it adds.
    void crcOfKnownTexts_data();
    void crcOfKnownTexts();
    void fastCrcMatchesBytewise();
    void header_data();
    void header();
    void domainOfNetwork_data();
    void domainOfNetwork();
    void calendarDate_data();
    void calendarDate();
    void listCrc_data();
    void listCrc();
    void countsRecordsAndComments();
    void keywordsMatchWhateverTheirCase();
    void keywordsAreWords_data();
    void keywordsAreWords();
    void generatedListsVerify_data();
    void generatedListsVerify();
};

namespace {

// Reads the whole fixture into memory; the published lists are small, and the CRC and line tests
// need every byte including the trailing 0x1A.
QByteArray fixture(const QString &name)
{
    // VELMORA_TEST_DATA has to expand to a string literal, because it is joined to "/published/"
    // by literal concatenation before the conversion to QString.
    QFile file(QString::fromUtf8(VELMORA_TEST_DATA "/published/") + name);
    // A missing fixture stops the run with qFatal rather than handing empty bytes to the tests,
    // which would then fail with misleading CRC or count messages.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The list with its line ends replaced: every CR LF becomes `lineEnd`.
QByteArray withLineEnds(QByteArray bytes, const char *lineEnd)
{
    // The argument is taken by value, so replace changes only the copy and the caller's list is
    // unchanged. A lone CR or LF already in the bytes is left as it is.
    return bytes.replace("\r\n", lineEnd);
}

} // namespace

void TestNodelistInfo::crcOfKnownTexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");

    // Empty input must give 0, the sum's starting value, in both implementations.
    QTest::newRow("nothing") << QByteArray() << 0;
    QTest::newRow("check string") << QByteArray("123456789") << 0x31C3;
    // 31708 is also the CRC stated in several header rows below, so this is the sum a header
    // states for a list made of just these two lines.
    QTest::newRow("one zone, as a header would state it")
        << QByteArray(";A\r\nZone,9,Example_Zone,Nowhere_XX,Sysop_Zero,-Unpublished-,300,CM,IBN:zc.example.org\r\n")
        << 31708;
    // A long run of one byte value makes the fast routine go through many full blocks, not only
    // its short tail.
    QTest::newRow("a thousand bytes of 0xFF") << QByteArray(1000, '\xFF') << 63316;
}

void TestNodelistInfo::crcOfKnownTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    // Both routines are held to the same known value, so a table or folding fault in one cannot
    // hide behind agreement with the other.
    QCOMPARE(int(Crc16::xmodem(bytes)), crc);
    QCOMPARE(int(Crc16::xmodemBytewise(bytes)), crc);
}

// Every length, start and earlier CRC goes the fast way and the byte-at-a-time way to the same sum,
// and a CRC taken in pieces is the CRC of the whole.
void TestNodelistInfo::fastCrcMatchesBytewise()
{
    // Seed 7 makes the bytes and the earlier CRCs the same on every run, so a failing length and
    // start can be reproduced.
    QRandomGenerator random(7);
    QByteArray bytes(4096, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    // Lengths 0 to 600 from starts 0, 1, 7 and 13 put the piece at different alignments. The
    // largest slice ends at byte 613, well inside the 4096 bytes.
    for (qsizetype length = 0; length <= 600; ++length) {
        for (qsizetype start : {0, 1, 7, 13}) {
            const QByteArrayView piece = QByteArrayView(bytes).sliced(start, length);
            // The second argument continues from a previous sum. A random one checks that the fast
            // routine folds it in the same way as the bytewise one, not only from 0.
            const auto earlier = quint16(random.bounded(65536));
            QCOMPARE(Crc16::xmodem(piece, earlier), Crc16::xmodemBytewise(piece, earlier));
        }
    }
    // The CRC of the first 1234 bytes, passed as the earlier sum for the remaining 2862 bytes,
    // must equal the CRC of all 4096 bytes taken at once.
    const qsizetype cut = 1234;
    QCOMPARE(Crc16::xmodem(QByteArrayView(bytes).sliced(cut), Crc16::xmodem(QByteArrayView(bytes).first(cut))),
             Crc16::xmodemBytewise(bytes));
}

void TestNodelistInfo::header_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("day");
    QTest::addColumn<qint64>("statedCrc"); // -1: none

    // clang-format off
    QTest::newRow("usual wording") << ";A FidoNet Nodelist for Friday, March 6, 2026 -- Day number 065 : 31708"
                                   << "FidoNet" << "Friday, March 6, 2026" << 65 << qint64(31708);
    // Leading zeros in the CRC field are dropped: 00817 is stored as 817.
    QTest::newRow("other network, other date order") << ";A fsxNet Nodelist for Friday, 3 January 2025 -- Day number 003 : 00817"
                                                    << "fsxNet" << "Friday, 3 January 2025" << 3 << qint64(817);
    QTest::newRow("segment") << ";A Region 24 nodelist segment for Friday, March 6, 2026 -- Day number 065 : 12345"
                             << "Region 24" << "Friday, March 6, 2026" << 65 << qint64(12345);
    // With no "for" and no list word before the date, the network stays empty and everything
    // before " -- " is the date.
    QTest::newRow("date alone, as early lists wrote it") << ";A Friday, October 3, 1986 -- Day number 276 : 20179"
                                                         << "" << "Friday, October 3, 1986" << 276 << qint64(20179);
    // Without "for", nothing follows the network name as a date, so the date is empty while the
    // day and CRC are still read.
    QTest::newRow("no date") << ";A Sample Nodelist -- Day number 065 : 31708" << "Sample" << "" << 65 << qint64(31708);
    // The colons in "5:123" and "12:30" are passed over, and only the number after the last colon
    // is the CRC. "Day" without "number" still gives day 65.
    QTest::newRow("the last colon holds the CRC") << ";A Net 5:123 list of 12:30 -- Day 065 : 31708"
                                                  << "" << "" << 65 << qint64(31708);
    // "day 200" in lower case and a CRC right after the colon both parse; without a list word the
    // network is empty.
    QTest::newRow("no blanks around the colon") << ";A Private list, day 200:4711" << "" << "" << 200 << qint64(4711);
    // With no colon there is no stated CRC, shown by -1 in the column.
    QTest::newRow("no CRC, day number said") << ";A FidoNet Nodelist for Friday, March 6, 2026 -- Day number 065"
                                             << "FidoNet" << "Friday, March 6, 2026" << 65 << qint64(-1);
    // A word after the colon is no CRC, so none is stated rather than 0.
    QTest::newRow("words after the colon") << ";A FidoNet Nodelist for Friday -- Day number 065 : unknown"
                                           << "FidoNet" << "Friday" << 65 << qint64(-1);
    // 99999 does not fit in 16 bits but is stored unchanged, so a later check can report it
    // against the computed sum.
    QTest::newRow("CRC beyond 16 bits kept as stated") << ";A Test Nodelist for today -- Day number 001 : 99999"
                                                       << "Test" << "today" << 1 << qint64(99999);
    // The number after the comma in the date is not taken as a day, so the day is -1 while the CRC
    // is still read.
    QTest::newRow("a year is no day number") << ";A Test Nodelist for March 6, 2026 : 31708"
                                             << "Test" << "March 6, 2026" << -1 << qint64(31708);
    // Blanks before the semicolon and after the CRC are tolerated, a flag letter other than A is
    // accepted, and day "7" needs no leading zeros.
    QTest::newRow("blanks before the comment") << "  ;S Zone 9 Nodelist for Friday -- Day number 7 : 1 "
                                               << "Zone 9" << "Friday" << 7 << qint64(1);
    QTest::newRow("no interest flag") << "; Zone 9 Nodelist for Friday -- Day number 007 : 00001"
                                      << "Zone 9" << "Friday" << 7 << qint64(1);
    // A record line gives empty fields, day -1 and no CRC, the same as the empty line below.
    QTest::newRow("a record is no header") << "Zone,9,Example,Nowhere,Sysop,-Unpublished-,300,INA:192.0.2.7:24554"
                                           << "" << "" << -1 << qint64(-1);
    QTest::newRow("empty line") << "" << "" << "" << -1 << qint64(-1);
    // Region and zone tokens such as R24 and Z2 are dropped from the network name in pointlist
    // headers.
    QTest::newRow("regional pointlist") << ";A Fidonet R24 pointlist for Friday 05-Jan-2024 -- Day number 005 : 01815"
                                        << "Fidonet" << "Friday 05-Jan-2024" << 5 << qint64(1815);
    QTest::newRow("zone pointlist") << ";A FidoNet Z2 Pointlist for Friday, January 5, 2024 -- Day number 005 : 4711"
                                    << "FidoNet" << "Friday, January 5, 2024" << 5 << qint64(4711);
    // The tokens are matched in any case. Where tokens are removed, the doubled blank between the
    // remaining words collapses, while the next row keeps it when nothing is removed.
    QTest::newRow("tokens in any case, blanks kept") << ";A Amiga  Net z39 r5 POINTLIST for today -- Day number 005 : 1"
                                                     << "Amiga Net" << "today" << 5 << qint64(1);
    QTest::newRow("blanks kept without tokens") << ";A Amiga  Net Nodelist for today -- Day number 005 : 1"
                                                << "Amiga  Net" << "today" << 5 << qint64(1);
    // If the words before "pointlist" are only tokens, the network name is empty, not the token.
    QTest::newRow("a token alone names no network") << ";A Z2 pointlist for today -- Day number 005 : 1"
                                                    << "" << "today" << 5 << qint64(1);
    // "Zone2" and "R2D2" do not have the token form, so they stay part of the name.
    QTest::newRow("words like tokens stay") << ";A Zone2 R2D2 Nodelist for today -- Day number 005 : 1"
                                            << "Zone2 R2D2" << "today" << 5 << qint64(1);
    // The network ends at the first list word; a later "pointlist" belongs to the date text.
    QTest::newRow("the first of the two words") << ";A fsxNet Nodelist for the pointlist -- Day number 005 : 1"
                                                << "fsxNet" << "the pointlist" << 5 << qint64(1);
    // The date may follow the list word directly, without "for".
    QTest::newRow("date alone after pointlist") << ";A Fidonet Pointlist Friday, January 5, 2024 -- Day number 005 : 1"
                                                << "Fidonet" << "Friday, January 5, 2024" << 5 << qint64(1);
    // clang-format on
}

void TestNodelistInfo::domainOfNetwork_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("network");
    QTest::addColumn<bool>("matches");

    // clang-format off
    QTest::newRow("same") << "fsxNet" << "fsxNet" << true;
    // The match ignores case and blanks on both sides, but the whole name must match: "fido" is
    // not a domain of "FidoNet". Empty or all-blank names never match, even each other.
    QTest::newRow("case-blind") << "fidonet" << "FidoNet" << true;
    QTest::newRow("blanks removed") << "amiganet" << "Amiga Net" << true;
    QTest::newRow("blanks in the domain") << "Amiga Net" << "AmigaNet" << true;
    QTest::newRow("another network") << "fsxnet" << "FidoNet" << false;
    QTest::newRow("a part is not enough") << "fido" << "FidoNet" << false;
    QTest::newRow("no name") << "" << "" << false;
    QTest::newRow("blanks name nothing") << " " << "  " << false;
    // clang-format on
}

void TestNodelistInfo::domainOfNetwork()
{
    QFETCH(QString, domain);
    QFETCH(QString, network);
    QFETCH(bool, matches);
    QCOMPARE(NetworkName::isDomainOf(domain, network), matches);
}

void TestNodelistInfo::header()
{
    QFETCH(QString, line);
    QFETCH(QString, network);
    QFETCH(QString, date);
    QFETCH(int, day);
    QFETCH(qint64, statedCrc);

    // The parse takes one line and looks at nothing else of the list.
    const NodelistHeader header = NodelistHeader::parse(line);
    QCOMPARE(header.network, network);
    QCOMPARE(header.date, date);
    QCOMPARE(header.day, day);
    // The -1 sentinel in the table stands for "no CRC", so it is compared against has_value rather
    // than against a number.
    QCOMPARE(header.statedCrc.has_value(), statedCrc >= 0);
    if (header.statedCrc)
        QCOMPARE(qint64(*header.statedCrc), statedCrc);
}

void TestNodelistInfo::calendarDate_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QDate>("date");
    // clang-format off
    QTest::newRow("usual")        << ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 12345"
                                  << QDate(1997, 1, 3);
    QTest::newRow("early")        << ";A Friday, October 3, 1986 -- Day number 276 : 20179" << QDate(1986, 10, 3);
    QTest::newRow("no weekday")   << ";A Othernet Nodelist for March 6, 2026 -- Day number 065 : 1"
                                  << QDate(2026, 3, 6);
    // The weekday is not checked against the date, so "Monday" with January 3, 1997 still gives
    // that date.
    QTest::newRow("wrong weekday") << ";A FidoNet Nodelist for Monday, January 3, 1997 -- Day number 003 : 1"
                                   << QDate(1997, 1, 3);
    // With no date text, the year in the header and the day number give the date: day 32 of 2003
    // is February 1.
    QTest::newRow("year and day") << ";A Net Nodelist of 2003 -- Day number 032 : 12345" << QDate(2003, 2, 1);
    // Day 366 is valid in the leap year 2004 and gives December 31; in 2003 (next row) it gives no
    // date.
    QTest::newRow("leap day")     << ";A Net Nodelist of 2004 -- Day number 366 : 12345" << QDate(2004, 12, 31);
    QTest::newRow("day past the year") << ";A Net Nodelist of 2003 -- Day number 366 : 12345" << QDate();
    // 1999 appears only as the CRC after the colon and is not taken as a year.
    QTest::newRow("year in the CRC") << ";A Net Nodelist -- Day number 032 : 1999" << QDate();
    QTest::newRow("neither")      << ";A Net Nodelist -- Day number 032 : 12345" << QDate();
    QTest::newRow("no header")    << ",1,Node,Town,Sysop,-Unpublished-,300" << QDate();
    // Abbreviated weekday and month names are read like the full ones.
    QTest::newRow("abbreviated")  << ";A FidoNet Nodelist for Fri, Mar 6, 2026 -- Day number 065 : 1"
                                  << QDate(2026, 3, 6);
    QTest::newRow("doubled blanks") << ";A FidoNet Nodelist for Friday,  January  3, 1997 -- Day number 003 : 1"
                                    << QDate(1997, 1, 3);
    QTest::newRow("no year")      << ";A FidoNet Nodelist for Friday, March 6 -- Day number 065 : 1" << QDate();
    // A day the calendar does not have gives a null date, not the nearest valid one.
    QTest::newRow("no such day")  << ";A FidoNet Nodelist for Friday, February 30, 2026 : 1" << QDate();
    // The earliest accepted date lies between this row and the next: January 6, 1983 is refused
    // and June 4, 1984 is accepted.
    QTest::newRow("before FidoNet") << ";A FidoNet Nodelist for Friday, January 6, 1983 : 1" << QDate();
    QTest::newRow("the first year") << ";A FidoNet Nodelist for Monday, June 4, 1984 : 1" << QDate(1984, 6, 4);
    // Years far ahead are refused both in a written date (9999) and in year-and-day form (2099),
    // and so is a negative year.
    QTest::newRow("far ahead")    << ";A FidoNet Nodelist for Friday, January 3, 9999 : 1" << QDate();
    QTest::newRow("a negative year") << ";A FidoNet Nodelist for Friday, January 3, -1997 : 1" << QDate();
    QTest::newRow("a year and day far ahead") << ";A Net Nodelist of 2099 -- Day number 032 : 1" << QDate();
    // clang-format on
}

// The list's date, by which Compare With orders two lists and the history files them: one rule
// for both (a header with doubled blanks, or with a year and a day number alone, has a date).
void TestNodelistInfo::calendarDate()
{
    QFETCH(QString, header);
    QFETCH(QDate, date);
    QCOMPARE(NodelistHeader::parse(header).calendarDate(), date);
}

void TestNodelistInfo::listCrc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CrcCheck>("check");
    QTest::addColumn<QString>("text");

    const QByteArray list = fixture(u"NODELIST.365"_s);
    // The fixture ends with a single 0x1A mark, so chopped(1) gives the same list without it.
    const QByteArray withoutMark = list.chopped(1);
    const QString verified = u"verified"_s;

    // clang-format off
    QTest::newRow("as published: CR LF and 0x1A") << list << CrcCheck::Verified << verified;
    QTest::newRow("without the 0x1A") << withoutMark << CrcCheck::Verified << verified;
    QTest::newRow("0x1A repeated, as a padded transfer leaves it") << list + "\x1A\x1A" << CrcCheck::Verified << verified;
    QTest::newRow("LF line ends") << withLineEnds(list, "\n") << CrcCheck::Verified << verified;
    QTest::newRow("LF line ends, no 0x1A") << withLineEnds(withoutMark, "\n") << CrcCheck::Verified << verified;
    QTest::newRow("CR line ends") << withLineEnds(list, "\r") << CrcCheck::Verified << verified;
    // Each replace changes only line ends before matching text, so one list mixes LF, CR and CR
    // LF.
    QTest::newRow("line ends of every kind") << QByteArray(list).replace("\r\n,41,", "\n,41,").replace("\r\nHub,", "\rHub,")
                                             << CrcCheck::Verified << verified;
    // The stated value stays 27429 while the sum over the changed text becomes 14390.
    QTest::newRow("one letter changed") << QByteArray(list).replace("Quiet_Harbor", "Quiet_Harbur") << CrcCheck::Mismatch << "mismatch: stated 27429, computed 14390";
    // Removing the bare ";A" line changes the sum, so comment lines other than the header are part
    // of it.
    QTest::newRow("a line lost") << QByteArray(list).replace(";A\r\n", "") << CrcCheck::Mismatch << "mismatch: stated 27429, computed 19508";
    // Every line counts as ended by CR LF, the last one too, whatever ends it in the file.
    QTest::newRow("last line without its line end") << list.chopped(3) + "\x1A" << CrcCheck::Verified << verified;
    // chopped(3) drops the final CR LF and the 0x1A; the sum still verifies, because each line
    // counts as ending with CR LF.
    QTest::newRow("last line without its line end, no 0x1A") << list.chopped(3) << CrcCheck::Verified << verified;
    QTest::newRow("LF line ends, the last one missing") << withLineEnds(list.chopped(3), "\n") << CrcCheck::Verified << verified;
    QTest::newRow("CR line ends, the last one missing") << withLineEnds(list.chopped(3) + "\x1A", "\r") << CrcCheck::Verified << verified;
    QTest::newRow("line ends of every kind, the last one missing")
        << QByteArray(list.chopped(3)).replace("\r\n,41,", "\n,41,").replace("\r\nHub,", "\rHub,") << CrcCheck::Verified << verified;
    // lastIndexOf searching back from size - 4 finds the line end before the last line; keeping 2
    // bytes past it drops only the last line. The empty text skips the wording check for this row.
    QTest::newRow("last line lost with its line end") << list.first(list.lastIndexOf("\r\n", list.size() - 4) + 2) + "\x1A"
                                                      << CrcCheck::Mismatch << "";
    // Changing only the header's figure leaves the computed sum at 27429, which shows that the
    // header line itself is not summed.
    QTest::newRow("another CRC stated") << QByteArray(list).replace(": 27429", ": 27428") << CrcCheck::Mismatch << "mismatch: stated 27428, computed 27429";
    QTest::newRow("no CRC in the header") << QByteArray(list).replace(" : 27429", "") << CrcCheck::Missing << "no CRC in the header";
    // Slicing after the first LF removes the header line, so no CRC is stated at all and the
    // result is Missing, not Mismatch.
    QTest::newRow("no header") << list.sliced(list.indexOf('\n') + 1) << CrcCheck::Missing << "no CRC in the header";
    // clang-format on
}

void TestNodelistInfo::listCrc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CrcCheck, check);
    QFETCH(QString, text);

    // The same LineTable goes to both describeNodelist and checkNodelistCrc, so the two see
    // identical lines.
    const LineTable lines = LineTable::fromFileBytes(bytes);
    const NodelistInfo info = describeNodelist(lines);
    // Rows with an empty text leave the wording unchecked and compare only the CrcCheck value.
    if (!text.isEmpty())
        QCOMPARE(info.crcText(), text);
    QCOMPARE(info.crcCheck(), check);
    // The standalone check must give the same result as the one inside the summary.
    QCOMPARE(checkNodelistCrc(lines), check);
}

void TestNodelistInfo::countsRecordsAndComments()
{
    const NodelistInfo info = describeNodelist(LineTable::fromFileBytes(fixture(u"NODELIST.358"_s)));
    QCOMPARE(info.header.network, u"Example"_s);
    QCOMPARE(info.header.date, u"Friday, December 24, 2027"_s);
    QCOMPARE(info.header.day, 358);
    QCOMPARE(info.crcCheck(), CrcCheck::Verified);
    // 11 is the sum of the keyword counts below: eight of them are 1 and Node is 3.
    QCOMPARE(info.records, 11);
    // The expected order is not the order of the lines in the file; QCOMPARE on the vector checks
    // the order as well as the counts.
    const std::vector<NodelistInfo::Count> keywords = {{u"Zone"_s, 1}, {u"Region"_s, 1}, {u"Host"_s, 1},
                                                       {u"Hub"_s, 1},  {u"Pvt"_s, 1},    {u"Hold"_s, 1},
                                                       {u"Down"_s, 1}, {u"Node"_s, 3},   {u"Point"_s, 1}};
    QCOMPARE(info.keywords, keywords);
    // The header ";A" is counted with the other ";A" lines. Comments are expected in this flag
    // order, with bare ";" comments last.
    const std::vector<NodelistInfo::Count> comments = {{u";S"_s, 1},
                                                       {u";U"_s, 1},
                                                       {u";A"_s, 3},
                                                       {u";E"_s, 1},
                                                       {u";"_s, 1}};
    QCOMPARE(info.comments, comments);
    // 7 comment lines are the 1 + 1 + 3 + 1 + 1 counted above, kept in file order: the header
    // first and the ;U line sixth.
    QCOMPARE(info.commentLines.size(), 7);
    QCOMPARE(info.commentLines.first(),
             u";A Example Nodelist for Friday, December 24, 2027 -- Day number 358 : 62158"_s);
    QCOMPARE(info.commentLines.at(5), u";U Users of this region may call between 20:00 and 06:00."_s);
    QCOMPARE(info.commentLines.last(), u";E Line 99 of the segment for net 902 had no sysop and was left out."_s);
}

void TestNodelistInfo::keywordsMatchWhateverTheirCase()
{
    // Mixed-case keywords, blanks around fields, a blank line, an indented comment, an empty first
    // field and a trailing 0x1A all in one list.
    const QByteArray list = ";A Test\r\n"
                            "ZONE,1,A\r\n"
                            " zone ,2,B\r\n"
                            "  \r\n"
                            "  ;F formatted list only\r\n"
                            "point,1,C\r\n"
                            "Boss,2:3/4\r\n"
                            "POINT,2,D\r\n"
                            " ,5,E\r\n"
                            "Hub\r\n"
                            ";x lower case is no flag\r\n"
                            "\x1A";
    const NodelistInfo info = describeNodelist(LineTable::fromFileBytes(list));
    // 7 records: ZONE, zone, point, Boss, POINT, the line with an empty first field, and Hub. The
    // blank line, the comments and the 0x1A are not records.
    QCOMPARE(info.records, 7);
    // ZONE and " zone " count under "Zone", and the empty first field under "Node". Both point
    // lines count under the spelling "point" of the first of them, and Boss follows point.
    const std::vector<NodelistInfo::Count> keywords = {{u"Zone"_s, 2},
                                                       {u"Hub"_s, 1},
                                                       {u"Node"_s, 1},
                                                       {u"point"_s, 2},
                                                       {u"Boss"_s, 1}};
    QCOMPARE(info.keywords, keywords);
    // ";x" has a lower-case letter, so it counts as a bare ";" comment, yet all three comment
    // lines are kept with their leading blanks.
    const std::vector<NodelistInfo::Count> comments = {{u";F"_s, 1}, {u";A"_s, 1}, {u";"_s, 1}};
    QCOMPARE(info.comments, comments);
    QCOMPARE(info.commentLines,
             (QStringList{u";A Test"_s, u"  ;F formatted list only"_s, u";x lower case is no flag"_s}));
}

void TestNodelistInfo::keywordsAreWords_data()
{
    QTest::addColumn<QByteArray>("record"); // a record's line, after a header and a zone
    QTest::addColumn<QString>("counted");   // the name it is counted under

    // clang-format off
    QTest::newRow("a word of 32 characters") << QByteArray("K234567890123456789012345678901!,1,A") << "K234567890123456789012345678901!";
    QTest::newRow("a word of 33 characters") << QByteArray("K2345678901234567890123456789012!,1,A") << "(other)";
    // A 4 MiB line with no comma is all one first field, far past the 32-character limit, so it
    // counts as "(other)".
    QTest::newRow("a long line without a comma") << QByteArray(4 * 1024 * 1024, 'A') << "(other)";
    QTest::newRow("a blank inside") << QByteArray("Ho st,1,A") << "(other)";
    QTest::newRow("a tab inside") << QByteArray("Ho\tst,1,A") << "(other)";
    QTest::newRow("a control character") << QByteArray("\x1b]0;x\x07,1,A") << "(other)";
    QTest::newRow("DEL") << QByteArray("Hub\x7F,1,A") << "(other)";
    // Any byte outside printable ASCII makes the field "(other)", whatever encoding the bytes come
    // from.
    QTest::newRow("UTF-8") << QByteArray("\xD0\xA3\xD0\xB7\xD0\xB5\xD0\xBB,1,A") << "(other)";
    QTest::newRow("Windows-1252") << QByteArray("Kn\xF6tchen,1,A") << "(other)";
    QTest::newRow("punctuation") << QByteArray("Point/2,1,A") << "Point/2";
    // clang-format on
}

// A keyword is 1 to 32 printable ASCII characters without blanks; any other first field is
// counted as "(other)", after the keywords, however many records have it.
void TestNodelistInfo::keywordsAreWords()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, counted);
    // The record is placed twice between Zone and Host, so its name must show a count of 2 and
    // come after both known keywords.
    const QByteArray list = ";A Test\r\nZone,1,A\r\n" + record + "\r\n" + record + "\r\nHost,2,B\r\n";
    const NodelistInfo info = describeNodelist(LineTable::fromFileBytes(list));
    QCOMPARE(info.records, 4);
    const std::vector<NodelistInfo::Count> keywords = {{u"Zone"_s, 1}, {u"Host"_s, 1}, {counted, 2}};
    QCOMPARE(info.keywords, keywords);
}

void TestNodelistInfo::generatedListsVerify_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("one record") << 1;
    QTest::newRow("a net") << 100;
    QTest::newRow("six zones") << 20000;
}

void TestNodelistInfo::generatedListsVerify()
{
    QFETCH(int, records);
    // Lists of 1, 100 and 20000 records exercise the CRC and the counting at sizes beyond the
    // fixtures.
    const NodelistInfo info = describeNodelist(LineTable::fromFileBytes(generateNodelist(records, 3)));
    QCOMPARE(info.crcText(), u"verified"_s);
    QCOMPARE(info.records, records);
    // The header that the generator writes states day 12.
    QCOMPARE(info.header.day, 12);
}

// The guiless main runs the slots without a GUI application.
VELMORA_TEST_GUILESS_MAIN(TestNodelistInfo)
#include "tst_nodelistinfo.moc"
