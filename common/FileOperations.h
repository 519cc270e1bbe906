#pragma once

#include "common/modCommonFunctions.h"

#include <QString>

// The file operations of the settings store: copying, moving and deleting files, listing a
// directory, and taking the directory part of a path.
namespace modCommonFunctions {

// Copies one file, replacing the destination atomically; a destination that is a directory gets a
// file of the source's name. With deleteSource the source is deleted once the copy succeeded.
bool CopyFiles(const QString &source, const QString &destination, bool deleteSource);
// CopyFiles that deletes the source.
bool MoveFiles(const QString &source, const QString &destination);
// Deletes the file; true as well when there was no such file.
bool DeleteFile(const QString &path);

// Fills table (element 0 empty) with the names in the directory that match the wildcard pattern,
// sorted by name, without "." and "..". Names match the way the platform's file dialogs match them:
// case-sensitively except on Windows. An empty pattern makes the directory argument the whole
// search pattern. Hidden entries only with includeHidden; directoriesOnly lists directories
// instead of files.
bool ListDirectory(const QString &directory, const QString &pattern, TextTable &table, bool includeHidden,
                   bool directoriesOnly);

// The name as a wildcard pattern that matches only itself.
QString literalPattern(const QString &name);

// The text before the path's last separator; empty when there is none, or when the only one is
// the first character.
QString DirectoryOf(const QString &path);

} // namespace modCommonFunctions
