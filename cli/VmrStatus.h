#pragma once

// vmr's exit statuses, for scripts: the table that vmr(1) gives under EXIT STATUS. A new command
// answers with these, and a new kind of answer comes here first.
namespace VmrStatus {

// Done; for a command that answers a question, yes.
inline constexpr int Done = 0;
// An error: a file missing, unreadable, too large or of the wrong kind, an archive refused, a key
// or address that names no item, output that cannot be written.
inline constexpr int Failed = 1;
// A usage error: the command line is none of vmr's.
inline constexpr int UsageError = 2;
// The answer is no: find whose first press finds nothing, find --all without rows, info --check on
// a CRC that is not verified, apply with a diff that does not fit.
inline constexpr int No = 3;

} // namespace VmrStatus
