#pragma once

#include "nodelist/published/OpenedList.h"

class VmrCommandLine;
class VmrOutput;

namespace VmrCheck {

// vmr check [--json] [--ignore RULE[,RULE...]] [--strict] [--against LIST] FILE, on FILE's `list`
// as VmrPublished::openList() opened it: every fault of a list, a segment or a pointlist (see
// ListCheck.h), one line each in the form compilers write, "FILE:LINE:COLUMN: error|warning:
// MESSAGE [RULE]", in line order, or with --json one object a line: file, line, column, severity,
// rule, message and text (the line as read). Then "N errors, M warnings" on `err`. --ignore leaves
// the findings of the rules named out, of the output and the counts alike.
//
// With --against LIST, FILE must be a segment: after its findings comes what it would change in
// LIST with its nets in place of LIST's (mergeSegment), as vmr diff --summary and then vmr diff
// write it (as JSON with --json).
//
// Status Done when no error was found (warnings may be, unless --strict, which counts them as
// errors), No when one was; Failed, with a message, for a NODEDIFF, for --against with a FILE that
// is no segment, a LIST that cannot be opened or a segment that does not go into it, and when
// memory runs out.
int runCheck(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

} // namespace VmrCheck
