#pragma once

#include "nodelist/tree/NodeStore.h"

#include <QString>

// The path of a synthetic nodelist of `records` records in the system's temporary directory,
// written by the generator the first time it is asked for.
QString syntheticNodelistPath(int records);

// The path of the week after that list, with about `percentChanged` in a hundred of its node
// records changed (see generateNextWeek), beside it, written the first time it is asked for.
QString syntheticNextWeekPath(int records, double percentChanged);

// The path of a Boss-format pointlist of about `points` points under the nodes of that list (see
// generatePointlist), beside it, written the first time it is asked for.
QString syntheticPointlistPath(int records, int points);

// The tree of that list with every station option off, loaded once and kept for the process.
const NodeStore &syntheticTree(int records);

// What no load can beat by much: the file read into a fresh buffer, its lines found with memchr,
// and every line's first field compared with the keywords. No line table, no tree, no window.
// Returns the records counted, or -1 when the file cannot be opened.
qsizetype limitProxy(const QString &path);
