#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Nodelists and settings files come from every era: modern ones are UTF-8, older ones use the
// Windows ANSI code page. A file whose bytes are valid UTF-8 is read as UTF-8 (a leading byte-order
// mark is dropped); any other file is read as Windows-1252, byte for byte, so no byte is ever lost.
// Pointlists and many older lists are in a DOS code page (437, or 866 for Cyrillic), which no file
// tells: the user chooses it for a list. Everything the program writes is UTF-8.
namespace TextCodec {

// The DOS code pages are read as the C library's iconv converts them.
enum class Encoding { Utf8, Windows1252, Cp437, Cp866 };

// How a list's bytes are read: in the encoding detect() finds (Automatic), or in the one chosen.
enum class Choice { Automatic, Utf8, Cp437, Cp866, Windows1252 };

// The choice a user names: "437", "866", "1252" or "utf-8", in any case. Nothing for any other name,
// "automatic" among them: Automatic is what holds when no encoding is named.
std::optional<Choice> choiceNamed(QStringView name);

// The name of a choice as choiceNamed() reads it; empty for Automatic.
QString nameOf(Choice choice);

// What the user reads for a choice in a menu: "Automatic", "866 (DOS Cyrillic)".
QString titleOf(Choice choice);

// The encoding the whole content `bytes` of a file is read with under `choice`; only Automatic
// looks at the bytes.
Encoding encodingOf(Choice choice, QByteArrayView bytes);

// True when every byte is below 0x80. Such bytes read the same in either encoding.
bool isAscii(QByteArrayView bytes);

// True when the bytes form valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);

// The encoding a whole file's bytes are read with.
Encoding detect(QByteArrayView bytes);

// Whether a whole file's bytes, which are no valid UTF-8, read as Russian in code page 866, as
// lists of Russia are written. Three things must hold of the bytes that are Russian letters in
// 866: most of them stand in words of two letters or more that no Latin letter touches (the
// accented letters of 437 and 1252 stand inside Latin words, their quotes and dashes alone); there
// are at least eight such letters; and those letters come about as often as they do in Russian
// (the cosine of their counts and Russian's letter frequencies is 0.6 or more: a list in 1251 or
// KOI8-R read as 866 gives letters in the wrong proportions). Box drawing and the other signs of
// 866 count for nothing either way. One pass over the bytes.
bool readsAsRussianIn866(QByteArrayView bytes);

// 3 when the bytes begin with a UTF-8 byte-order mark, else 0.
qsizetype utf8BomLength(QByteArrayView bytes);

// Decodes bytes in a known encoding; no byte-order mark is looked for. Bytes that are no UTF-8 read
// as U+FFFD when the encoding is UTF-8; every byte of a code page gives a character of its own.
QString decode(QByteArrayView bytes, Encoding encoding);

// Decodes a whole file's bytes: detects the encoding and drops a UTF-8 byte-order mark.
QString decodeFile(QByteArrayView bytes);

// The bytes the program writes for a whole file of text: a text that begins with U+FEFF gets a
// byte-order mark in front, so that it reads back as it was written.
QByteArray encode(const QString &text);

// The bytes of a text written inside a file or a stream: UTF-8, no byte-order mark.
QByteArray encodeText(QStringView text);

} // namespace TextCodec
