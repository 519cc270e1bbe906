#pragma once

#include <QString>

class QFile;

// Opening a file that must be a regular file: the files the user names, the settings and the
// error log. A pipe, a device or a socket is refused, never waited on: the file is opened without
// blocking and its type is asked of the open file, so nothing put in the path's place between a
// look at the path and the open can slip through.
namespace RegularFile {

enum class Access {
    Read,
    Replace, // write from the start, the old content gone; created when missing
    Append,  // write at the end; created when missing
};

// Opens the regular file at `path` into `file` for the given access, unbuffered. False, with
// `file` closed and nothing changed on the disk, when the path names anything but a regular file
// (or a link to one) or the file cannot be opened so.
bool open(QFile &file, const QString &path, Access access);

} // namespace RegularFile
