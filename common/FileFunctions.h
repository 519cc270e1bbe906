#pragma once

#include <QByteArray>
#include <QString>

// The file functions of modCommonFunctions: whether files and directories exist, their names and
// lengths, and reading and writing whole files. Paths are trimmed of blanks first.
namespace modCommonFunctions {

// True when the text holds "*" or "?".
bool HasWildcards(const QString &text);

// True when the path names an existing file; a directory is no file. "*" and "?" are plain
// characters in names here, so the entry the path names as written counts first; only when there
// is no such file does a path whose last name holds them (or, with listingTest, any path) count as
// a pattern, which answers true when it matches at least one file in the folder written before it.
bool FileExists(const QString &path, bool listingTest = false);

// True when the path, as written, names an existing directory; a pattern names none.
bool DirExists(const QString &path, bool listingTest = false);

// The file's length in bytes, 0 when it is no existing file.
qint64 FileLength(const QString &path);

// The path made absolute against the current directory, in the platform's separators; an empty
// path stays empty.
QString absolutePath(const QString &path);

// The position of the last path separator ("/", and "\" as well on Windows), or -1.
qsizetype lastPathSeparator(const QString &path);

// What follows the last path separator ("/", and "\" as well on Windows). withoutExtension keeps
// what comes before the name's last "."; a name without a dot, or whose only dot is its first
// character, then gives an empty text.
QString FileNameOf(const QString &path, bool withoutExtension = false);

// Reading and writing take only regular files (or links to them): a path that names a pipe, a
// device, a socket or a directory reads as missing and is not written, and it is never waited on,
// even when it takes the place of a file at the last moment.

// The whole file's bytes in a single read; empty when the file is missing or cannot be read.
QByteArray readWholeFileBytes(const QString &path);

// Reads a file as text. Binary mode reads `length` bytes from the 1-based byte position `start`
// (a length below 0 reads to the end) and decodes them; line mode reads the lines, each followed
// by CR LF, drops trailing blanks and CR LF pairs, and then cuts characters from `start`.
// Missing files and failures give an empty text.
QString ReadWholeFile(const QString &path, bool binaryMode = true, qint64 start = 1, qint64 length = -1);

// Creates or empties the file and writes content followed by CR LF when content is not empty.
bool WriteTextFile(const QString &path, const QString &content);

// Writes text, followed by CR LF unless noLineEnd, replacing the file or appending to it.
bool WriteText(const QString &path, const QString &text, bool noLineEnd = false, bool append = false,
               bool binaryMode = true);

} // namespace modCommonFunctions
