#pragma once

class VmrCommandLine;
class VmrOutput;

// vmr's history commands: the history store of every list imported (see HistoryStore), at
// --db PATH or at HistoryStore::defaultPath(). Dates are written YYYY-MM-DD, values escaped as
// VmrOutput says; with --json one object a line. A question never makes a store: one that does
// not exist, is damaged or is of another version gives a message and status Failed. A question
// that finds nothing answers No.
namespace VmrHistory {

// vmr history import [--verified-only] [--db PATH] PATH...: imports the lists, archives (every
// member that is a list or a NODEDIFF), folders (searched recursively) and NODEDIFFs at the paths,
// as HistoryImport does, making the store when it is missing. A message on `err` for every file
// skipped and every list already present, then "imported N", "already present N" and "skipped N";
// progress on `err` while it is a terminal. Status Done when anything was imported or already
// present, else Failed; Failed too when the store cannot be opened or fails (busy after ten
// seconds: "is busy").
int runImport(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// vmr history node [--json] ADDRESS: every version of the record at ADDRESS, oldest first, as
// "FROM<TAB>TO<TAB>RECORD"; JSON keys address, from, to, from_day, to_day (null for a header
// without a day number), record and fields (the names of the fields changed from the version
// before, empty for the first); with --json, then, the tests of the node that vmr probe and the
// viewer kept, oldest first, one a line: {"address", "test"}, the test as vmr probe --json writes
// it. No when the store holds neither.
int runNode(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// vmr history find [--json] TEXT: "ADDRESS<TAB>FROM<TAB>TO<TAB>FIELD<TAB>VALUE" for every address,
// field (station, location or sysop) and value that holds TEXT, whatever the case and with
// underscores as blanks; JSON keys address, from, to, field and value.
int runFind(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// vmr history at [--json] [--network NAME] DATE: "ADDRESS<TAB>RECORD" for every record of the
// newest list of one network dated on or before DATE (YYYY-MM-DD), in address order; JSON keys
// address and record. The network is NAME, by default the one with the most lists; stderr names
// it and the list used. No before the first list; Failed for a network the store lacks;
// UsageError for a DATE that is no date.
int runAt(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// vmr history at --text [-o OUT] [--network NAME] DATE: the text of the list `history at` answers
// from, byte for byte as it was imported, to stdout or to the file OUT (written beside it and put
// in its place whole, or not at all: OUT is then as it was). stderr names the network and the list
// as `history at` does. Failed for a list imported before the store kept texts (its file must be
// imported again), and for OUT that cannot be written; No before the first list.
int runAtText(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

// vmr history lists [--json]: "DATE<TAB>DAY<TAB>NETWORK<TAB>RECORDS<TAB>CRC<TAB>FILE" for every
// list imported, oldest first, CRC verified, mismatch or none; JSON keys date, day, network,
// records, crc and file.
int runLists(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err);

} // namespace VmrHistory
