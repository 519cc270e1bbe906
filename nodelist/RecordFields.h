#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <algorithm>
#include <type_traits>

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
        const qsizetype comma = m_trimmed.indexOf(Comma, start);
        return m_trimmed.sliced(start, (comma < 0 ? m_trimmed.size() : comma) - start);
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
        qsizetype end = -1;
        for (int field = 0; field < number; ++field) {
            end = m_trimmed.indexOf(Comma, end + 1);
            if (end < 0)
                return m_trimmed;
        }
        return m_trimmed.first(end);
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
    static constexpr Char Comma = ',';
    static constexpr Char Blank = ' ';

    // Where field `number` begins in the trimmed line, or -1 when the line has fewer fields.
    qsizetype fieldStart(int number) const
    {
        qsizetype start = 0;
        for (int field = 1; field < number; ++field) {
            const qsizetype comma = m_trimmed.indexOf(Comma, start);
            if (comma < 0)
                return -1;
            start = comma + 1;
        }
        return start;
    }

    View m_trimmed;
};

using RecordFields = BasicRecordFields<QByteArrayView>;
using TextRecordFields = BasicRecordFields<QStringView>;
