/*
 * Checks applyNodediff, which applies a NODEDIFF to a list held as a LineTable. Published fixtures
 * must give the published next list byte for byte, with its day and file name. Damaged or
 * mismatched diffs must be refused with an exact message and an empty result. Generated weeks must
 * chain for three weeks and give lists whose CRC verifies. A last group checks that isNodediff
 * tells a diff from a list by content alone.
 */
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/published/NodelistInfo.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNodediff : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void makesTheNewList_data();
    void makesTheNewList();
    void refuses_data();
    void refuses();
    void followsGeneratedWeeks_data();
    void followsGeneratedWeeks();
    void knownByItsContent_data();
    void knownByItsContent();
};

namespace {

// qFatal stops the whole run when a fixture cannot be opened, instead of letting rows fail on
// empty bytes.
QByteArray fixture(const QString &name)
{
    QFile file(QString::fromUtf8(VELMORA_TEST_DATA "/published/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

// Each row changes only how the list or diff is written, and every row must still give exactly the
// published NODELIST.365.
void TestNodediff::makesTheNewList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("diff");

    const QByteArray list = fixture(u"NODELIST.358"_s);
    const QByteArray diff = fixture(u"NODEDIFF.365"_s);

    // clang-format off
    QTest::newRow("as published") << list << diff;
    QTest::newRow("list with LF line ends") << QByteArray(list).replace("\r\n", "\n") << diff;
    // chopped(1) drops the list's last byte, the 0x1A end marker.
    QTest::newRow("list without its 0x1A") << list.chopped(1) << diff;
    QTest::newRow("diff with LF line ends") << list << QByteArray(diff).replace("\r\n", "\n");
    QTest::newRow("diff ending with 0x1A") << list << diff + "\x1A";
    // chopped(2) drops the diff's final CR LF.
    QTest::newRow("diff without its last line end") << list << diff.chopped(2);
    // QByteArray::replace changes every occurrence, so all C10 and D2 commands become lower case,
    // with a blank or a tab after them.
    QTest::newRow("commands in lower case, blanks after them") << list << QByteArray(diff).replace("C10\r\n", "c10 \r\n").replace("D2\r\n", "d2\t\r\n");
    // clang-format on
}

void TestNodediff::makesTheNewList()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, diff);

    // The result is compared against the published file and not the input list, so line ends of
    // the inputs must not leak into it.
    const NodediffResult result = applyNodediff(LineTable::fromFileBytes(list), diff);
    QVERIFY2(result.ok, qPrintable(result.errorMessage));
    QCOMPARE(result.bytes, fixture(u"NODELIST.365"_s));
    QCOMPARE(result.day, 365);
    QCOMPARE(result.fileName, u"NODELIST.365"_s);
    // On success the message stays empty.
    QVERIFY(result.errorMessage.isEmpty());
}

// Each row damages the diff or pairs it with the wrong list, and expects one exact message.
void TestNodediff::refuses_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("diff");
    QTest::addColumn<QString>("message");

    const QByteArray list = fixture(u"NODELIST.358"_s);
    const QByteArray diff = fixture(u"NODEDIFF.365"_s);
    // The diff's first line together with its line end, used to build a diff that keeps only the
    // header.
    const QByteArray header = diff.first(diff.indexOf('\n') + 1);
    // Changes only the first occurrence, and stops the run if the text is not in the fixture, so a
    // changed fixture cannot make a row pass trivially.
    auto changed = [&diff](const char *before, const char *after) {
        QByteArray bytes = diff;
        const qsizetype at = bytes.indexOf(before);
        if (at < 0)
            qFatal("not in the diff: %s", before);
        return bytes.replace(at, qsizetype(qstrlen(before)), after);
    };

    // clang-format off
    QTest::newRow("diff for another week") << fixture(u"NODELIST.365"_s) << diff
        << "This NODEDIFF is for day 358; the open list is day 365.";
    // The day still matches, but the first line differs, so the diff is refused.
    QTest::newRow("first line differs, same day") << list << changed(";A Example", ";A Sample")
        << "This NODEDIFF does not fit the open list: its first line is not the list's first line.";
    QTest::newRow("empty diff") << list << QByteArray()
        << "This NODEDIFF does not fit the open list: its first line is not the list's first line.";
    QTest::newRow("unknown command") << list << changed("C10\r\n", "X10\r\n")
        << "Line 5 of the NODEDIFF should be a command (A, C or D and a number) but reads \"X10\".";
    QTest::newRow("count of 0") << list << changed("C10\r\n", "C0\r\n")
        << "Line 5 of the NODEDIFF should be a command (A, C or D and a number) but reads \"C0\".";
    QTest::newRow("no count") << list << changed("C10\r\n", "C\r\n")
        << "Line 5 of the NODEDIFF should be a command (A, C or D and a number) but reads \"C\".";
    QTest::newRow("blank inside") << list << changed("C10\r\n", "C 10\r\n")
        << "Line 5 of the NODEDIFF should be a command (A, C or D and a number) but reads \"C 10\".";
    // With the A1 command removed, the record it added is read where a command should stand, and
    // the message quotes it shortened with "...".
    QTest::newRow("added line where a command stands") << list << changed("C10\r\nA1\r\n", "C10\r\n")
        << "Line 6 of the NODEDIFF should be a command (A, C or D and a number) but reads "
           "\",41,New_Arrival,Anytown_XX,Sysop_Eight,-Unpublished-,300,CM,...\".";
    // Deleting two lines there runs past the 18-line list, and the message names the command and
    // its line in the diff.
    QTest::newRow("delete past the list's end") << list << changed("C1\r\nD1\r\n", "C1\r\nD2\r\n")
        << "Line 13 of the NODEDIFF (D2) runs past the end of the open list, which has 18 lines.";
    QTest::newRow("copy past the list's end") << list << changed("C1\r\nD1\r\n", "C3\r\n")
        << "Line 12 of the NODEDIFF (C3) runs past the end of the open list, which has 18 lines.";
    // A3 is appended with only one record after it, so the diff ends before its three added lines.
    QTest::newRow("add past the diff's end") << list << diff + "A3\r\n,7,Late,Anytown_XX,Sysop,-Unpublished-,300\r\n"
        << "The NODEDIFF ends before the 3 lines that its line 14 adds.";
    // chopped(4) cuts the diff's end, so one line of the list is never copied or deleted.
    QTest::newRow("list lines left over") << list << diff.chopped(4)
        << "The NODEDIFF ends before the end of the open list: it leaves 1 of the list's 18 lines unused.";
    // A changed station name changes the CRC computed from the lines, while the header still
    // states the old one.
    QTest::newRow("result does not check out") << list << changed("Night_Owl", "Night_Fox")
        << "The list that the NODEDIFF makes does not check out: its header states CRC 27429, its lines give 33715.";
    // Removing " : 27429" leaves a header with no CRC to check against.
    QTest::newRow("result states no CRC") << list << changed(" : 27429", "")
        << "The list that the NODEDIFF makes states no CRC in its header, so it cannot be checked.";
    // D18 deletes all 18 lines of the list, so the result has no lines at all.
    QTest::newRow("result is empty") << list << header + "D18\r\n" << "The NODEDIFF makes an empty list.";
    // clang-format on
}

// Every refusal must leave ok false, empty bytes, day -1 and an empty file name, whatever the
// message.
void TestNodediff::refuses()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, diff);
    QFETCH(QString, message);

    const NodediffResult result = applyNodediff(LineTable::fromFileBytes(list), diff);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorMessage, message);
    QVERIFY(result.bytes.isEmpty());
    QCOMPARE(result.day, -1);
    QVERIFY(result.fileName.isEmpty());
}

// Each row gives a list size and a share of nodes changed each week, from none to every node.
void TestNodediff::followsGeneratedWeeks_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<double>("percentChanged");

    QTest::newRow("one in a hundred") << 20000 << 1.0;
    QTest::newRow("half the list") << 3000 << 50.0;
    QTest::newRow("nothing changed") << 500 << 0.0;
    QTest::newRow("every node changed") << 500 << 100.0;
}

// Week after week, each diff makes of the list before it the generator's next list, which verifies.
void TestNodediff::followsGeneratedWeeks()
{
    QFETCH(int, records);
    QFETCH(double, percentChanged);

    QByteArray list = generateNodelist(records, 5);
    // Three weeks in a row: each week's result becomes the list for the next diff, so any error
    // adds up.
    for (int week = 1; week <= 3; ++week) {
        const GeneratedWeek next = generateNextWeek(list, percentChanged, quint64(week));
        const NodediffResult result = applyNodediff(LineTable::fromFileBytes(list), next.diff);
        QVERIFY2(result.ok, qPrintable(result.errorMessage));
        QCOMPARE(result.bytes, next.list);
        // The rows expect the generated days 19, 26 and 33 for weeks 1, 2 and 3.
        QCOMPARE(result.day, 12 + 7 * week);
        // The result's header CRC must match its lines, on top of being byte-equal to the
        // generator's list.
        QCOMPARE(describeNodelist(LineTable::fromFileBytes(result.bytes)).crcText(), u"verified"_s);
        list = next.list;
    }
}

// A diff is expected when a comment line is followed by a command: A, C or D in either case with a
// count above 0. A second line that is a list comment or a record, a first line that is not a
// comment, or a single line gives false.
void TestNodediff::knownByItsContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("nodediff");

    // A list's first comment line, used as the first line of every diff row built here.
    const QByteArray header = ";A FidoNet Nodelist for Friday, December 24, 2021 -- Day number 358 : 12345";
    // clang-format off
    QTest::newRow("a published diff") << fixture(u"NODEDIFF.365"_s) << true;
    QTest::newRow("a published list") << fixture(u"NODELIST.365"_s) << false;
    QTest::newRow("a generated diff") << generateNextWeek(generateNodelist(200, 3), 5.0).diff << true;
    QTest::newRow("a generated list") << generateNodelist(200, 3) << false;
    QTest::newRow("copy first, CR LF") << header + "\r\nC12\r\nA1\r\n,1\r\n" << true;
    QTest::newRow("add first, LF") << header + "\nA1\n,1\n" << true;
    // A lone CR also counts as a line end.
    QTest::newRow("delete first, CR") << header + "\rD3\r" << true;
    QTest::newRow("a command in lower case") << header + "\r\nc12\r\n" << true;
    // A UTF-8 byte-order mark before the first line does not stop recognition.
    QTest::newRow("after a byte-order mark") << "\xEF\xBB\xBF" + header + "\r\nA1\r\n" << true;
    QTest::newRow("a list's comment second") << header + "\r\n;S comment\r\n" << false;
    QTest::newRow("a record second") << header + "\r\nZone,1,Zone_One\r\n" << false;
    // A command letter needs a number, and the next row shows that a count of 0 is rejected too.
    QTest::newRow("a letter without a number") << header + "\r\nA\r\n" << false;
    QTest::newRow("a command of nothing") << header + "\r\nD0\r\n" << false;
    QTest::newRow("another letter") << header + "\r\nB12\r\n" << false;
    QTest::newRow("a first line that is no comment") << QByteArray("Zone,1\r\nA1\r\n") << false;
    // The header with no second line cannot show a command.
    QTest::newRow("one line") << header << false;
    QTest::newRow("nothing") << QByteArray() << false;
    // clang-format on
}

// Only the bytes are given, so recognition cannot depend on a file name.
void TestNodediff::knownByItsContent()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, nodediff);
    QCOMPARE(isNodediff(content), nodediff);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
VELMORA_TEST_GUILESS_MAIN(TestNodediff)
#include "tst_nodediff.moc"
