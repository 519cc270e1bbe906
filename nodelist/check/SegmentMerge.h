#pragma once

#include <QByteArray>
#include <QString>

class LineTable;

// A list as it would stand once a segment sent up to its compiler is put into it: the segment's
// nets in place of the list's own.
//
// A segment (see ListCheck.h) is made of units that begin at each line of the keyword of its first
// data line. A Region unit is the region's line with everything up to the next Region: its own
// nodes and its nets. A Host unit is the net's line with its nodes up to the next Host. Lines
// before the first unit are left out; a segment of nets that holds a Region, and any segment that
// holds a Zone, is refused.
//
// Each unit takes the place of the list's unit of the same keyword and number (up to the next line
// of that keyword or a higher one), in the one zone of the list that holds the first of the
// segment's units found in it; a unit the list lacks follows the last unit put in place. Everything
// else of the list stays as it is, its header too. Lines are written with CR LF line ends.
struct SegmentMerge
{
    QByteArray list; // the list that results; empty when refused
    QString error;   // why the segment cannot be put into the list, one sentence; empty when it can

    bool ok() const { return error.isEmpty(); }
};

SegmentMerge mergeSegment(const LineTable &list, const LineTable &segment);
