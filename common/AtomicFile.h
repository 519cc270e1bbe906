#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Replacing a file's content so that readers only ever see the old content or the new one. The
// new content goes into a temporary file beside it, made for this one write under a name of its
// own (the file's name, ".TMP" and a random suffix) and never one that was there before, is
// flushed to the disk, and then takes the file's place in one atomic rename. The new file has the
// exact permission bits of the one it replaces. When any step fails the file keeps its old content
// and the temporary file is removed again.
namespace AtomicFile {

// Replaces the file's content by all that the source gives, creating the file when it is missing.
// A file that nobody may write (no write bit in its mode) is left alone, by the superuser too, as
// is one this user may not write and anything but a regular file; the answer is then false.
// Whenever the answer is false, errno tells why (on Unix): EACCES for a file left alone as
// read-only or not this user's to write, EISDIR for a directory, ENOTSUP for anything else that is
// no regular file, else the error of the step that failed (ENOENT for a missing folder, ENOSPC
// for a full disk).
bool replaceContent(const QString &path, QIODevice &source);
bool replaceContent(const QString &path, const QByteArray &content);

} // namespace AtomicFile
