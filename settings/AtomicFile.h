#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Replacing a file's content so that readers only ever see the old content or the new one. The
// new content goes into the file's temporary twin (its path with ".TMP" appended), is flushed to
// the disk, and then takes the file's place in one atomic rename. When any step fails the file
// keeps its old content and the temporary file is removed again.
namespace AtomicFile {

// The path with ".TMP" appended.
QString temporaryPathOf(const QString &path);

// Replaces the file's content by all that the source gives, creating the file when it is missing.
bool replaceContent(const QString &path, QIODevice &source);
bool replaceContent(const QString &path, const QByteArray &content);

} // namespace AtomicFile
