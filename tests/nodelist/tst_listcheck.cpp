#include "nodelist/check/FindingMessage.h"
#include "nodelist/check/ListCheck.h"
#include "nodelist/check/SegmentMerge.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/Crc16.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each private slot is a test that QTest runs. Each slot ending in _data fills the rows for the
// slot of the same name without that suffix.
class TestListCheck : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void eachRule_data();
    void eachRule();
    void cleanListHasNoFinding();
    void generatedListsHaveNoError_data();
    void generatedListsHaveNoError();
    void segment_data();
    void segment();
    void findingsInLineThenColumnThenRuleOrder();
    void textEndsAtTheFirstEndOfFileMark();
    void linesEndAnyWayAndAByteOrderMarkIsNoColumn_data();
    void linesEndAnyWayAndAByteOrderMarkIsNoColumn();
    void pointlists_data();
    void pointlists();
    void duplicates_data();
    void duplicates();
    void messages_data();
    void messages();
    void compilerLineForm();
    void checkInTheSplitIsTheCheckOfTheTable();
    void progressStopsTheCheck();
    void segmentMerge_data();
    void segmentMerge();
};

namespace {

const QByteArray Header = ";A Test Nodelist for Friday, January 5, 2024 -- Day number 005 : ";

// A list of `body`'s lines (separated by "\n" in the rows), each ended by CR LF, under a header
// that states their CRC: a list that is clean but for what its body holds.
QByteArray listOf(const QByteArray &body)
{
    // The CRC is taken over the body exactly as it stands in the file. That means CR LF line ends,
    // and also a CR LF after the last line, as a list's last line counts for its CRC.
    QByteArray rest = body;
    rest.replace('\n', "\r\n");
    rest += "\r\n";
    // rightJustified pads the number to five digits, so a CRC of 1234 is written "01234". A 16-bit
    // CRC never exceeds five digits.
    return Header + QByteArray::number(Crc16::xmodem(rest)).rightJustified(5, '0') + "\r\n" + rest;
}

// The zone and net the rows' lines stand in: lines 2 and 3 of a list.
const QByteArray ZoneAndNet = "Zone,2,Zone_Two,Paris_FR,Zed_Zero,-Unpublished-,300,CM,IBN\n"
                              "Host,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600,CM,V34";

// Each finding as "LINE:COLUMN rule severity".
QStringList findingsOf(const QByteArray &file)
{
    // The findings come out in checkList's own order. findingsInLineThenColumnThenRuleOrder pins
    // that order as line, then column, then rule.
    const LineTable lines = LineTable::fromFileBytes(file);
    QStringList found;
    for (const Finding &finding : checkList(lines).findings) {
        // The two-argument arg fills %3 and %4 in one pass, so a rule name cannot be mistaken for
        // a marker that is still to be filled.
        found.append(u"%1:%2 %3 %4"_s.arg(finding.line)
                         .arg(finding.column)
                         .arg(ruleName(finding.rule), severityName(finding.severity)));
    }
    return found;
}

} // namespace

void TestListCheck::eachRule_data()
{
    QTest::addColumn<QByteArray>("lines"); // line 4 on, after the header, a zone and a net
    QTest::addColumn<QStringList>("expected");

    // clang-format off
    QTest::newRow("fields: six") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5") << QStringList{u"4:1 fields error"_s};
    // A line with too few fields gets only the fields error. None of its field rules is checked.
    QTest::newRow("fields: one, and nothing else") << QByteArray("Nonsense Line") << QStringList{u"4:1 fields error"_s};
    QTest::newRow("keyword") << QByteArray("Node,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:1 keyword error"_s};
    // Point is a keyword only in a pointlist. In a nodelist it is as wrong as any other unknown
    // word.
    QTest::newRow("keyword: Point in a nodelist") << QByteArray("Point,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:1 keyword error"_s};
    // In every number row, the finding stands at column 2, where the number field of a line
    // without a keyword starts.
    QTest::newRow("number: zero") << QByteArray(",0,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:2 number error"_s};
    QTest::newRow("number: too high") << QByteArray(",32768,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:2 number error"_s};
    QTest::newRow("number: not digits") << QByteArray(",5a,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:2 number error"_s};
    QTest::newRow("number: missing") << QByteArray(",,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:2 number error"_s};
    // Leading zeros give only a warning: "005" still reads as 5.
    QTest::newRow("number: leading zeros") << QByteArray(",005,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:2 number warning"_s};
    QTest::newRow("duplicate: node") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\n,5,Node_Again,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"5:2 duplicate error"_s};
    // "05" and "5" collide by value, and a Hub and a Pvt share one number space. Both findings
    // stand at column 5, the number after "Pvt,".
    QTest::newRow("duplicate: hub and node, by value") << QByteArray("Hub,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\nPvt,05,Node_Again,Berlin_DE,Sysop_Five,-Unpublished-,300") << QStringList{u"5:5 number warning"_s, u"5:5 duplicate error"_s};
    // This Host repeats net 240 of ZoneAndNet. Its number starts at column 6, after "Host,".
    QTest::newRow("duplicate: net") << QByteArray("Host,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600") << QStringList{u"4:6 duplicate error"_s};
    // Regions and nets share one number space: "Region," is seven characters, so the number is at
    // column 8.
    QTest::newRow("duplicate: a region takes a net's number") << QByteArray("Region,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600") << QStringList{u"4:8 duplicate error"_s};
    QTest::newRow("duplicate: zone") << QByteArray("Zone,2,Zone_Two,Paris_FR,Zed_Zero,-Unpublished-,300") << QStringList{u"4:6 duplicate error"_s};
    // A zone's own number counts as a net number in that zone, so Host,2 collides with Zone,2.
    QTest::newRow("duplicate: a net of the zone's number") << QByteArray("Host,2,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600") << QStringList{u"4:6 duplicate error"_s};
    // Columns count from 1 over the raw line: ",5,Node_Five,Berlin_DE,Sysop_Five," is 34
    // characters, so the phone field starts at 35.
    QTest::newRow("phone") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49--30-5,9600") << QStringList{u"4:35 phone error"_s};
    QTest::newRow("phone: too short") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49,9600") << QStringList{u"4:35 phone error"_s};
    QTest::newRow("phone: ends in a hyphen") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-,9600") << QStringList{u"4:35 phone error"_s};
    QTest::newRow("phone-case") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,-UNPUBLISHED-,300") << QStringList{u"4:35 phone-case warning"_s};
    // The speed field starts at 43, after the seven characters of "49-30-5" and a comma.
    QTest::newRow("speed: no number") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,fast") << QStringList{u"4:43 speed error"_s};
    QTest::newRow("speed: unusual") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,2880") << QStringList{u"4:43 speed warning"_s};
    // "-Unpublished-" is 13 characters wide, so here the speed field moves to column 49.
    QTest::newRow("speed: not 300 without a phone") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,-Unpublished-,9600") << QStringList{u"4:49 speed warning"_s};
    // A blank is reported at the start of the field that holds it, not at the blank itself: column
    // 4 is where "Node Five" starts.
    QTest::newRow("blank: in a text") << QByteArray(",5,Node Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:4 blank warning"_s};
    // The flags start at 48. The trailing blank belongs to "CM ", so it is reported at 48.
    QTest::newRow("blank: before the line end") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,CM ") << QStringList{u"4:48 blank warning"_s};
    // 3 + 121 + 34 characters make a line of 158. The row below with 120 gives 157 and no finding,
    // so the limit lies between the two.
    QTest::newRow("long-line") << QByteArray(",5," + QByteArray(121, 'A') + ",Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:1 long-line warning"_s};
    // The length rule covers comment lines as well: ";S " plus 155 characters is 158.
    QTest::newRow("long-line: a comment too") << QByteArray(";S " + QByteArray(155, 'x')) << QStringList{u"4:1 long-line warning"_s};
    QTest::newRow("not long at 157") << QByteArray(",5," + QByteArray(120, 'A') + ",Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{};
    // Flags are compared without regard to case. CM is at 48 and XA at 51, so the repeated "cm" is
    // reported at 54.
    QTest::newRow("repeated-flag") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,CM,XA,cm") << QStringList{u"4:54 repeated-flag warning"_s};
    // Flags joined without a comma still count one by one: the second "#02" starts at column 51.
    QTest::newRow("repeated-flag: joined mail hours") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,#02#02") << QStringList{u"4:51 repeated-flag warning"_s};
    QTest::newRow("repeated-flag: user flags") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,U,NEC,nec") << QStringList{u"4:54 repeated-flag warning"_s};
    // A flag with data is compared including its data, so two IBN flags with different hosts are
    // no repeat.
    QTest::newRow("repeated-flag: data compared whole") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,IBN:a.example,IBN:b.example") << QStringList{};
    QTest::newRow("redundant-flag") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,V34,V32") << QStringList{u"4:52 redundant-flag warning"_s};
    // V22 is at 48, V32b at 52 and V34 at 57. Each implied flag is reported once, at its own
    // column, even when two later flags imply it.
    QTest::newRow("redundant-flag: once, at the flag implied") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,V22,V32b,V34") << QStringList{u"4:48 redundant-flag warning"_s, u"4:52 redundant-flag warning"_s};
    // A conflict is reported at the later flag of the pair: ICM at 51, not CM at 48.
    QTest::newRow("conflicting-flags: CM and ICM") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,CM,ICM,IBN") << QStringList{u"4:51 conflicting-flags error"_s};
    QTest::newRow("conflicting-flags: online times") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,TuB,CM,#09") << QStringList{u"4:52 conflicting-flags error"_s, u"4:55 conflicting-flags error"_s};
    // XB conflicts with the first XA. The second XA at 54 is both a repeat and a conflict, and for
    // the same column the repeat comes first.
    QTest::newRow("conflicting-flags: two request flags") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,XA,XB,XA") << QStringList{u"4:51 conflicting-flags error"_s, u"4:54 repeated-flag warning"_s, u"4:54 conflicting-flags error"_s};
    QTest::newRow("conflicting-flags: HST and ZyXEL") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,ZYX,H14") << QStringList{u"4:52 conflicting-flags error"_s};
    QTest::newRow("icm-without-ip") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,ICM") << QStringList{u"4:48 icm-without-ip warning"_s};
    QTest::newRow("unknown-flag") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,ZZX,XA") << QStringList{u"4:48 unknown-flag warning"_s};
    // After U every flag is a user flag, so ZZX is not looked up.
    QTest::newRow("unknown-flag: not after U") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,XA,U,ZZX") << QStringList{};
    QTest::newRow("user-flag: a second U") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,U,ENC,U,NEC") << QStringList{u"4:54 user-flag warning"_s};
    QTest::newRow("user-flag: other characters") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,U,NO-SPAM") << QStringList{u"4:50 user-flag warning"_s};
    QTest::newRow("user-flag: glued") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,UNO-SPAM") << QStringList{u"4:48 user-flag warning"_s};
    QTest::newRow("pvt-phone") << QByteArray("Pvt,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << QStringList{u"4:38 pvt-phone warning"_s};
    QTest::newRow("empty lines count for nothing") << QByteArray("\nHost,1,Net_One,Berlin_DE,Host_Sysop,49-30-1,9600") << QStringList{};
    // clang-format on
}

void TestListCheck::eachRule()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, expected);
    QCOMPARE(findingsOf(listOf(ZoneAndNet + '\n' + lines)), expected);
}

// The same number on Region 10 and on Hub 10 gives no duplicate in the list below, and neither do
// lowercase or uppercase keywords, a blank-only line or a trailing comma.
void TestListCheck::cleanListHasNoFinding()
{
    // Every keyword, every kind of flag and field a list may hold, in any case.
    const QByteArray body
        = "Zone,1,North_America,Somewhere_CA,Zed_One,-Unpublished-,300,CM,IBN:zc.example.org\n"
          ",2,Zone_Node,Somewhere_CA,Node_Two,1-555-555-0100,33600,CM,V34,V42b,XA\n"
          "Region,10,Pacific,Somewhere_CA,Reg_Ten,-Unpublished-,300,ICM,ITN\n"
          "Host,100,Net_Hundred,Somewhere_CA,Host_Sysop,1-555-555-0101,9600,V32b,#02#09,XW\n"
          "Hub,10,Hub_Ten,Somewhere_CA,Hub_Sysop,000-192-0-2-7,300,CM,INA:hub.example.net,IBN,U,NEC\n"
          "pvt,11,Quiet,Somewhere_CA,Sysop_Eleven,-Unpublished-,300,CM,IBN,UNPK\n"
          "HOLD,12,Held,Somewhere_CA,Sysop_Twelve,1-555-555-0102,2400,TuB,GUUCP,MO\n"
          "Down,13,Gone,Somewhere_CA,Sysop_Thirteen,1-555-555-0103,14400,H16,XX\n"
          ";S a comment, with commas, and  blanks\n"
          "\n"
          "  \n"
          ",14,Trailing_Comma,Somewhere_CA,Sysop_Fourteen,1-555-555-0104,300,\n"
          ",15,Data_Flags,Somewhere_CA,Sysop_Fifteen,1-555-555-0105,300,DOM:fidonet.example,IFC:[2001:db8::7]:60179";
    // Any finding here would show that a rule fires on something a list may hold.
    QCOMPARE(findingsOf(listOf(body)), QStringList());
}

// Generated lists of two sizes from two seeds.
void TestListCheck::generatedListsHaveNoError_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<quint64>("seed");
    QTest::newRow("200 records") << 200 << quint64(1);
    QTest::newRow("900 records, another seed") << 900 << quint64(7);
}

// Pvt nodes with a phone may give warnings, but the loop below lets no other rule through.
void TestListCheck::generatedListsHaveNoError()
{
    QFETCH(int, records);
    QFETCH(quint64, seed);
    const LineTable lines = LineTable::fromFileBytes(generateNodelist(records, seed));
    const ListCheck check = checkList(lines);
    // The generator writes Pvt nodes with a phone now and then: warnings, never errors.
    QCOMPARE(check.count(Severity::Error), 0);
    // Every finding must be pvt-phone: a warning of any other rule fails as well.
    for (const Finding &finding : check.findings)
        QCOMPARE(ruleName(finding.rule), "pvt-phone"_L1);
}

// The segment flag tells whether checkList took the file for a segment of nets rather than a whole
// list.
void TestListCheck::segment_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("segment");
    QTest::addColumn<QStringList>("expected");

    // The raw CR LF bytes of a net block. For the header row they are turned back into "\n" for
    // listOf.
    const QByteArray net = "Host,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600,CM\r\n"
                           ",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\r\n";
    // A file that starts with a comment and then a Host, with no header, is taken as a segment: it
    // gets no hierarchy error and no CRC error.
    QTest::newRow("a net without a header") << QByteArray(";S Net 240's segment\r\n" + net) << true << QStringList{};
    QTest::newRow("a region without a header")
        << QByteArray("Region,24,Germany,Berlin_DE,Reg_Sysop,-Unpublished-,300\r\n" + net) << true << QStringList{};
    QTest::newRow("a net with a header is a full list")
        << listOf(QByteArray(net).replace("\r\n", "\n").chopped(1)) << false << QStringList{u"2:1 hierarchy error"_s};
    QTest::newRow("nodes without a header: a full list")
        << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\r\n") << false
        << QStringList{u"1:1 hierarchy error"_s, u"1:1 crc error"_s};
}

// The segment flag comes from a table of the row's bytes, and findingsOf builds its own table from
// the same bytes.
void TestListCheck::segment()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, segment);
    QFETCH(QStringList, expected);
    const LineTable lines = LineTable::fromFileBytes(file);
    QCOMPARE(checkList(lines).segment, segment);
    QCOMPARE(findingsOf(file), expected);
}

// "Nope" covers columns 1 to 4 and the station starts at 8. With its 130 x's the station runs to
// 146. The phone " 49--30" starts at 169, then ZZX at 182 and the second "cm" at 189.
void TestListCheck::findingsInLineThenColumnThenRuleOrder()
{
    // A long line without a keyword whose station holds a blank, and a phone at fault with a blank
    // before it: at column 1 the keyword before the long line, at the phone the phone before the
    // blank.
    const QByteArray line = "Nope,5,Node Five" + QByteArray(130, 'x') + ",Berlin_DE,Sysop_Five, 49--30,9600,ZZX,CM,cm";
    const QStringList found = findingsOf(listOf(ZoneAndNet + '\n' + line));
    // The long-line warning stays at column 1 next to the keyword error, and the sort by rule puts
    // the keyword first. At 169 the phone error comes before the blank warning.
    QCOMPARE(found,
             (QStringList{u"4:1 keyword error"_s, u"4:1 long-line warning"_s, u"4:8 blank warning"_s,
                          u"4:169 phone error"_s, u"4:169 blank warning"_s, u"4:182 unknown-flag warning"_s,
                          u"4:189 repeated-flag warning"_s}));
}

// The finding lists below show what is read after the first 0x1A byte: none of it is checked, and
// the CRC covers only what comes before.
void TestListCheck::textEndsAtTheFirstEndOfFileMark()
{
    // The mark ends the text in the middle of a line: the rest of the file is no part of it, and
    // the CRC covers the text alone.
    const QByteArray text = ZoneAndNet + "\n,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600";
    QByteArray file = listOf(text);
    // The mark follows the last line's text at once, but the header CRC still includes that line's
    // CR LF, and the first check finds nothing.
    file.chop(2); // the last CR LF: the mark follows the last line at once
    file += "\x1A"
            "garbage,that,is,no,line\r\nNope\r\n";
    // The CRC the header states covers the last line with a CR LF after it, as a list's last line
    // counts: it is that of the list without the mark.
    QCOMPARE(findingsOf(file), QStringList());
    // Shortening the speed before the mark changes the text under the CRC. It also gives an
    // unusual speed, which is still reported at column 43.
    file.replace(",9600\x1A", ",96\x1A");
    QCOMPARE(findingsOf(file), (QStringList{u"1:1 crc error"_s, u"4:43 speed warning"_s}));
}

void TestListCheck::linesEndAnyWayAndAByteOrderMarkIsNoColumn_data()
{
    QTest::addColumn<QByteArray>("file");
    // Each row keeps one blank in "Node Five" as a probe: it must be reported at 4:4 whatever the
    // line ends, a leading byte-order mark or a trailing 0x1A.
    const QByteArray list = listOf(ZoneAndNet + "\n,5,Node Five,Berlin_DE,Sysop_Five,49-30-5,9600");
    QTest::newRow("CR LF") << list;
    QTest::newRow("LF") << QByteArray(list).replace("\r\n", "\n");
    QTest::newRow("CR") << QByteArray(list).replace("\r\n", "\r");
    // The three mark bytes do not move the columns: the blank stays at column 4.
    QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF" + list);
    QTest::newRow("an end-of-file mark") << QByteArray(list + "\x1A");
}

void TestListCheck::linesEndAnyWayAndAByteOrderMarkIsNoColumn()
{
    QFETCH(QByteArray, file);
    QCOMPARE(findingsOf(file), QStringList{u"4:4 blank warning"_s});
}

// After a Boss line the lines are points of that boss.
void TestListCheck::pointlists_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    // clang-format off
    QTest::newRow("Boss: its lines get only keyword, blank and long-line")
        << QByteArray("Boss,2:240/5\n,1,Point_One,Berlin_DE,Sysop_One,-Unpublished-,300\n"
                      "Boss ,2:240/6\n,1,Point_One,Berlin_DE,Sysop_One,-Unpublished-,300\n,1,Again,Berlin_DE,Sysop,-Unpublished-,300")
        << QStringList{u"4:1 blank warning"_s};
    QTest::newRow("Poss: Point is a keyword, Boss takes no fields")
        << QByteArray("Boss,2:240/5\nPoint,1,Point_One,Berlin_DE,Sysop_One,-Unpublished-,300\nPoint,0,Bad,Berlin_DE,Sysop,-Unpublished-,300")
        << QStringList{u"4:7 number error"_s};
    // Without a Boss line, Point lines are checked neither for hierarchy nor for duplicates.
    QTest::newRow("Point format: no hierarchy, no duplicates")
        << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\nPoint,1,Point_One,Berlin_DE,Sysop_One,-Unpublished-,300\n"
                      "Point,1,Point_One,Berlin_DE,Sysop_One,-Unpublished-,300")
        << QStringList{};
    QTest::newRow("a stray Boss line: a nodelist")
        << QByteArray(ZoneAndNet + "\n,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\n,6,Node_Six,Berlin_DE,Sysop_Six,49-30-6,9600\nBoss,2:240/5")
        << QStringList{u"6:1 fields error"_s};
    // clang-format on
}

void TestListCheck::pointlists()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QCOMPARE(findingsOf(listOf(body)), expected);
}

void TestListCheck::duplicates_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    const QByteArray node5 = ",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600";
    const QByteArray host1 = "Host,100,Net_One,Berlin_DE,Host_Sysop,49-30-1,9600";
    const QByteArray host2 = "Host,200,Net_Two,Berlin_DE,Host_Sysop,49-30-1,9600";
    const QByteArray zone1 = "Zone,1,Zone_One,Paris_FR,Zed_Zero,-Unpublished-,300";
    const QByteArray zone3 = "Zone,3,Zone_Three,Paris_FR,Zed_Zero,-Unpublished-,300";
    const auto lines = [](const QList<QByteArray> &each) { return each.join('\n'); };
    // clang-format off
    QTest::newRow("the same node in two nets") << lines({zone1, host1, node5, host2, node5}) << QStringList{};
    QTest::newRow("a net listed again compares its nodes with the first block")
        << lines({zone1, host1, node5, host2, node5, host1, node5}) << QStringList{u"7:6 duplicate error"_s, u"8:2 duplicate error"_s};
    QTest::newRow("the same net in two zones") << lines({zone1, host1, zone3, host1}) << QStringList{};
    QTest::newRow("nodes right under a zone are its net's") << lines({zone1, node5, host1, node5, "Host,1,Again,Berlin_DE,Host_Sysop,49-30-1,9600", node5})
        << QStringList{u"6:6 duplicate error"_s, u"7:2 duplicate error"_s};
    // When the net's number is not valid, its nodes are not compared: the repeated node 5 gives no
    // finding.
    QTest::newRow("a coordinator without a number: its nodes are not compared")
        << lines({zone1, "Host,x,Net_X,Berlin_DE,Host_Sysop,49-30-1,9600", node5, node5}) << QStringList{u"3:6 number error"_s};
    QTest::newRow("a short line counts as the first")
        << lines({zone1, host1, ",5,Short", node5}) << QStringList{u"4:1 fields error"_s, u"5:2 duplicate error"_s};
    // A line with a wrong keyword takes no number, so the node 5 after it is no repeat.
    QTest::newRow("a line without a keyword takes no part")
        << lines({zone1, host1, "Nope,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600", node5}) << QStringList{u"4:1 keyword error"_s};
    QTest::newRow("a zone listed again: its nodes too")
        << lines({zone1, node5, zone3, zone1, node5}) << QStringList{u"5:6 duplicate error"_s, u"6:2 duplicate error"_s};
    QTest::newRow("before any zone: one zone of its own")
        << lines({host1, node5, host1, zone1, host1}) << QStringList{u"2:1 hierarchy error"_s, u"4:1 hierarchy error"_s, u"4:6 duplicate error"_s};
    // clang-format on
}

void TestListCheck::duplicates()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QCOMPARE(findingsOf(listOf(body)), expected);
}

// Each row's expected message is that of the first finding of its list.
void TestListCheck::messages_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("fields") << QByteArray(",5,Short") << "the line has 3 fields: a data line has 7 at least";
    QTest::newRow("keyword") << QByteArray(" Node ,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600") << "\"Node\" is no keyword: expected none, Zone, Region, Host, Hub, Pvt, Hold or Down";
    QTest::newRow("number") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\n,005,Again,Berlin_DE,Sysop_Five,49-30-5,9600") << "\"005\" has leading zeros";
    QTest::newRow("redundant") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,V42b,MNP") << "\"MNP\" goes without saying: \"V42b\" implies it";
    // A conflict message names the earlier flag and its column.
    QTest::newRow("conflict") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,XA,XX") << "\"XX\" contradicts \"XA\" at column 48";
    // The flag's bytes are UTF-8 and are decoded before they go into the message.
    QTest::newRow("text decoded") << QByteArray(",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,Z\xC3\xBCX") << "unknown flag \"Z\u00fcX\": user flags go after U";
    // clang-format on
}

void TestListCheck::messages()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, message);
    const LineTable table = LineTable::fromFileBytes(listOf(ZoneAndNet + '\n' + lines));
    const ListCheck check = checkList(table);
    QVERIFY(!check.findings.empty());
    QCOMPARE(findingMessage(check.findings.front(), table), message);
}

void TestListCheck::compilerLineForm()
{
    const QByteArray file = listOf(
        ZoneAndNet + "\n,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600\n,5,Again,Berlin_DE,Sysop_Five,49-30-5,9600");
    const LineTable lines = LineTable::fromFileBytes(file);
    const Finding finding = checkList(lines).findings.at(0);
    QCOMPARE(compilerLine(u"NODELIST.005"_s, finding, findingMessage(finding, lines)),
             u"NODELIST.005:5:2: error: node 2:240/5 is listed twice; first on line 4 [duplicate]"_s);
}

// The ",x" line and the Boss line make sure there are findings, so QVERIFY below cannot pass on
// two empty results.
void TestListCheck::checkInTheSplitIsTheCheckOfTheTable()
{
    const QByteArray file = generateNodelist(3000, 3) + ",x\r\nBoss,1:1/1\r\n";
    // splitAndCheck fills this with its own check while it builds the table it returns.
    ListCheck inTheSplit;
    const LineTable lines = ListChecker::splitAndCheck(FileContent::fromBytes(file), TextCodec::Choice::Automatic,
                                                       inTheSplit);
    const ListCheck ofTheTable = checkList(lines);
    QCOMPARE(inTheSplit.findings.size(), ofTheTable.findings.size());
    QVERIFY(!ofTheTable.findings.empty());
    // The two checks are compared finding by finding on line, column and rule, so they must agree
    // on order as well.
    for (size_t at = 0; at < ofTheTable.findings.size(); ++at) {
        QCOMPARE(inTheSplit.findings[at].line, ofTheTable.findings[at].line);
        QCOMPARE(inTheSplit.findings[at].column, ofTheTable.findings[at].column);
        QCOMPARE(inTheSplit.findings[at].rule, ofTheTable.findings[at].rule);
    }
}

// The callback gets the number of lines checked and the total, and the check goes on while it
// returns true.
void TestListCheck::progressStopsTheCheck()
{
    const LineTable lines = LineTable::fromFileBytes(generateNodelist(200'000, 1));
    qsizetype asked = 0;
    const ListCheck check = checkList(lines, [&asked](qsizetype checked, qsizetype total) {
        ++asked;
        // This turns false once half the lines are done. 200'000 records keep the stop well before
        // the last line.
        return checked < total / 2;
    });
    QVERIFY(asked > 0);
    QVERIFY(check.stopped);
    // lastLine stays below the table's upper bound, which shows that lines were left unchecked.
    QVERIFY(check.lastLine < lines.upperBound());
}

// Each row gives a list and a segment of nets and expects either the merged list or an error text,
// never both.
void TestListCheck::segmentMerge_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("segment");
    QTest::addColumn<QByteArray>("merged"); // "\n" for each CR LF
    QTest::addColumn<QString>("error");

    // Nets 100 and 101 are in zone 1, and net 200 is alone in zone 2.
    const QByteArray list = ";A List\n"
                            "Zone,1,Z1,A,B,-Unpublished-,300\n"
                            "Host,100,N100,A,B,-Unpublished-,300\n"
                            ",1,Old_One,A,B,-Unpublished-,300\n"
                            "Host,101,N101,A,B,-Unpublished-,300\n"
                            ",1,Keep,A,B,-Unpublished-,300\n"
                            "Zone,2,Z2,A,B,-Unpublished-,300\n"
                            "Host,200,Other_Zone,A,B,-Unpublished-,300\n";
    // clang-format off
    QTest::newRow("a net in place of its own")
        << list << QByteArray(";S segment\nHost,100,New_N100,A,B,-Unpublished-,300\n,2,New_Two,A,B,-Unpublished-,300\n")
        << QByteArray(";A List\nZone,1,Z1,A,B,-Unpublished-,300\nHost,100,New_N100,A,B,-Unpublished-,300\n,2,New_Two,A,B,-Unpublished-,300\n"
                      "Host,101,N101,A,B,-Unpublished-,300\n,1,Keep,A,B,-Unpublished-,300\nZone,2,Z2,A,B,-Unpublished-,300\nHost,200,Other_Zone,A,B,-Unpublished-,300\n")
        << QString();
    // Host 101's block in the list, including its node ",1,Keep", is replaced by the segment's.
    // Host 102 goes in right after it, still within zone 1.
    QTest::newRow("a net the list lacks follows")
        << list << QByteArray("Host,101,N101,A,B,-Unpublished-,300\nHost,102,New,A,B,-Unpublished-,300\n")
        << QByteArray(";A List\nZone,1,Z1,A,B,-Unpublished-,300\nHost,100,N100,A,B,-Unpublished-,300\n,1,Old_One,A,B,-Unpublished-,300\n"
                      "Host,101,N101,A,B,-Unpublished-,300\nHost,102,New,A,B,-Unpublished-,300\nZone,2,Z2,A,B,-Unpublished-,300\nHost,200,Other_Zone,A,B,-Unpublished-,300\n")
        << QString();
    // When net 100 also stands in zone 2, the merge stops with an error and gives no list.
    QTest::newRow("a net of two zones") << QByteArray(list + "Host,100,Again,A,B,-Unpublished-,300\n") << QByteArray("Host,100,X,A,B,-Unpublished-,300\n") << QByteArray()
        << "The net 100 stands in zones 1, 2 of the list: which one the segment is for is unclear.";
    // The merge needs at least one of the segment's nets to be in the list.
    QTest::newRow("no net of the list") << list << QByteArray("Host,7,X,A,B,-Unpublished-,300\n") << QByteArray()
        << "None of the segment's nets is in the list.";
    // A Zone line inside a segment is refused, and the error names its line in the segment.
    QTest::newRow("a Zone in a segment") << list << QByteArray("Host,101,X,A,B,-Unpublished-,300\nZone,1,X,A,B,-Unpublished-,300\n") << QByteArray()
        << "Line 2: a segment of nets holds no Zone line.";
    // clang-format on
}

void TestListCheck::segmentMerge()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, segment);
    QFETCH(QByteArray, merged);
    QFETCH(QString, error);
    // replace changes the fetched byte arrays in place and returns them. Both inputs are split
    // with CR LF line ends, as in a real file.
    const SegmentMerge merge = mergeSegment(LineTable::fromFileBytes(list.replace('\n', "\r\n")),
                                            LineTable::fromFileBytes(segment.replace('\n', "\r\n")));
    QCOMPARE(merge.error, error);
    // The merged list is compared as bytes with CR LF line ends, so the row's "\n" are turned into
    // CR LF first.
    QCOMPARE(merge.list, merged.replace('\n', "\r\n"));
}

VELMORA_TEST_GUILESS_MAIN(TestListCheck)
#include "tst_listcheck.moc"
