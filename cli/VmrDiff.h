#pragma once

class VmrCommandLine;
class VmrOutput;
struct ComparedLists;

namespace VmrDiff {

// vmr diff [--json] [--summary] [--old-member NAME] [--new-member NAME] OLD NEW: what changed from
// the list OLD to the list NEW, as compareLists finds it; NEW may be a NODEDIFF for OLD, applied
// in memory first. Each list may be packed in an archive; --old-member and --new-member (or
// --member before the list) name its member.
//
// One line per change, in address order: "+<TAB>ADDRESS<TAB>NEW" for an added record,
// "-<TAB>ADDRESS<TAB>OLD" for a removed one and "~<TAB>ADDRESS<TAB>FIELDS<TAB>OLD<TAB>NEW" for a
// changed one, FIELDS the names of the fields changed joined by commas; records without their
// trailing blanks, every value escaped. With --json one object a line: change, address, old, new
// (the records or null), fields, flags_added and flags_removed (arrays, empty when there is
// nothing). With --summary only the counts: "added<TAB>N", "removed<TAB>N", "changed<TAB>N", then
// "zone<TAB>Z<TAB>ADDED<TAB>REMOVED<TAB>CHANGED" for each zone with changes; with --json too, one
// object.
//
// Status Done when the lists hold the same records, No when they differ; Failed, with a message,
// when a list cannot be opened, OLD is a NODEDIFF, or NEW is a NODEDIFF that does not fit OLD or
// whose result fails its CRC.
int runDiff(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// What diff writes of `lists`: with --summary the counts (writeSummary), else a line per change
// (writeChanges); as JSON when asked.
void writeSummary(const ComparedLists &lists, bool asJson, VmrOutput &out);
void writeChanges(const ComparedLists &lists, bool asJson, VmrOutput &out);

} // namespace VmrDiff
