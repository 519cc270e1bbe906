/*
 * Converts file names between the system's bytes and QString. On Unix, decode keeps each run of
 * valid UTF-8 as text and turns every other byte into one character from U+DC80 to U+DCFF. encode
 * finds those characters with isRawByte and writes their bytes back in place.
 */
#include "common/FileNameBytes.h"

#include <QFile>

namespace {

constexpr char16_t FirstRawByte = 0xDC80;
constexpr char16_t LastRawByte = 0xDCFF;

#ifdef Q_OS_UNIX
// The length of the UTF-8 sequence that starts `bytes`, or 0 when none does: a byte that starts
// none, a sequence cut short, an overlong form, a surrogate or a code point beyond U+10FFFF.
qsizetype utf8SequenceLength(QByteArrayView bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, and F5 to FF would start code points
    // beyond U+10FFFF, so none of them starts a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range narrows for four leads: after E0 it must be at least A0 (no
        // overlong form), after ED at most 9F (no surrogate), after F0 at least 90, and after F4
        // at most 8F.
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (second < lowest || second > highest)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}
#endif

} // namespace

namespace FileNameBytes {

QString decode(QByteArrayView name)
{
#ifdef Q_OS_UNIX
    // A name that is valid UTF-8 as a whole takes Qt's conversion unchanged.
    if (name.isValidUtf8())
        return QString::fromUtf8(name);
    QString decoded;
    qsizetype textStart = 0;
    for (qsizetype at = 0; at < name.size();) {
        if (const qsizetype length = utf8SequenceLength(name.sliced(at))) {
            at += length;
            continue;
        }
        decoded += QString::fromUtf8(name.sliced(textStart, at - textStart));
        // A byte below 0x80 always forms a sequence, so only 0x80 to 0xFF get here: the bytes 66
        // FF 6F decode as "f", U+DCFF, "o".
        decoded += QChar(char16_t(0xDC00 + static_cast<unsigned char>(name[at])));
        textStart = ++at;
    }
    return decoded + QString::fromUtf8(name.sliced(textStart));
#else
    return QFile::decodeName(name.toByteArray());
#endif
}

bool isRawByte(QStringView name, qsizetype at)
{
    const char16_t character = name[at].unicode();
    // A character from U+DC80 to U+DCFF right after a high surrogate is the second half of a real
    // character, not a byte.
    return character >= FirstRawByte && character <= LastRawByte && (at == 0 || !name[at - 1].isHighSurrogate());
}

QByteArray encode(QStringView name)
{
#ifdef Q_OS_UNIX
    QByteArray encoded;
    qsizetype textStart = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!isRawByte(name, at))
            continue;
        encoded += name.sliced(textStart, at - textStart).toUtf8();
        encoded += char(name[at].unicode() - 0xDC00);
        textStart = at + 1;
    }
    return encoded + name.sliced(textStart).toUtf8();
#else
    return QFile::encodeName(name.toString());
#endif
}

bool holdsRawBytes(QStringView name)
{
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (isRawByte(name, at))
            return true;
    }
    return false;
}

QString shown(QStringView name)
{
    QString text = name.toString();
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (isRawByte(name, at))
            text[at] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace FileNameBytes
