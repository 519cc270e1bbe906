#pragma once

#include "nodelist/published/OpenedList.h"

#include <QString>
#include <QStringList>

#include <optional>

class VmrCommandLine;
class VmrOutput;

// vmr's commands for lists as they are published: packed in archives, with a header that states
// the list's day and CRC, and brought up to date by NODEDIFFs.
namespace VmrPublished {

// The list at `path`, opened with OpenedList: the file's own bytes or the member of an archive
// (`member` when given, else the one the archive plainly holds), whose lines are to be read as
// `encoding` chooses. Nothing, with a message on `err`,
// for a file that cannot be read (one too large for a nodelist too), an archive that gives no
// list, an archive whose member must be chosen (its files are listed, and the message names
// `memberOption`, the option that chooses it) and a `member` named for a file that is no archive.
std::optional<OpenedList> openList(const QString &path, const std::optional<QString> &member,
                                   QLatin1StringView memberOption, TextCodec::Choice encoding, VmrOutput &err);

// Whether `list`, opened from `path`, is a NODEDIFF (isNodediff), which only info and apply read:
// when it is, "This is a NODEDIFF; apply it to its list with vmr apply" is said on `err`.
bool refuseNodediff(const QString &path, const OpenedList &list, VmrOutput &err);

// Whether the file of `stamp`, named `path` on the command line, changed since it was opened:
// when it did, what `out` holds is written and then "The file changed while it was read." is said
// on `err`.
bool refuseChanged(const QString &path, const FileStamp &stamp, VmrOutput &out, VmrOutput &err);

// vmr info [--check] [--member NAME] FILE, on FILE's `list` as openList() opened it: what the list
// says about itself and how its CRC checks out, one `key<TAB>value` line each: file, member,
// network, date, day, crc_stated, crc_computed, crc (verified, mismatch or none), kind (nodelist,
// or nodediff for a NODEDIFF, whose other lines describe the file as it is), records; then
// `keyword<TAB>NAME<TAB>COUNT` for each keyword present and `comments<TAB>FLAG<TAB>COUNT` for each
// interest flag present. Status Done, or with --check No when the CRC does not match or the header
// states none. Failed, with a message and nothing written, for a file that is no nodelist (its
// first line is no comment and no record has a number in its number field) and, with --check, for
// a NODEDIFF.
int runInfo(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// vmr apply [-o OUT] [--member NAME] [--diff-member NAME] LIST DIFF, on LIST's `list` as
// openList() opened it: the list the NODEDIFF makes of LIST, as published (CR LF line ends and a
// final 0x1A), on `out` or, with -o, in place of the file OUT, replaced atomically. Status No with
// a message and nothing written when the diff does not fit the list or the result's CRC fails;
// Failed when DIFF cannot be opened, changed while it was read (nothing written) or OUT cannot be
// written (the message says why, as the system
// tells it: "No such file or directory").
int runApply(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

} // namespace VmrPublished
