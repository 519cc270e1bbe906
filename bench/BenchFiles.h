#pragma once

#include <QString>

// The path of a synthetic nodelist of `records` records in the system's temporary directory,
// written by the generator the first time it is asked for.
QString syntheticNodelistPath(int records);
