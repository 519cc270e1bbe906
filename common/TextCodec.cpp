#include "TextCodec.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace TextCodec {

namespace {

// Windows-1252 as Unicode. The five bytes the code page leaves undefined keep their own value
// (U+0081, U+008D, U+008F, U+0090, U+009D), so decoding never loses a byte.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return HighControlRange[byte - 0x80];
    return byte;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid sequence that starts at bytes[i] (a non-ASCII lead byte), or 0 when invalid.
qsizetype validSequenceLength(const unsigned char *bytes, qsizetype i, qsizetype size)
{
    const unsigned char lead = bytes[i];
    qsizetype length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0; // overlong
        else if (lead == 0xED)
            secondHigh = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90; // overlong
        else if (lead == 0xF4)
            secondHigh = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    if (bytes[i + 1] < secondLow || bytes[i + 1] > secondHigh)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if (!isContinuation(bytes[i + k]))
            return 0;
    }
    return length;
}

} // namespace

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: a line holds dozens of them.
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    quint64 any = 0;
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 block;
        std::memcpy(&block, data + at, sizeof block);
        any |= block;
    }
    for (; at < size; ++at)
        any |= static_cast<unsigned char>(data[at]);
    return (any & 0x8080808080808080ULL) == 0;
}

bool isValidUtf8(QByteArrayView view)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(view.data());
    const qsizetype size = view.size();
    qsizetype i = 0;
    while (i < size) {
        // Nodelists are mostly ASCII: skip eight plain bytes at a time.
        if (i + 8 <= size) {
            quint64 block;
            std::memcpy(&block, bytes + i, sizeof block);
            if ((block & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const qsizetype length = validSequenceLength(bytes, i, size);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

Encoding detect(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

qsizetype utf8BomLength(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        // QString::fromUtf8() would drop a U+FEFF at the start of the bytes. Only the first bytes
        // of a whole file are a byte-order mark (decodeFile); anywhere else, at the start of a
        // line above all, it is a character of the text like any other.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = windows1252ToUnicode(static_cast<unsigned char>(bytes[i]));
    return text;
}

QString decodeFile(QByteArrayView bytes)
{
    const Encoding encoding = detect(bytes);
    if (encoding == Encoding::Utf8)
        bytes = bytes.sliced(utf8BomLength(bytes));
    return decode(bytes, encoding);
}

QByteArray encode(const QString &text)
{
    // A text that begins with U+FEFF gets a byte-order mark in front of it: reading the file back
    // drops the mark and keeps the character, so the text reads back as it was written.
    QByteArray bytes = text.startsWith(QChar(0xFEFF)) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += encodeText(text);
    return bytes;
}

QByteArray encodeText(QStringView text)
{
    return text.toUtf8();
}

} // namespace TextCodec
