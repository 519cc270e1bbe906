#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_LINE_SCANNER_SSE2 1
#endif

// Where the lines of a text begin. CR LF, a lone CR and a lone LF each end a line, so an LF
// followed by a CR ends two, and a text that ends with a line end has a last, empty line.
//
// A nodelist has a line every hundred bytes or so, and the bytes are looked at in blocks of 64:
// one mask of the block's LFs and one of its CRs give all the line ends in it at once.
namespace LineScanner {

namespace Detail {

constexpr qsizetype BlockSize = 64;

// Bit i of `lf` (of `cr`) is set when byte i of the block is an LF (a CR).
inline void blockMasks(const char *block, quint64 &lf, quint64 &cr)
{
#ifdef VELMORA_LINE_SCANNER_SSE2
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i carriageReturns = _mm_set1_epi8('\r');
    lf = 0;
    cr = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part));
        lf |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)))) << (16 * part);
        cr |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriageReturns)))) << (16 * part);
    }
#else
    constexpr quint64 EveryByte = 0x0101010101010101ULL;
    constexpr quint64 LowSevenBits = 0x7F7F7F7F7F7F7F7FULL;
    // The high bit of every byte of `word` that equals `byte`, gathered into the word's low 8 bits.
    auto equalBytes = [](quint64 word, unsigned char byte) {
        const quint64 difference = word ^ (EveryByte * byte);
        const quint64 highBits = ~(((difference & LowSevenBits) + LowSevenBits) | difference | LowSevenBits);
        return ((highBits >> 7) * 0x0102040810204080ULL) >> 56;
    };
    lf = 0;
    cr = 0;
    for (int part = 0; part < 8; ++part) {
        const quint64 word = qFromLittleEndian<quint64>(block + 8 * part);
        lf |= equalBytes(word, '\n') << (8 * part);
        cr |= equalBytes(word, '\r') << (8 * part);
    }
#endif
}

} // namespace Detail

// Calls onLineStart(position) with the position at which each line after the first begins, in
// order: the position after every line end.
template <typename OnLineStart>
void forEachLineStart(QByteArrayView text, OnLineStart &&onLineStart)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype base = 0;
    for (; base + Detail::BlockSize <= size; base += Detail::BlockSize) {
        quint64 lf = 0;
        quint64 cr = 0;
        Detail::blockMasks(data + base, lf, cr);
        // A line begins after every LF, and after every CR that no LF follows.
        quint64 ends = lf | (cr & ~(lf >> 1));
        if ((cr >> 63) && base + Detail::BlockSize < size && data[base + Detail::BlockSize] == '\n')
            ends &= ~(quint64(1) << 63); // the LF at the start of the next block ends this line
        for (; ends != 0; ends &= ends - 1)
            onLineStart(base + qCountTrailingZeroBits(ends) + 1);
    }
    for (qsizetype at = base; at < size; ++at) {
        if (data[at] == '\n' || (data[at] == '\r' && (at + 1 == size || data[at + 1] != '\n')))
            onLineStart(at + 1);
    }
}

} // namespace LineScanner
