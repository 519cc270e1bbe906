#pragma once

#include "Nodediff.h"

#include <QString>

#include <optional>

class LineTable;
class QWidget;

// File > Apply Nodediff and File > Save As: bringing the open list up to date with a NODEDIFF in
// memory, and writing the open list out as a plain file.
namespace PublishedListCommands {

// Asks for a NODEDIFF (a plain file or one in an archive), starting in `startPath`'s folder, and
// applies it to `list`. Answers the new list when the diff fits and the new list's CRC is verified;
// otherwise a message box says why, and nothing comes back. Nothing either when the user cancels.
std::optional<NodediffResult> applyNodediff(QWidget *owner, const LineTable &list, const QString &startPath);

// The name a list is saved under by default: the standard name of its day ("NODELIST.365") when
// its header gives a day, else `fallbackName`.
QString defaultSaveName(const LineTable &list, const QString &fallbackName);

// Asks where to save the list, starting with `initialPath`, asks before replacing a file that is
// there, and writes the list's bytes as they are (a file's own bytes, a member unpacked, a list
// made by a diff as published) in one atomic replacement. Answers the path written; empty when
// the user cancelled or the file could not be written (a message box then says so).
QString saveAs(QWidget *owner, const LineTable &list, const QString &initialPath);

} // namespace PublishedListCommands
