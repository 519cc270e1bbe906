#include "common/TextCodec.h"

#include <QStringDecoder>
#include <QtEndian>

#include <iconv.h>

#include <array>
#include <cmath>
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

// The upper half of a DOS code page, bytes 0x80 to 0xFF, as Unicode; the lower half is ASCII.
using UpperHalf = std::array<char16_t, 128>;

// Asks iconv once for each byte of the upper half of `codePage`. A byte it cannot convert, or all
// of them when the C library lacks the code page, keeps its own value, so no byte is ever lost.
UpperHalf upperHalfOf(const char *codePage)
{
    UpperHalf table;
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = char16_t(0x80 + i);
    const iconv_t converter = iconv_open("UTF-16LE", codePage);
    if (converter == iconv_t(-1))
        return table;
    for (size_t i = 0; i < table.size(); ++i) {
        char byte = char(0x80 + i);
        char unit[4];
        char *in = &byte;
        char *out = unit;
        size_t inLeft = 1;
        size_t outLeft = sizeof unit;
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) && outLeft == sizeof unit - 2)
            table[i] = qFromLittleEndian<char16_t>(unit);
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return table;
}

// The code pages are single-byte: one table each, filled by iconv when the first line needs it, is
// as fast as Windows-1252 and spares every thread a descriptor of its own (a descriptor keeps
// state, so it must not be shared). Statics are made once, whichever thread comes first.
const UpperHalf &upperHalf(Encoding encoding)
{
    if (encoding == Encoding::Cp437) {
        static const UpperHalf cp437 = upperHalfOf("CP437");
        return cp437;
    }
    static const UpperHalf cp866 = upperHalfOf("CP866");
    return cp866;
}

struct ChoiceName
{
    Choice choice;
    QStringView name;
    QStringView title;
};

constexpr ChoiceName ChoiceNames[] = {
    {Choice::Automatic, u"", u"Automatic"},
    {Choice::Cp437, u"437", u"437 (DOS Latin US)"},
    {Choice::Cp866, u"866", u"866 (DOS Cyrillic)"},
    {Choice::Windows1252, u"1252", u"1252 (Windows Western)"},
    {Choice::Utf8, u"utf-8", u"UTF-8"},
};

const ChoiceName &choiceName(Choice choice)
{
    for (const ChoiceName &each : ChoiceNames) {
        if (each.choice == choice)
            return each;
    }
    return ChoiceNames[0];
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

// How often each letter of the Russian alphabet comes in Russian text, per mille, in the order
// а б в г д е ё ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я.
constexpr std::array<double, 33> RussianLetterFrequencies = {
    80.1, 15.9, 45.4, 17.0, 29.8, 84.5, 0.4, 9.4,  16.5, 73.5, 12.1, 34.9, 44.0, 32.1, 67.0, 109.7, 28.1,
    47.3, 54.7, 62.6, 26.2, 2.6,  9.7,  4.8, 14.4, 7.3,  3.6,  0.4,  19.0, 17.4, 3.2,  6.4,  20.1,
};
constexpr int YoLetter = 6;

// The Russian letter a byte is in code page 866, whatever its case, as its place in
// RussianLetterFrequencies; -1 for a byte that is none. 866 writes А to Я from 0x80, а to п from
// 0xA0 and р to я from 0xE0, without Ё, which it writes at 0xF0 and ё at 0xF1.
int russianLetterIn866(unsigned char byte)
{
    int place;
    if (byte >= 0x80 && byte <= 0xAF)
        place = (byte - 0x80) % 32;
    else if (byte >= 0xE0 && byte <= 0xEF)
        place = byte - 0xE0 + 16;
    else
        return byte == 0xF0 || byte == 0xF1 ? YoLetter : -1;
    return place < YoLetter ? place : place + 1;
}

bool isLatinLetter(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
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

std::optional<Choice> choiceNamed(QStringView name)
{
    for (const ChoiceName &each : ChoiceNames) {
        if (!each.name.isEmpty() && name.compare(each.name, Qt::CaseInsensitive) == 0)
            return each.choice;
    }
    return std::nullopt;
}

QString nameOf(Choice choice)
{
    return choiceName(choice).name.toString();
}

QString titleOf(Choice choice)
{
    return choiceName(choice).title.toString();
}

Encoding encodingOf(Choice choice, QByteArrayView bytes)
{
    switch (choice) {
    case Choice::Automatic:
        break;
    case Choice::Utf8:
        return Encoding::Utf8;
    case Choice::Cp437:
        return Encoding::Cp437;
    case Choice::Cp866:
        return Encoding::Cp866;
    case Choice::Windows1252:
        return Encoding::Windows1252;
    }
    return detect(bytes);
}

Encoding detect(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

bool readsAsRussianIn866(QByteArrayView view)
{
    constexpr qsizetype LeastLetters = 8;
    constexpr double LeastLikeness = 0.6;
    if (isValidUtf8(view))
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(view.data());
    const qsizetype size = view.size();
    std::array<qsizetype, RussianLetterFrequencies.size()> counts{};
    qsizetype letters = 0;     // every byte that is a Russian letter
    qsizetype wordLetters = 0; // those in words of their own
    for (qsizetype at = 0; at < size;) {
        // Lists are mostly ASCII: eight plain bytes at a time.
        if (at + 8 <= size) {
            quint64 block;
            std::memcpy(&block, bytes + at, sizeof block);
            if ((block & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (russianLetterIn866(bytes[at]) < 0) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < size && russianLetterIn866(bytes[end]) >= 0)
            ++end;
        letters += end - at;
        const bool touchesLatin = (at > 0 && isLatinLetter(bytes[at - 1])) || (end < size && isLatinLetter(bytes[end]));
        if (end - at >= 2 && !touchesLatin) {
            wordLetters += end - at;
            for (qsizetype letter = at; letter < end; ++letter)
                ++counts[size_t(russianLetterIn866(bytes[letter]))];
        }
        at = end;
    }
    if (wordLetters < LeastLetters || 3 * wordLetters < 2 * letters)
        return false;
    double product = 0;
    double countsSquared = 0;
    double frequenciesSquared = 0;
    for (size_t letter = 0; letter < counts.size(); ++letter) {
        product += double(counts[letter]) * RussianLetterFrequencies[letter];
        countsSquared += double(counts[letter]) * double(counts[letter]);
        frequenciesSquared += RussianLetterFrequencies[letter] * RussianLetterFrequencies[letter];
    }
    return product >= LeastLikeness * std::sqrt(countsSquared * frequenciesSquared);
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
    if (encoding == Encoding::Windows1252) {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = windows1252ToUnicode(static_cast<unsigned char>(bytes[i]));
        return text;
    }
    const UpperHalf &upper = upperHalf(encoding);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : upper[byte - 0x80];
    }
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
