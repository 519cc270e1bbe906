#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtAlgorithms>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_RECORD_FIELDS_SSE2 1
#endif

// The fields of one nodelist line, read in place: nothing is copied.
//
// A line is a record when, with blanks removed at both ends, it is not empty, does not begin with
// ";" and is not made of end-of-file marks (0x1A) alone. Its fields split at every ",": 1 keyword, 2 number, 3 station, 4 location, 5 sysop,
// 6 phone, 7 speed, 8 and on flags. Fields are counted from 1, in the trimmed line; a field the
// line lacks is empty. A blank is the space character only.
//
// Works on the raw bytes of a line (QByteArrayView) and on decoded text (QStringView) alike.
template <typename View>
class BasicRecordFields
{
public:
    explicit BasicRecordFields(View line)
        : m_trimmed(trimBlanks(line))
    {
    }

    // The line without its blanks at both ends.
    View trimmed() const { return m_trimmed; }

    // Not empty, no comment, and not made of end-of-file marks (0x1A) alone: lists written by DOS
    // programs end with one, and joined files can hold one on a line of its own.
    bool isRecord() const
    {
        return !m_trimmed.isEmpty() && m_trimmed.front() != Char(';')
            && std::any_of(m_trimmed.begin(), m_trimmed.end(), [](auto c) { return c != Char(0x1A); });
    }

    // Field `number` as it stands, blanks included; empty when the line has fewer fields.
    View field(int number) const
    {
        const qsizetype start = fieldStart(number);
        if (start < 0)
            return {};
        const qsizetype next = fieldStart(number + 1);
        return m_trimmed.sliced(start, (next < 0 ? m_trimmed.size() + 1 : next) - 1 - start);
    }

    // The line from the start of field `number` to its end, later fields and their commas
    // included; empty when the line has fewer fields.
    View fromField(int number) const
    {
        const qsizetype start = fieldStart(number);
        return start < 0 ? View() : m_trimmed.sliced(start);
    }

    // Fields 1 to `number` with the commas between them: the line cut before the comma that ends
    // field `number` (the whole line when it has no more fields).
    View upToField(int number) const
    {
        const qsizetype next = fieldStart(number + 1);
        return next < 0 ? m_trimmed : m_trimmed.first(next - 1);
    }

    // The flags of a record, from the start of its first flag field to the line's end.
    class FlagRange
    {
    public:
        class Iterator
        {
        public:
            using value_type = View;
            using difference_type = std::ptrdiff_t;

            Iterator() = default;
            explicit Iterator(View rest) { advance(rest, true); }

            View operator*() const { return m_flag; }
            Iterator &operator++()
            {
                advance(m_rest, !m_last);
                return *this;
            }
            Iterator operator++(int)
            {
                Iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const Iterator &other) const
            {
                return m_atEnd == other.m_atEnd && (m_atEnd || m_rest.data() == other.m_rest.data());
            }

        private:
            // Takes the flag that `rest` begins with; at the end when there is none.
            void advance(View rest, bool more)
            {
                m_atEnd = !more || rest.isNull();
                if (m_atEnd)
                    return;
                qsizetype comma = rest.indexOf(Char(','));
                if (comma < 0)
                    comma = rest.size();
                m_flag = trimBlanks(rest.first(comma));
                m_last = comma == rest.size();
                m_rest = m_last ? rest.sliced(comma) : rest.sliced(comma + 1);
            }

            View m_flag;
            View m_rest;
            bool m_last = false;
            bool m_atEnd = true;
        };

        explicit FlagRange(View fromFirstFlag)
            : m_fromFirstFlag(fromFirstFlag.isEmpty() ? View() : fromFirstFlag)
        {
        }

        Iterator begin() const { return Iterator(m_fromFirstFlag); }
        Iterator end() const { return Iterator(); }

    private:
        View m_fromFirstFlag;
    };

    // The flags: fields 8 and on, one at a time, each without the blanks at either end; a field
    // with nothing in it is an empty flag. A line without field 8 has none.
    //     for (QByteArrayView flag : RecordFields(line).flags()) ...
    FlagRange flags() const { return FlagRange(fromField(FirstFlagField)); }
    static FlagRange flagsOf(View fromFirstFlag) { return FlagRange(fromFirstFlag); }

    // Fields 1 to N - 1 and, last, the rest of the line from field N on, commas included: one
    // pass for the paths that read several fields of every record. Fields the line lacks are empty.
    template <size_t N>
    std::array<View, N> split() const
    {
        // Where the fields found begin and end; an array of views is made of them once, at the
        // end, since filling one with empty views first costs as much as the search for commas.
        std::array<qsizetype, N> starts;
        std::array<qsizetype, N> ends;
        qsizetype start = 0;
        size_t field = 0;
        const auto cutAt = [&](qsizetype comma) {
            starts[field] = start;
            ends[field++] = comma;
            start = comma + 1;
        };
        qsizetype searched = 0;
#ifdef VELMORA_RECORD_FIELDS_SSE2
        // A record's fields are a few bytes each: the commas of 64 bytes, or of 16 near the end of
        // the line, are found at once. In a record, the first 64 bytes mostly hold every comma
        // before the flags, and the fields are cut in one run over their bits.
        if constexpr (std::is_same_v<View, QByteArrayView>) {
            const __m128i commas = _mm_set1_epi8(Comma);
            const auto commaBits = [&](qsizetype at) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_trimmed.data() + at));
                return quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, commas))));
            };
            while (searched + 16 <= m_trimmed.size() && field + 1 < N) {
                quint64 found = commaBits(searched);
                qsizetype blockSize = 16;
                if (searched + 64 <= m_trimmed.size()) {
                    found |= commaBits(searched + 16) << 16 | commaBits(searched + 32) << 32
                        | commaBits(searched + 48) << 48;
                    blockSize = 64;
                }
                for (; found != 0 && field + 1 < N; found &= found - 1)
                    cutAt(searched + qCountTrailingZeroBits(found));
                searched += blockSize;
            }
        }
#endif
        for (qsizetype from = std::max(start, searched); field + 1 < N; from = start) {
            const qsizetype comma = find(Comma, from);
            if (comma < 0)
                break;
            cutAt(comma);
        }
        starts[field] = start;
        ends[field++] = m_trimmed.size();
        const auto fieldAt = [&](size_t at) {
            return at < field ? m_trimmed.sliced(starts[at], ends[at] - starts[at]) : View();
        };
        return [&]<size_t... At>(std::index_sequence<At...>)
        {
            return std::array<View, N>{fieldAt(At)...};
        }
        (std::make_index_sequence<N>());
    }

    static View trimBlanks(View text)
    {
        qsizetype first = 0;
        qsizetype last = text.size();
        while (first < last && text[first] == Blank)
            ++first;
        while (last > first && text[last - 1] == Blank)
            --last;
        return text.sliced(first, last - first);
    }

private:
    using Char = std::conditional_t<std::is_same_v<View, QStringView>, char16_t, char>;
    static constexpr int FirstFlagField = 8;
    static constexpr Char Comma = ',';
    static constexpr Char Blank = ' ';

    // The position of the first `c` at or after `from`, or -1. Lines are searched field by field,
    // millions of times over: bytes straight with memchr.
    qsizetype find(Char c, qsizetype from) const
    {
        if (from >= m_trimmed.size())
            return -1;
        if constexpr (std::is_same_v<View, QByteArrayView>) {
            const void *at = std::memchr(m_trimmed.data() + from, c, size_t(m_trimmed.size() - from));
            return at ? static_cast<const char *>(at) - m_trimmed.data() : -1;
        } else {
            return m_trimmed.indexOf(c, from);
        }
    }

    // Where field `number` begins in the trimmed line, or -1 when the line has fewer fields. The
    // commas are found once, as far as the fields asked for.
    qsizetype fieldStart(int number) const
    {
        if (number < 1)
            return -1;
        while (m_known < number && !m_allKnown) {
            const qsizetype comma = find(Comma, m_knownStart);
            if (comma < 0) {
                m_allKnown = true;
                break;
            }
            m_knownStart = comma + 1;
            if (++m_known <= KeptStarts)
                m_starts[size_t(m_known - 1)] = m_knownStart;
        }
        if (number > m_known)
            return -1;
        if (number == m_known)
            return m_knownStart;
        if (number <= KeptStarts)
            return m_starts[size_t(number - 1)];
        // Far beyond the fields a record has: count again from the last start kept.
        qsizetype start = m_starts[KeptStarts - 1];
        for (int field = KeptStarts; field < number; ++field)
            start = find(Comma, start) + 1;
        return start;
    }

    static constexpr int KeptStarts = 10;

    View m_trimmed;
    // The starts of fields 1 to KeptStarts as far as found, and the last one found.
    mutable std::array<qsizetype, KeptStarts> m_starts{0};
    mutable int m_known = 1;
    mutable qsizetype m_knownStart = 0;
    mutable bool m_allKnown = false;
};

using RecordFields = BasicRecordFields<QByteArrayView>;
using TextRecordFields = BasicRecordFields<QStringView>;
