#pragma once

#include "NodeStore.h"

#include <QString>

// The path of a synthetic nodelist of `records` records in the system's temporary directory,
// written by the generator the first time it is asked for.
QString syntheticNodelistPath(int records);

// The path of the week after that list, with about `percentChanged` in a hundred of its node
// records changed (see generateNextWeek), beside it, written the first time it is asked for.
QString syntheticNextWeekPath(int records, double percentChanged);

// The tree of that list with every station option off, loaded once and kept for the process.
const NodeStore &syntheticTree(int records);
