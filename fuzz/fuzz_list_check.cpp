// Checks any bytes as a list, and a list written clean from them. Every finding stands on a line of
// the text and within it, the findings come in line order, then by column, then by rule, each has
// a message, and a check in the pass that splits the lines finds what a check of the finished
// table finds; a list written by the rules gives no finding at all; a segment put into a list
// leaves the list's header first.
//
// Input: one byte that chooses the line ends of the clean list, then the bytes that are checked as
// they are and that choose the clean list's records.

#include "fuzz/FuzzInput.h"
#include "nodelist/check/FindingMessage.h"
#include "nodelist/check/ListCheck.h"
#include "nodelist/check/SegmentMerge.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/Crc16.h"

#include <QByteArray>

#include <array>

namespace {

// Every finding within its line, in order; the same findings from the split and from the table.
void checkFindings(const QByteArray &file)
{
    ListCheck inTheSplit;
    const LineTable lines = ListChecker::splitAndCheck(FileContent::fromBytes(file), TextCodec::Choice::Automatic,
                                                       inTheSplit);
    const ListCheck check = checkList(lines);
    FUZZ_CHECK(inTheSplit.findings.size() == check.findings.size());
    FUZZ_CHECK(inTheSplit.segment == check.segment && inTheSplit.kind == check.kind);
    FUZZ_CHECK(check.lastLine >= 1 && check.lastLine <= lines.upperBound());
    const Finding *before = nullptr;
    for (size_t at = 0; at < check.findings.size(); ++at) {
        const Finding &finding = check.findings[at];
        const Finding &split = inTheSplit.findings[at];
        FUZZ_CHECK(split.line == finding.line && split.column == finding.column && split.rule == finding.rule
                   && split.severity == finding.severity && split.other == finding.other);
        FUZZ_CHECK(finding.line >= 1 && qsizetype(finding.line) <= check.lastLine);
        const qsizetype size = check.lineOf(lines, finding.line).size();
        // An empty field at the line's end stands at its line end, one past its last byte.
        FUZZ_CHECK(finding.column >= 1 && qsizetype(finding.column) <= size + 1);
        FUZZ_CHECK(qsizetype(finding.column) - 1 + qsizetype(finding.length) <= size);
        if (finding.rule == CheckRule::RepeatedFlag || finding.rule == CheckRule::RedundantFlag
            || finding.rule == CheckRule::ConflictingFlags) {
            FUZZ_CHECK(finding.other >= 1 && qsizetype(finding.other) - 1 + qsizetype(finding.otherLength) <= size);
            FUZZ_CHECK(finding.other != finding.column);
        }
        if (before) {
            FUZZ_CHECK(before->line < finding.line
                       || (before->line == finding.line
                           && (before->column < finding.column
                               || (before->column == finding.column && before->rule <= finding.rule))));
        }
        FUZZ_CHECK(!findingMessage(finding, lines).isEmpty());
        before = &finding;
    }
    if (check.segment)
        FUZZ_CHECK(std::none_of(check.findings.begin(), check.findings.end(), [](const Finding &f) {
            return f.rule == CheckRule::Crc || f.rule == CheckRule::Hierarchy;
        }));
}

// A list written by the rules, its records chosen by the bytes: zones, regions and nets with numbers
// of their own, nodes with numbers of their net's own, phones and speeds as lists write them, flags
// that neither repeat, imply nor contradict each other, and comments and empty lines between them;
// its header states its CRC.
QByteArray cleanListOf(QByteArrayView choices, const QByteArray &lineEnd)
{
    static constexpr std::array<const char *, 8> Flags = {
        "CM,IBN",           "CM,XA,V34,V42b",     "ICM,IBN:fido.example.org:24555",
        "MO,XW,V32b,U,NEC", "TuB,#02#09,ITN",     "cm,ibn,ina:x.example,UNPK",
        "XX,H16,GUUCP",     "IFC,INO4,U,ENC,SDS",
    };
    static constexpr std::array<const char *, 4> Keywords = {"", "Hub", "Hold", "down"};
    static constexpr std::array<const char *, 4> Speeds = {"300", "9600", "33600", "14400"};
    QByteArray body;
    int zone = 0;
    int net = 0;
    int node = 0;
    const auto record = [&](const QByteArray &keyword, int number, quint8 choice) {
        body += keyword + ',' + QByteArray::number(number) + ",Station_" + QByteArray::number(choice)
            + ",Town_XX,Sysop_Name,";
        if (keyword == "Pvt" || choice % 3 == 0)
            body += "-Unpublished-,300";
        else
            body += "1-555-" + QByteArray::number(100 + choice) + ',' + Speeds[choice % Speeds.size()];
        if (choice % 5 != 0)
            body += QByteArray(",") + Flags[choice % Flags.size()];
        body += lineEnd;
    };
    for (qsizetype at = 0; at < choices.size() && at < 2000; ++at) {
        const quint8 choice = quint8(choices[at]);
        if (zone == 0 || choice % 16 == 0) {
            zone += 1 + choice % 5;
            net = zone;
            node = 0;
            record("Zone", zone, choice);
        } else if (choice % 16 < 3) {
            // Regions and nets of a zone take numbers above the zone's own.
            net += 1 + choice % 7;
            node = 0;
            record(choice % 16 == 1 ? "Region" : "Host", net, choice);
        } else if (choice % 16 == 3) {
            body += ";S a comment, with commas" + lineEnd + lineEnd;
        } else if (node < 32767 - 8) {
            node += 1 + choice % 8;
            record(choice % 16 == 4 ? QByteArray("Pvt") : QByteArray(Keywords[choice % Keywords.size()]), node, choice);
        }
    }
    // The CRC covers every line with a CR LF after it, whatever ends it in the file.
    QByteArray covered = body;
    if (lineEnd != "\r\n")
        covered.replace(lineEnd, "\r\n");
    return ";A Clean Nodelist for Friday, January 5, 2024 -- Day number 005 : "
        + QByteArray::number(Crc16::xmodem(covered)).rightJustified(5, '0') + lineEnd + body;
}

void checkCleanList(QByteArrayView choices, quint8 lineEnds)
{
    static const std::array<QByteArray, 3> LineEnds = {"\r\n", "\n", "\r"};
    const QByteArray list = cleanListOf(choices, LineEnds[lineEnds % LineEnds.size()]);
    const LineTable lines = LineTable::fromFileBytes(list);
    const ListCheck check = checkList(lines);
    if (!check.findings.empty()) {
        const Finding &finding = check.findings.front();
        std::fprintf(stderr, "line %u: %s\n", finding.line, qPrintable(findingMessage(finding, lines)));
    }
    FUZZ_CHECK(check.findings.empty());

    // The bytes as a segment of that list: its header stays first, whatever the segment holds.
    const SegmentMerge merged = mergeSegment(lines, LineTable::fromFileBytes(choices.toByteArray()));
    if (merged.ok())
        FUZZ_CHECK(merged.list.startsWith(lines.bytes(1).toByteArray() + "\r\n"));
    else
        FUZZ_CHECK(merged.list.isEmpty() && merged.error.endsWith(u'.'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 lineEnds = input.takeByte();
    const QByteArray file = input.rest().toByteArray();
    checkFindings(file);
    checkCleanList(file, lineEnds);
    return 0;
}
