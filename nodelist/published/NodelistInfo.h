#pragma once

#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/points/Pointlist.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the list says about itself and how it checks out: its header, its CRC, how many records of
// each kind and comment lines of each interest flag it holds, and its comment lines for reading.
// Nothing of this is needed to show the tree, so the load leaves it alone and the program asks
// for it when the user does (describeNodelist walks the whole list once).
struct NodelistInfo
{
    enum class CrcCheck { Verified, Mismatch, Missing };

    // The name under which the records whose first field is no keyword are counted.
    static inline const QString NotAKeyword = QStringLiteral("(other)");

    struct Count
    {
        QString name;
        qsizetype count = 0;

        friend bool operator==(const Count &, const Count &) = default;
    };

    NodelistHeader header;
    quint16 computedCrc = 0;
    qsizetype records = 0;
    // Keywords present, in the order Zone, Region, Host, Hub, Pvt, Hold, Down, Node (the empty
    // keyword), then any other keyword as it is first written, in the order found, then
    // NotAKeyword for the records whose first field is no keyword. Keywords match whatever their
    // case and surrounding blanks; a keyword is 1 to 32 printable ASCII characters without blanks.
    std::vector<Count> keywords;
    // Interest flags present, named ";S", ";U", ";F", ";A", ";E" and ";" (none), in that order.
    std::vector<Count> comments;
    // Every comment line (first character after any blanks ";"), as written, in file order.
    QStringList commentLines;
    // The kind of list its structure shows (PointlistReader), and for a pointlist how many bosses
    // and points it holds. `kindRefusal` says why a list that mixes two pointlist formats has no
    // kind, naming the line ("Line 12: ..."); it is empty for every other list.
    PointlistKind kind = PointlistKind::Nodelist;
    qsizetype bosses = 0;
    qsizetype points = 0;
    QString kindRefusal;

    // Verified when the header states the computed CRC, Missing when it states none.
    CrcCheck crcCheck() const;
    // "verified", "mismatch: stated 22374, computed 12345" or "no CRC in the header".
    QString crcText() const;
};

// The byte a published list ends with, after the last line end.
inline constexpr char EndOfFileMark = '\x1A';

// Line `index` of the table as the list means it: the last line without an end-of-file mark that
// ends it.
QByteArrayView listLine(const LineTable &lines, qsizetype index);

// Reads the header from line 1 and walks every line for the CRC, the counts and the kind. The list's
// end-of-file mark, a 0x1A at the very end of the file, is neither a record nor covered by the CRC.
NodelistInfo describeNodelist(const LineTable &lines);

// The header's CRC against the list's, and nothing else: enough for a caption that warns of a
// mismatch. Reads line 1 and runs the CRC over the rest (about 15 to 30 ms for a list of a million
// records), so a caller that shows the tree first should ask after the tree is painted.
NodelistInfo::CrcCheck checkNodelistCrc(const LineTable &lines);

// The CRC the header of a list states: CRC-16/XMODEM over the file from the first byte of line 2
// to the end, every line counted with a CR LF line end whatever it ends with in the file, the last
// line (which has none) counted as it is, and the final 0x1A left out. 0 for a list of one line.
quint16 computeNodelistCrc(const LineTable &lines);
// The same for the list as far as its text goes when an end-of-file mark stands before the file's
// end: up to line `lastLine`, of which the first `lastLineSize` bytes.
quint16 computeNodelistCrc(const LineTable &lines, qsizetype lastLine, qsizetype lastLineSize);

// computeNodelistCrc taken line by line, in a pass over the lines that does more: each line as the
// list means it (listLine), in order from line 1, the last one last.
class NodelistCrc
{
public:
    void addLine(qsizetype index, QByteArrayView line);
    // The CRC of the lines added.
    quint16 value() const;

private:
    quint16 m_crc = 0;
    // Lines that follow each other at a CR LF's distance go through the CRC in one piece.
    bool m_inRun = false;
    const char *m_runStart = nullptr;
    const char *m_runEnd = nullptr;
    bool m_lastLineEmpty = true;
};
