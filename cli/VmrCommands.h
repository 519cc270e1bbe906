#pragma once

#include <QStringList>

class QIODevice;

// vmr: the viewer's loading, tree, details and search code for scripts. It reads no settings but
// the own address that probe takes when none is given, and writes nothing but its output and the
// history store (history import, and the results of probe where a store is).
//
// Runs one command line (without the program's name), writing to `out` and `err`; answers the
// exit status of VmrStatus: Done; Failed when a file cannot be opened or is of the wrong kind (a
// NODEDIFF where a list is needed), a key names no item or the output cannot be written;
// UsageError, with what was wrong on one line and the usage text on `err`; No when the answer is
// no. `--help` or `-h` writes the usage text on `out` instead, status Done. Values from the
// nodelist are escaped as VmrOutput says. Every command line is read by one grammar, with the
// options anywhere among the operands until `--` (see VmrCommandLine); the usage text lists the
// commands and their options.
//
//   vmr tree FILE          every item: key, depth and text, tab-separated
//   vmr show FILE [KEY...] the key and the seven detail texts of the items named (all by default),
//                          address, station, sysop, location, phone, speed and flags, as the
//                          viewer shows them, tab-separated; a KEY is an item's key or a full
//                          address for every item at it (see itemsOfKey in VmrItems.h)
//   vmr find FILE QUERY    presses Search after a fresh load until a press ends the search: the key
//                          and address of every item selected, then "Search found no more
//                          matches.", "(quiet)" for a search that ended quietly, or the key and
//                          "(no item)" for a matching line that has no item; No when the first
//                          press finds nothing
//   vmr show --json FILE [KEY...] and vmr find --all FILE QUERY: see VmrEntryCommands.h
int runVmr(const QStringList &arguments, QIODevice &out, QIODevice &err);
