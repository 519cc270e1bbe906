#pragma once

#include "common/Ascii.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_RECORD_BLOCKS_SSE2 1
#endif

class LineTable;

// What a nodelist record is and how its tree item reads.
//
// A line is a record when, with blanks removed at both ends, it is not empty and does not begin
// with ";". Its fields split at every ",": 1 keyword, 2 number, 3 station, 4 location, 5 sysop,
// 6 phone, 7 speed, 8 and on flags. The keyword (field 1, trimmed, upper case) gives the class.
enum class RecordClass : quint8 { Zone, Region, Host, Node };

// Which classes of tree item show their station name.
struct StationOptions
{
    bool zone = true;
    bool region = true;
    bool host = true;
    bool node = true;

    bool showsStation(RecordClass recordClass) const;
};

// What recordKeyword answers for a line with no keyword to compare as ASCII.
inline constexpr qsizetype NoRecordKeyword = -1; // the line is no record
inline constexpr qsizetype LongKeyword = -2;     // ASCII, longer than any keyword
inline constexpr qsizetype NonAsciiKeyword = -3; // not ASCII: compared as decoded text, if at all

// The keyword of a record (field 1 without its blanks) in upper case in `upper`, when it is ASCII
// of six characters at most, as every keyword is: its length, 0 for an empty keyword. Lists write
// a keyword as letters right at the start of the line with a comma after them, read at once;
// other lines are split into fields. Else NoRecordKeyword, LongKeyword or NonAsciiKeyword.
qsizetype recordKeyword(QByteArrayView line, char (&upper)[6]);
// recordKeyword for a line whose keyword is not written at once.
qsizetype recordKeywordOfFields(QByteArrayView line, char (&upper)[6]);

inline qsizetype recordKeyword(QByteArrayView line, char (&upper)[6])
{
    qsizetype letters = 0;
    while (letters < std::min<qsizetype>(line.size(), 6) && Ascii::isLetter(line[letters])) {
        upper[letters] = Ascii::toUpper(line[letters]);
        ++letters;
    }
    if (letters < line.size() && line[letters] == ',')
        return letters;
    return recordKeywordOfFields(line, upper);
}

// Whether `line` is a record of the two keywords of pointlists, "Point" and "Boss" (whatever
// their case and blanks), which make no item of a nodelist's own tree.
inline bool isPointRecord(QByteArrayView line)
{
    char upper[6];
    return recordKeyword(line, upper) == 5 && std::memcmp(upper, "POINT", 5) == 0;
}
inline bool isBossRecord(QByteArrayView line)
{
    char upper[6];
    return recordKeyword(line, upper) == 4 && std::memcmp(upper, "BOSS", 4) == 0;
}

// Whether records of one pointlist format make a file of that format: when they are at least half
// of its records. A nodelist with a stray Boss or Point line stays a nodelist.
inline bool holdsMostly(qsizetype formatRecords, qsizetype records)
{
    return formatRecords > 0 && 2 * formatRecords >= records;
}

// classifyRecord for any line; classifyRecord answers most lines without it.
std::optional<RecordClass> classifyAnyRecord(QByteArrayView line, const LineTable &lines);

// The class of a record line, or nothing for a line that is no record or has another keyword
// (such as Point). Keywords match whatever their case and surrounding blanks.
inline std::optional<RecordClass> classifyRecord(QByteArrayView line, const LineTable &lines)
{
    // Most lines of a list are nodes with no keyword, known at once; the load asks of every line.
    if (!line.isEmpty() && line.front() == ',')
        return RecordClass::Node;
    return classifyAnyRecord(line, lines);
}

// The upper-case form of a keyword, as the program compares keywords.
QString keywordOf(const QString &field);

// A field made ready for showing: every "_" becomes a blank and, unless keepAmpersands, every
// "&" becomes "&&" (for widgets that read "&" as an access-key marker).
QString DisplayText(const QString &text, bool keepAmpersands);

// A text cut to at most ShownTextLimit characters, with an ellipsis when it was longer. Views and
// labels lay out every character they are given, and a damaged file can hold a field of a hundred
// megabytes: what is shown is cut, what the program computes with is not.
inline constexpr qsizetype ShownTextLimit = 4096;
QString shownText(const QString &text);

// The tree item text of a record line of the given class: "Zone 2 - Europe", "Host 250",
// "13 - Big Board (Hub)". Only fields 1 to 3 of the line count.
QString itemText(QStringView line, RecordClass recordClass, const StationOptions &options);

// Writers of ASCII text straight into a buffer, for the paths that write a text for every record
// of a list: each writes at `out`, which has room enough, and returns the end of what it wrote.

inline char *writeText(char *out, QLatin1StringView text)
{
    return std::copy(text.begin(), text.end(), out);
}

// Copies the word of bytes at `from` to `out` with every "_" made a blank.
template <typename Word>
inline void copyWordUnderscoresAsBlanks(char *out, const char *from)
{
    constexpr Word EveryByte = Word(~Word(0)) / 0xFF;
    constexpr Word LowSevenBits = EveryByte * 0x7F;
    Word word;
    std::memcpy(&word, from, sizeof word);
    // The high bit of every byte that is "_", found without carries between bytes; such a byte
    // XOR 0x7F is a blank.
    const Word difference = word ^ (EveryByte * '_');
    const Word underscores = ~(((difference & LowSevenBits) + LowSevenBits) | difference | LowSevenBits);
    word ^= (underscores >> 7) * 0x7F;
    std::memcpy(out, &word, sizeof word);
}

// Copies `size` bytes to `out` with every "_" made a blank, and returns the end. Bytes go a word
// at a time, the last word over part of the one before, so that the fields of a record, mostly 4
// to 16 bytes long, take the same few steps whatever their length.
inline char *copyUnderscoresAsBlanks(char *out, const char *from, qsizetype size)
{
    if (size < 4) {
        for (qsizetype at = 0; at < size; ++at)
            out[at] = from[at] == '_' ? ' ' : from[at];
    } else if (size < 8) {
        copyWordUnderscoresAsBlanks<quint32>(out, from);
        copyWordUnderscoresAsBlanks<quint32>(out + size - 4, from + size - 4);
    } else {
        for (qsizetype at = 0; at + 8 < size; at += 8)
            copyWordUnderscoresAsBlanks<quint64>(out + at, from + at);
        copyWordUnderscoresAsBlanks<quint64>(out + size - 8, from + size - 8);
    }
    return out + size;
}

// Copies `size` bytes to `out` as copyUnderscoresAsBlanks does, but in blocks of 16 bytes: it
// reads and writes up to 15 bytes past the end of both, where the caller has bytes to read and
// room to write. Most fields are one block.
inline char *copyBlocksUnderscoresAsBlanks(char *out, const char *from, qsizetype size)
{
#ifdef VELMORA_RECORD_BLOCKS_SSE2
    const __m128i underscores = _mm_set1_epi8('_');
    const __m128i underscoreToBlank = _mm_set1_epi8('_' ^ ' ');
    for (qsizetype at = 0; at < size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
        const __m128i flip = _mm_and_si128(_mm_cmpeq_epi8(bytes, underscores), underscoreToBlank);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), _mm_xor_si128(bytes, flip));
    }
    return out + size;
#else
    return copyUnderscoresAsBlanks(out, from, size);
#endif
}

// How a writer copies the bytes of a record: exactly, or in blocks that read and write past the
// end of what they copy (see copyBlocksUnderscoresAsBlanks).
enum class RecordCopy { Exact, Blocks };

// The part of a field that shows: without the blanks and underscores (which show as blanks) at
// either end.
inline QByteArrayView shownPart(QByteArrayView asciiField)
{
    const auto isShownBlank = [](char c) { return c == ' ' || c == '_'; };
    qsizetype first = 0;
    qsizetype last = asciiField.size();
    while (first < last && isShownBlank(asciiField[first]))
        ++first;
    while (last > first && isShownBlank(asciiField[last - 1]))
        --last;
    return asciiField.sliced(first, last - first);
}

// A field as views and labels show it: every "_" a blank, no blanks at either end (DisplayText
// with ampersands kept, trimmed). Writes at most the field's size, or past it as `Copy` allows.
// Inline, as it is written for several fields of every record.
template <RecordCopy Copy = RecordCopy::Exact>
inline char *writeShownField(char *out, QByteArrayView asciiField)
{
    const QByteArrayView shown = shownPart(asciiField);
    if constexpr (Copy == RecordCopy::Blocks)
        return copyBlocksUnderscoresAsBlanks(out, shown.data(), shown.size());
    else
        return copyUnderscoresAsBlanks(out, shown.data(), shown.size());
}

// A keyword as texts show it: in proper case (the first letter of every blank-separated word in
// upper case, the other letters in lower case), then shown as a field. At most the keyword's size.
char *writeShownKeyword(char *out, QByteArrayView asciiKeyword);

// The tree item text of an ASCII record line, as itemText gives it. Writes at most the line's
// size and ItemTextExtra bytes more.
inline constexpr qsizetype ItemTextExtra = 13;
char *writeAsciiItemText(char *out, QByteArrayView asciiLine, RecordClass recordClass, const StationOptions &options);

// Appends to `text` what `write` writes: write(out) writes at most `most` bytes at `out` and
// returns their end.
template <typename Write>
void appendWritten(std::string &text, qsizetype most, Write write)
{
    const size_t at = text.size();
    text.resize(at + size_t(most));
    const char *end = write(text.data() + at);
    text.resize(size_t(end - text.data()));
}
