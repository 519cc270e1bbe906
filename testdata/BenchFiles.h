#pragma once

#include "NodeStore.h"

#include <QString>

// The path of a synthetic nodelist of `records` records in the system's temporary directory,
// written by the generator the first time it is asked for.
QString syntheticNodelistPath(int records);

// The tree of that list with every station option off, loaded once and kept for the process.
const NodeStore &syntheticTree(int records);
