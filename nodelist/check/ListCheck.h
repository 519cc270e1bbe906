#pragma once

#include "common/FileContent.h"
#include "common/TextCodec.h"
#include "nodelist/check/CheckFinding.h"
#include "nodelist/points/Pointlist.h"
#include "nodelist/points/PointlistReader.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class LineTable;

// Checks a nodelist, a segment of one or a pointlist for every fault its coordinator would be told
// of before sending it: the fields, keywords, numbers, hierarchy and addresses of its records, its
// phones, speeds and flags, its lines' length and its header's CRC. Findings are reported, never
// mended.
//
// The text ends at the first 0x1A; a line ends at CR LF, a lone LF or a lone CR (as LineTable
// splits it). A comment is a line whose first byte that is no blank is ";"; empty and all-blank
// lines count for nothing; every other line is a data line, its fields split at every ",". Every
// rule but `blank` judges a field without the blanks around it; a finding's column is the first byte
// of its field (its blanks included) or of its flag, and 1 for `fields`, `hierarchy`, `long-line`
// and `crc`; `duplicate` stands at the number field.
//
// What a file is:
//   - A segment has no header (line 1 is no comment whose text after its last ":" is digits) and
//     its first data line is a Host or a Region. It is checked without `crc` and `hierarchy`.
//   - Every other file is a full list: `crc` at line 1 when its header states no CRC or one that
//     does not match.
//   - A pointlist, as PointlistReader tells it from the structure, takes Point and Boss as
//     keywords too; its Boss lines get only `keyword`, `blank` and `long-line`, and `hierarchy` and
//     `duplicate` do not apply to it.
// A data line of fewer than 7 fields gets `fields` alone, but still opens its zone, region or net
// and counts as the first of a duplicate; a line whose keyword is none takes no part in `hierarchy`
// or `duplicate`.
//
// Duplicates: a zone twice in the list; a region or net number twice in a zone (a Zone N is net N
// of its zone too); a node number twice in one net, hubs included. Numbers compare by value.
// Regions and nets before any Zone share one zone of their own; nodes before any Zone, Region or
// Host are not compared, nor those after a coordinator line without a usable number until the
// next one with one. Each later occurrence is reported, naming the line of the first.
//
// Flags: a flag's name is the part before its first ":"; "#02#09" is two flags, each at its "#".
// User flags begin at the first flag field that begins with "U" (a lone "U", or one glued to the
// first user flag: "UNPK"); empty flag fields are passed over. See FlagFacts.h for the flags known.
struct ListCheck
{
    std::vector<Finding> findings; // in line order; on a line by column, then by rule
    bool segment = false;
    PointlistKind kind = PointlistKind::Nodelist;
    // The check was stopped before its end: the findings are those of the lines before.
    bool stopped = false;
    // Where the text ends: line `lastLine`, of which the first `lastLineSize` bytes.
    qsizetype lastLine = 0;
    qsizetype lastLineSize = 0;

    qsizetype count(Severity severity) const;
    // Line `index` of `lines` (the table checked) as the check read it: empty past the text's end.
    QByteArrayView lineOf(const LineTable &lines, qsizetype index) const;
};

// Asked every so many lines with the lines checked and the lines in all; answers whether to go on.
using CheckProgress = std::function<bool(qsizetype checked, qsizetype total)>;

class LineChecker;

// Checks a list's lines one at a time, in the pass that splits them or over a table split before.
// The kind of list is read from the same lines (PointlistReader; a list refused as two formats at
// once is checked as a nodelist): the lines are checked as a nodelist's first, and again at the
// end when they are a pointlist's.
class ListChecker
{
public:
    ListChecker();
    ~ListChecker();
    ListChecker(const ListChecker &) = delete;
    ListChecker &operator=(const ListChecker &) = delete;

    // Takes line `index` of `lines`, the table being split, as LineTable::fromContent gives it to its
    // onLine; lines come in order, from line 1.
    void addLine(const LineTable &lines, qsizetype index, QByteArrayView line);
    // The findings, once every line of `lines` is added. Throws std::bad_alloc when memory runs out.
    ListCheck finish(const LineTable &lines);
    // The findings of the lines added so far, for a check stopped before its end.
    ListCheck stop();

    // The lines of `content` as LineTable::fromContent splits them, checked in the same pass into
    // `check`.
    static LineTable splitAndCheck(FileContent content, TextCodec::Choice encoding, ListCheck &check);

private:
    std::unique_ptr<LineChecker> m_checker;
    PointlistReader m_kind;
};

// Checks the lines of a table split before, asking `progress` now and then whether to go on.
// Throws std::bad_alloc when memory runs out.
ListCheck checkList(const LineTable &lines, const CheckProgress &progress = {});
