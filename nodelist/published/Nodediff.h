#pragma once

#include "nodelist/lines/LineTable.h"

#include <QByteArray>
#include <QString>

// The list a NODEDIFF makes of last week's list.
struct NodediffResult
{
    bool ok = false;
    QByteArray bytes;     // the new list as published: CR LF line ends and a final 0x1A
    int day = -1;         // the new list's day number, -1 when its header gives none
    QString fileName;     // its standard name, "NODELIST." and the day in three digits; empty without a day
    QString errorMessage; // when not ok: a sentence for the user
};

// Applies a NODEDIFF to a list, in memory. The diff's first line must be the list's first line
// (the header of the week the diff starts from); then come commands, each alone on a line: "An"
// adds the next n lines of the diff, "Cn" copies the next n lines of the list, "Dn" skips the
// next n lines of the list, n from 1 to 999999999 (the standard's 1 to 32767, read generously).
// The commands must take up every line of the list and no more. The list's end-of-file mark and
// the empty line after its last line end are not lines of the list; the diff may end with either.
//
// The result's first line is its header, which must state the CRC of the result's other lines,
// and the CRC must match. Fails with a message for a diff for another week ("This NODEDIFF is for
// day 355; the open list is day 362."), a command that runs past the end of the list or of the
// diff, a line that is no command where a command must stand, lines of the list left over, and a
// result without a CRC or whose CRC does not match. `list` is left as it is whatever happens.
NodediffResult applyNodediff(const LineTable &list, QByteArrayView diff);

// Whether a file's content is a NODEDIFF rather than a list, known by its content alone, never by
// its name: its first line is a comment (the header of the list it starts from) and its second
// line a command, "A", "C" or "D" and a number, as applyNodediff reads them. No nodelist has such
// a second line: a list's second line is a comment or a record.
bool isNodediff(QByteArrayView content);
