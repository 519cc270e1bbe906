#pragma once

#include "common/TextCodec.h"

#include <QString>
#include <QStringList>

// The nodelists opened last, most recent first, kept in the settings file under the one key
// RecentFiles, beside the keys of the options: the paths separated by "|", in which a "%" of a
// path is written "%25" and a "|" "%7C" (RecentFiles=/nodes/NODELIST.130|/nodes/NODELIST.123).
// One key, so that opening a list rewrites the settings file once. Paths are kept absolute,
// cleaned and in the platform's separators, so that one file opened by two spellings of its path
// is listed once.
//
// The encoding chosen for a file is kept beside the list, under the key RecentEncodings: each path
// with "=" and the encoding's name (TextCodec::nameOf), separated and escaped as RecentFiles is
// (RecentEncodings=/nodes/PNT5020.NDL=866), the latest choice first. It is kept for the file
// itself, whether the file is opened first or beside other lists, in Recent Files or not: for the
// last MaxEncodings files given one, as long as they are there. A file read automatically has
// none. Clearing the list forgets them all.
namespace RecentFiles {

inline constexpr int MaxCount = 8;
inline constexpr int MaxEncodings = 32;

// Paths as one value of the settings file: separated by "|", each "%" written "%25" and each "|"
// "%7C"; and back, blank paths left out.
QString joinPaths(const QStringList &paths);
QStringList splitPaths(const QString &value);

// The path as the list keeps it; empty for a blank path.
QString normalized(const QString &path);

// `paths` with `opened` put first: each path once, paths that name no existing file left out,
// at most MaxCount. A path that names no existing file, or that holds a line break (the settings
// file cannot keep it), is not put in.
QStringList withOpened(const QStringList &paths, const QString &opened);

// The paths that name an existing file, in their order.
QStringList existing(const QStringList &paths);

// The stored paths, in their order: blank values and repeats left out, at most MaxCount.
QStringList read();

// Stores the paths (the first MaxCount); no paths remove the key, and the encodings kept with it.
// Writes nothing when the stored values are already right.
void write(const QStringList &paths);

// Records a list that was opened: read(), withOpened(), write(). Changes nothing for a path that
// names no existing file.
void noteOpened(const QString &path);

// The encoding kept for the file at `path`, in any spelling of its path; Automatic when none is.
TextCodec::Choice encodingOf(const QString &path);

// Keeps `encoding` for the file at `path` (Automatic keeps none), first among the encodings kept;
// the encodings of files that are gone, and beyond MaxEncodings, are forgotten. Changes nothing for
// a path that names no existing file.
void noteEncoding(const QString &path, TextCodec::Choice encoding);

} // namespace RecentFiles
