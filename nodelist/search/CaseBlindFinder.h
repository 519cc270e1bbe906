#pragma once

#include "common/Ascii.h"

#include <QByteArrayView>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>

// Finds a lower-case ASCII needle in ASCII text, whatever the text's case. Eight starting
// positions at a time are tried on the needle's first two characters, so that most bytes of a
// line cost a few instructions and only likely starts are compared in full.
class CaseBlindFinder
{
public:
    explicit CaseBlindFinder(QByteArrayView needle)
        : m_needle(needle)
    {
        if (!needle.isEmpty())
            m_first = Pattern(needle[0]);
        if (needle.size() > 1)
            m_second = Pattern(needle[1]);
    }

    // The position of the first occurrence that starts at or after `from`, or -1. The needle must
    // not be empty.
    qsizetype indexIn(QByteArrayView text, qsizetype from = 0) const
    {
        const qsizetype lastStart = text.size() - m_needle.size();
        const char *data = text.data();
        if (lastStart + 1 < 8) {
            for (qsizetype at = from; at <= lastStart; ++at) {
                if (matchesAt(data + at))
                    return at;
            }
            return -1;
        }
        for (qsizetype at = from; at <= lastStart;) {
            // The last eight starts are taken together, leaving out those already tried.
            const qsizetype base = std::min(at, lastStart - 7);
            quint64 candidates = candidatesAt(data + base) & (~quint64(0) << ((at - base) * 8));
            for (; candidates != 0; candidates &= candidates - 1) {
                const qsizetype candidate = base + qCountTrailingZeroBits(candidates) / 8;
                if (matchesAt(data + candidate))
                    return candidate;
            }
            at = base + 8;
        }
        return -1;
    }

private:
    static constexpr quint64 EveryByte = 0x0101010101010101ULL;
    static constexpr quint64 LowSevenBits = 0x7F7F7F7F7F7F7F7FULL;

    // A character sought in eight bytes at once. Setting bit 5 turns an upper-case letter into its
    // lower-case one and makes no other byte a letter, so for a letter it ignores case exactly.
    struct Pattern
    {
        Pattern() = default;
        explicit Pattern(char lower)
            : fold(Ascii::isLower(lower) ? EveryByte * 0x20 : 0)
            , bytes(EveryByte * static_cast<unsigned char>(lower))
        {
        }

        // The high bit of every byte of `word` that is the character.
        quint64 equalBytes(quint64 word) const
        {
            const quint64 difference = (word | fold) ^ bytes;
            return ~(((difference & LowSevenBits) + LowSevenBits) | difference | LowSevenBits);
        }

        quint64 fold = 0;
        quint64 bytes = 0;
    };

    // The high bit of each of the eight bytes from `at` where the needle's first two characters
    // begin. Reads at most up to the needle's second character of the last of these starts.
    quint64 candidatesAt(const char *at) const
    {
        const quint64 candidates = m_first.equalBytes(qFromLittleEndian<quint64>(at));
        if (m_needle.size() < 2)
            return candidates;
        // Without a test in between, which the processor could seldom predict.
        return candidates & m_second.equalBytes(qFromLittleEndian<quint64>(at + 1));
    }

    bool matchesAt(const char *at) const
    {
        for (qsizetype i = 0; i < m_needle.size(); ++i) {
            if (Ascii::toLower(at[i]) != m_needle[i])
                return false;
        }
        return true;
    }

    QByteArrayView m_needle;
    Pattern m_first;
    Pattern m_second;
};
