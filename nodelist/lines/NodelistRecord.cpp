/*
 * Classifies nodelist records by their keyword field and builds the one-line text that names a
 * record. The text comes either as a QString from decoded text or as bytes written straight into a
 * caller's buffer for lines that are pure ASCII. classifyAnyRecord tries the upper-cased ASCII
 * keyword first and decodes the field through the LineTable only when it holds non-ASCII bytes.
 * itemText and writeAsciiItemText both write the class prefix, the trimmed number, then the
 * station when StationOptions shows it for that class, then for nodes the keyword in parentheses.
 * The byte writers return the end of what they wrote and rely on the caller for room.
 */
#include "nodelist/lines/NodelistRecord.h"

#include "common/Ascii.h"
#include "common/modCommonFunctions.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/RecordFields.h"

#include <algorithm>

using namespace modCommonFunctions;

bool StationOptions::showsStation(RecordClass recordClass) const
{
    switch (recordClass) {
    case RecordClass::Zone:
        return zone;
    case RecordClass::Region:
        return region;
    case RecordClass::Host:
        return host;
    case RecordClass::Node:
        return node;
    }
    // A value outside the four enumerators falls through to false.
    return false;
}

namespace {

// Works on QLatin1StringView or QStringView alike. Comparison is exact, so callers upper-case the
// keyword first; an empty keyword is a plain node.
template <typename Keyword>
std::optional<RecordClass> classOfKeyword(Keyword keyword)
{
    if (keyword.isEmpty() || keyword == QLatin1StringView("HUB") || keyword == QLatin1StringView("PVT")
        || keyword == QLatin1StringView("HOLD") || keyword == QLatin1StringView("DOWN"))
        return RecordClass::Node;
    if (keyword == QLatin1StringView("ZONE"))
        return RecordClass::Zone;
    if (keyword == QLatin1StringView("REGION"))
        return RecordClass::Region;
    if (keyword == QLatin1StringView("HOST"))
        return RecordClass::Host;
    return std::nullopt;
}

} // namespace

QString keywordOf(const QString &field)
{
    return trimBlanks(field).toUpper();
}

qsizetype recordKeywordOfFields(QByteArrayView line, char (&upper)[6])
{
    const RecordFields fields(line);
    if (!fields.isRecord())
        return NoRecordKeyword;
    const QByteArrayView field = RecordFields::trimBlanks(fields.field(1));
    if (!TextCodec::isAscii(field))
        return NonAsciiKeyword;
    // Six is the length of "REGION", the longest keyword classOfKeyword knows, and the size of
    // `upper`. A longer field can name no class and is refused before it could overrun the buffer.
    // `upper` gets no terminator, so callers read only the returned length.
    if (field.size() > 6)
        return LongKeyword;
    for (qsizetype i = 0; i < field.size(); ++i)
        upper[i] = Ascii::toUpper(field[i]);
    return field.size();
}

std::optional<RecordClass> classifyAnyRecord(QByteArrayView line, const LineTable &lines)
{
    char upper[6];
    const qsizetype size = recordKeyword(line, upper);
    if (size >= 0)
        return classOfKeyword(QLatin1StringView(upper, size));
    // A line that is not a record, or has a long keyword, classifies as nothing; only a non-ASCII
    // keyword is worth decoding.
    if (size != NonAsciiKeyword)
        return std::nullopt;
    // Upper-casing other letters can give plain ones (a dotless i becomes I), so compare as text.
    const QByteArrayView field = RecordFields::trimBlanks(RecordFields(line).field(1));
    return classOfKeyword(QStringView(keywordOf(lines.decode(field))));
}

QString DisplayText(const QString &text, bool keepAmpersands)
{
    QString result = ReplaceText(text, QStringLiteral("_"), QStringLiteral(" "));
    // Doubling each "&" keeps Qt from taking it as a mnemonic marker, so it shows as itself.
    if (!keepAmpersands)
        result = ReplaceText(result, QStringLiteral("&"), QStringLiteral("&&"));
    return result;
}

QString shownText(const QString &text)
{
    if (text.size() <= ShownTextLimit)
        return text;
    // The text is cut to one character under the limit and an ellipsis is added, so the result is
    // exactly ShownTextLimit characters long.
    return text.first(ShownTextLimit - 1) + QChar(0x2026);
}

namespace {

QLatin1StringView classPrefix(RecordClass recordClass)
{
    switch (recordClass) {
    case RecordClass::Zone:
        return QLatin1StringView("Zone ");
    case RecordClass::Region:
        return QLatin1StringView("Region ");
    case RecordClass::Host:
        return QLatin1StringView("Host ");
    case RecordClass::Node:
        break;
    }
    // Nodes get no prefix, so a node shows just its number.
    return {};
}

bool hasNonBlank(QByteArrayView field)
{
    return !RecordFields::trimBlanks(field).isEmpty();
}

} // namespace

char *writeShownKeyword(char *out, QByteArrayView asciiKeyword)
{
    // Casing leaves blanks and underscores as they are, so the part shown is the same before and
    // after; a word begins after a blank, counted in the whole keyword.
    const QByteArrayView shown = shownPart(asciiKeyword);
    const char *start = asciiKeyword.data();
    for (const char &c : shown) {
        // The test reads the byte before c in the whole keyword, so only a blank starts a word:
        // "PVT_X" becomes "Pvt x".
        const bool wordStart = &c == start || (&c)[-1] == ' ';
        const char cased = wordStart ? Ascii::toUpper(c) : Ascii::toLower(c);
        *out++ = cased == '_' ? ' ' : cased;
    }
    return out;
}

QString itemText(QStringView line, RecordClass recordClass, const StationOptions &options)
{
    const TextRecordFields fields(line);
    QString text = classPrefix(recordClass);
    text += TextRecordFields::trimBlanks(fields.field(2));
    const QString station = fields.field(3).toString();
    // A station of blanks only adds nothing. Otherwise underscores become blanks and ampersands
    // stay single: "Zone,2,Europe" gives "Zone 2 - Europe" when zones show stations.
    if (options.showsStation(recordClass) && !trimLeadingBlanks(station).isEmpty())
        text += QStringLiteral(" - ") + trimBlanks(DisplayText(station, true));
    const QString keyword = fields.field(1).toString();
    // Only nodes show the keyword, since the other classes already name themselves in the prefix.
    if (recordClass == RecordClass::Node && !trimLeadingBlanks(keyword).isEmpty())
        text += QStringLiteral(" (") + trimBlanks(DisplayText(properCase(keyword), true)) + u')';
    return text;
}

char *writeAsciiItemText(char *out, QByteArrayView asciiLine, RecordClass recordClass, const StationOptions &options)
{
    // The fields are used as in itemText: keyword, number, then station.
    const auto [keyword, number, station, rest] = RecordFields(asciiLine).split<4>();
    out = writeText(out, classPrefix(recordClass));
    const QByteArrayView trimmedNumber = RecordFields::trimBlanks(number);
    out = std::copy(trimmedNumber.begin(), trimmedNumber.end(), out);
    if (options.showsStation(recordClass) && hasNonBlank(station))
        out = writeShownField(writeText(out, QLatin1StringView(" - ")), station);
    if (recordClass == RecordClass::Node && hasNonBlank(keyword)) {
        out = writeShownKeyword(writeText(out, QLatin1StringView(" (")), keyword);
        *out++ = ')';
    }
    // The returned pointer is one past the last byte written; no terminator is added.
    return out;
}
