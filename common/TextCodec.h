#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Nodelists and settings files come from every era: modern ones are UTF-8, older ones use the
// Windows ANSI code page. A file whose bytes are valid UTF-8 is read as UTF-8 (a leading byte-order
// mark is dropped); any other file is read as Windows-1252, byte for byte, so no byte is ever lost.
// Everything the program writes is UTF-8.
namespace TextCodec {

enum class Encoding { Utf8, Windows1252 };

// True when every byte is below 0x80. Such bytes read the same in either encoding.
bool isAscii(QByteArrayView bytes);

// True when the bytes form valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

// The encoding a whole file's bytes are read with.
Encoding detect(QByteArrayView bytes);

// 3 when the bytes begin with a UTF-8 byte-order mark, else 0.
qsizetype utf8BomLength(QByteArrayView bytes);

// Decodes bytes in a known encoding; no byte-order mark is looked for.
QString decode(QByteArrayView bytes, Encoding encoding);

// Decodes a whole file's bytes: detects the encoding and drops a UTF-8 byte-order mark.
QString decodeFile(QByteArrayView bytes);

// The bytes the program writes for a whole file of text: a text that begins with U+FEFF gets a
// byte-order mark in front, so that it reads back as it was written.
QByteArray encode(const QString &text);

// The bytes of a text written inside a file or a stream: UTF-8, no byte-order mark.
QByteArray encodeText(QStringView text);

} // namespace TextCodec
