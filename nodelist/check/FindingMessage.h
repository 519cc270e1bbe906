#pragma once

#include "nodelist/check/CheckFinding.h"

#include <QString>

class LineTable;

// What `finding` says, in a sentence without a full stop: what is wrong and what is expected,
// quoting the line's own text as `lines` (the table it was found in) decodes it.
QString findingMessage(const Finding &finding, const LineTable &lines);

// A finding as compilers write theirs, for editors to jump to and for copying:
// "FILE:LINE:COLUMN: error: MESSAGE [RULE]". `file` is written as it is.
QString compilerLine(const QString &file, const Finding &finding, const QString &message);
