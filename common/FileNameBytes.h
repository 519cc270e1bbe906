#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// File names as the system keeps them. On Unix a name is bytes, and most are UTF-8; the program
// holds names as QString, and Qt's own conversion (QFile::decodeName) turns every byte that is no
// UTF-8 into U+FFFD, so that the file could never be opened again. Here each such byte is held as
// a lone low surrogate, U+DC80 to U+DCFF, which no text holds: every name comes back byte for
// byte, and valid UTF-8 reads as Qt reads it. On other systems names are text, and these are Qt's
// conversions.
namespace FileNameBytes {

// The name for the system's bytes `name`.
QString decode(QByteArrayView name);

// The system's bytes for `name`, those of a decoded name as they were.
QByteArray encode(QStringView name);

// Whether the character at `at` in a decoded name stands for a byte that is no UTF-8 (a lone low
// surrogate from U+DC80 to U+DCFF): that byte is its unicode() - 0xDC00.
bool isRawByte(QStringView name, qsizetype at);

// Whether `name` holds bytes that are no UTF-8: such a name is no text and cannot be kept where
// text is kept (the settings).
bool holdsRawBytes(QStringView name);

// `name` to show: each byte that is no UTF-8 as U+FFFD.
QString shown(QStringView name);

} // namespace FileNameBytes
