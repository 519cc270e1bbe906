#pragma once

#include "OpenedList.h"

#include <QString>
#include <QStringList>

#include <optional>

class VmrCommandLine;
class VmrOutput;

// vmr's commands for lists as they are published: packed in archives, with a header that states
// the list's day and CRC, and brought up to date by NODEDIFFs.
namespace VmrPublished {

// The list at `path`, opened with OpenedList: the file's own bytes or the member of an archive
// (`member` when given, else the one the archive plainly holds). Nothing, with a message on `err`,
// for a file that cannot be read, an archive that gives no list, an archive whose member must be
// chosen (its files are listed) and a `member` named for a file that is no archive. A file too
// large for a nodelist reads as an empty one, as it does in the viewer.
std::optional<OpenedList> openList(const QString &path, const std::optional<QString> &member, VmrOutput &err);

// vmr info [--check] [--member NAME] FILE, on FILE's `list` as openList() opened it: what the list
// says about itself and how its CRC checks out, one `key<TAB>value` line each: file, member,
// network, date, day, crc_stated, crc_computed, crc (verified, mismatch or none), records; then
// `keyword<TAB>NAME<TAB>COUNT` for each keyword present and `comments<TAB>FLAG<TAB>COUNT` for each
// interest flag present. Status 0, or with --check 3 when the CRC does not match or the header
// states none.
int runInfo(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// vmr apply [-o OUT] [--member NAME] [--diff-member NAME] LIST DIFF, on LIST's `list` as
// openList() opened it: the list the NODEDIFF makes of LIST, as published (CR LF line ends and a
// final 0x1A), on `out` or, with -o, in place of the file OUT, replaced atomically. Status 3 with a
// message and nothing written when the diff does not fit the list or the result's CRC fails; 1
// when DIFF cannot be opened or OUT cannot be written.
int runApply(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

} // namespace VmrPublished
