#include "NodeSearch.h"

#include "CaseBlindFinder.h"
#include "NodelistRecord.h"
#include "RecordFields.h"
#include "modCommonFunctions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

using namespace modCommonFunctions;

// The search reads the raw bytes of the line table. A line of ASCII bytes is matched on its bytes,
// with ASCII case rules, which give the same result as decoding it and changing its case; a line
// with other bytes is decoded and cased as text, since some letters change case into ASCII ones
// (the Kelvin sign into "k", the dotless i into "I").

namespace {

using Result = SearchOutcome::Result;

// ---------------------------------------------------------------------------------------------
// Address search

struct Address
{
    qint32 zone = 0;
    qint32 net = 0;
    qint32 node = 0;

    bool operator==(const Address &) const = default;
};

// The number in field 2 of a record, read in upper case as the search reads its lines.
std::optional<qint32> recordNumber(QByteArrayView field, const LineTable &lines)
{
    if (TextCodec::isAscii(field))
        return leadingInt32(field);
    return roundToInt32(LeadingNumber(lines.decode(field).toUpper()));
}

// The address the query names, its parts read as numbers (0 when they begin with none); nothing
// when a part does not fit in 32 bits.
std::optional<Address> parseAddress(const QString &normalizedQuery)
{
    const TextTable zoneAndRest = SplitToTable(QStringLiteral(":"), normalizedQuery, 2, 2);
    const TextTable netAndNode = SplitToTable(QStringLiteral("/"), zoneAndRest.at(2), 2, 2);
    const std::optional<qint32> zone = roundToInt32(LeadingNumber(zoneAndRest.at(1)));
    const std::optional<qint32> net = roundToInt32(LeadingNumber(netAndNode.at(1)));
    const std::optional<qint32> node = roundToInt32(LeadingNumber(netAndNode.at(2)));
    if (!zone || !net || !node)
        return std::nullopt;
    return Address{*zone, *net, *node};
}

// Walks every record from the top, so that the zone and net are known at every line, and hands
// `onMatch` each line at or after `start` where the current address is the one sought, until it
// answers true (stop). False when a record's number does not fit in 32 bits: the walk ends there.
template <typename OnMatch>
bool walkAddresses(const LineTable &lines, const Address &sought, qsizetype start, OnMatch onMatch)
{
    Address current;
    const qsizetype upperBound = lines.upperBound();
    for (qsizetype index = 1; index <= upperBound; ++index) {
        const RecordFields fields(lines.bytes(index));
        if (!fields.isRecord())
            continue;
        const QByteArrayView keyword = RecordFields::trimBlanks(fields.field(1));
        const std::optional<RecordClass> recordClass = keyword.isEmpty() ? RecordClass::Node
                                                                         : classifyRecord(keyword, lines);
        if (recordClass) {
            const std::optional<qint32> number = recordNumber(fields.field(2), lines);
            if (!number)
                return false;
            switch (*recordClass) {
            case RecordClass::Zone:
                current = {*number, *number, 0};
                break;
            case RecordClass::Region:
            case RecordClass::Host:
                current.net = *number;
                current.node = 0;
                break;
            case RecordClass::Node:
                current.node = *number;
                break;
            }
        }
        if (current == sought && index >= start && onMatch(index))
            return true;
    }
    return true;
}

// The first line at or after `start` where the current address is the one sought: 0 when there
// is none, nothing when a record's number does not fit in 32 bits.
std::optional<qsizetype> scanForAddress(const LineTable &lines, const Address &sought, qsizetype start)
{
    qsizetype match = 0;
    if (!walkAddresses(lines, sought, start, [&match](qsizetype index) {
            match = index;
            return true;
        }))
        return std::nullopt;
    return match;
}

// ---------------------------------------------------------------------------------------------
// Text search

struct TextQuery
{
    int field = 0;          // 0: any of fields 1 to 8
    QString needle;         // lower case, blanks as "_"
    QByteArray asciiNeedle; // the needle's bytes when it is ASCII
    bool needleIsAscii = false;
};

TextQuery parseTextQuery(const QString &query, const QString &normalizedQuery)
{
    static const struct
    {
        QLatin1StringView name;
        int field;
    } fieldNames[] = {
        {QLatin1StringView("station"), 3}, {QLatin1StringView("sysop"), 5}, {QLatin1StringView("location"), 4},
        {QLatin1StringView("phone"), 6},   {QLatin1StringView("speed"), 7},
    };
    TextQuery textQuery;
    const TextTable nameAndText = SplitToTable(QStringLiteral(":"), trimBlanks(query).toLower(), 2, 2);
    QString needle = normalizedQuery;
    for (const auto &fieldName : fieldNames) {
        if (nameAndText.at(1) == fieldName.name) {
            textQuery.field = fieldName.field;
            needle = nameAndText.at(2);
            break;
        }
    }
    textQuery.needle = ReplaceText(trimBlanks(needle), QStringLiteral(" "), QStringLiteral("_"));
    textQuery.needleIsAscii = std::all_of(textQuery.needle.cbegin(), textQuery.needle.cend(),
                                          [](QChar c) { return c.unicode() < 0x80; });
    if (textQuery.needleIsAscii)
        textQuery.asciiNeedle = textQuery.needle.toLatin1();
    return textQuery;
}

// Whether a field of a lower-cased line holds the needle; the empty needle is in every field but
// an empty one.
bool fieldContains(QStringView field, QStringView needle)
{
    return needle.isEmpty() ? !field.isEmpty() : field.contains(needle);
}

// The definition itself, for a trimmed, lower-cased line: its fields split at every ",", and the
// needle sought in the chosen field or in any of fields 1 to 8. Fields the line lacks are empty.
bool loweredLineMatches(QStringView line, const TextQuery &query)
{
    int field = 1;
    for (const QStringView part : line.tokenize(u',')) {
        if ((query.field == 0 || query.field == field) && fieldContains(part, query.needle))
            return true;
        if (++field > 8)
            break;
    }
    return false;
}

// Fields 1 to 8 are not all empty unless the line begins with eight commas or is nothing else.
bool anyOfFirstEightFieldsFilled(QByteArrayView trimmed)
{
    const QByteArrayView head = trimmed.first(std::min<qsizetype>(trimmed.size(), 8));
    return std::any_of(head.begin(), head.end(), [](char c) { return c != ','; });
}

// The same test as loweredLineMatches, on a trimmed line known to hold only ASCII bytes.
class AsciiLineMatcher
{
public:
    explicit AsciiLineMatcher(const TextQuery &query)
        : m_field(query.field)
        , m_needle(query.asciiNeedle)
        , m_finder(query.asciiNeedle)
        // A non-empty needle that is not ASCII cannot be in ASCII text, nor can one with a comma
        // be inside a field.
        , m_hopeless(!query.needle.isEmpty() && (!query.needleIsAscii || query.asciiNeedle.contains(',')))
    {
    }

    bool matches(QByteArrayView trimmed) const
    {
        if (m_hopeless)
            return false;
        if (m_needle.isEmpty())
            return m_field == 0 ? anyOfFirstEightFieldsFilled(trimmed)
                                : !RecordFields(trimmed).field(m_field).isEmpty();
        // Every occurrence of a needle without a comma lies within one field, whose number the
        // commas before it tell.
        const int lastField = m_field == 0 ? 8 : m_field;
        int field = 1;
        qsizetype counted = 0;
        for (qsizetype found = m_finder.indexIn(trimmed); found >= 0; found = m_finder.indexIn(trimmed, found + 1)) {
            field += int(std::count(trimmed.begin() + counted, trimmed.begin() + found, ','));
            counted = found;
            if (field > lastField)
                return false;
            if (m_field == 0 || field == m_field)
                return true;
        }
        return false;
    }

private:
    int m_field;
    QByteArrayView m_needle;
    CaseBlindFinder m_finder;
    bool m_hopeless;
};

// Hands `onMatch` every record line from `start` to the last line that matches the query, in line
// order, until it answers true (stop).
template <typename OnMatch>
void walkTextMatches(const LineTable &lines, const TextQuery &query, qsizetype start, OnMatch onMatch)
{
    const AsciiLineMatcher asciiMatcher(query);
    const qsizetype upperBound = lines.upperBound();
    for (qsizetype index = std::max<qsizetype>(start, 1); index <= upperBound; ++index) {
        const RecordFields fields(lines.bytes(index));
        if (!fields.isRecord())
            continue;
        const QByteArrayView trimmed = fields.trimmed();
        const bool matches = TextCodec::isAscii(trimmed) ? asciiMatcher.matches(trimmed)
                                                         : loweredLineMatches(lines.decode(trimmed).toLower(), query);
        if (matches && onMatch(index))
            return;
    }
}

// The first record line from `start` to the last line that matches the query, or 0.
qsizetype scanForText(const LineTable &lines, const TextQuery &query, qsizetype start)
{
    qsizetype match = 0;
    walkTextMatches(lines, query, start, [&match](qsizetype index) {
        match = index;
        return true;
    });
    return match;
}

// ---------------------------------------------------------------------------------------------

SearchOutcome outcomeOf(const NodeStore &tree, std::optional<qsizetype> match)
{
    SearchOutcome outcome;
    if (!match) {
        outcome.result = Result::Quiet;
    } else if (*match == 0) {
        outcome.result = Result::NoMatch;
    } else {
        outcome.line = *match;
        outcome.item = tree.itemOfLine(*match);
        outcome.result = outcome.item == NodeStore::NoItem ? Result::FoundNoItem : Result::Found;
    }
    return outcome;
}

// The line after the selected item's line when the search continues, else the top; nothing when
// there is no selected item to continue after.
std::optional<qsizetype> startLine(const NodeStore &tree, bool continueSearch, qsizetype selectedItem)
{
    if (!continueSearch)
        return 0;
    if (selectedItem < 0 || selectedItem >= tree.count()
        || tree.line(selectedItem) >= std::numeric_limits<qint32>::max())
        return std::nullopt;
    return tree.line(selectedItem) + 1;
}

} // namespace

SearchOutcome searchNext(const NodeStore &tree, const QString &query, bool continueSearch, qsizetype selectedItem)
{
    if (tree.isEmpty())
        return {};
    const std::optional<qsizetype> start = startLine(tree, continueSearch, selectedItem);
    if (!start)
        return outcomeOf(tree, std::nullopt);

    const QString normalizedQuery = ReplaceText(trimBlanks(query), QStringLiteral(" "), QStringLiteral("_")).toLower();
    if (normalizedQuery.contains(u'/') && normalizedQuery.contains(u':')) {
        const std::optional<Address> address = parseAddress(normalizedQuery);
        if (!address)
            return outcomeOf(tree, std::nullopt);
        return outcomeOf(tree, scanForAddress(tree.lines(), *address, *start));
    }
    return outcomeOf(tree, scanForText(tree.lines(), parseTextQuery(query, normalizedQuery), *start));
}

bool forEachSearchMatch(const LineTable &lines, const QString &query, const std::function<void(qsizetype)> &onMatch)
{
    const QString normalizedQuery = ReplaceText(trimBlanks(query), QStringLiteral(" "), QStringLiteral("_")).toLower();
    const auto each = [&onMatch](qsizetype line) {
        onMatch(line);
        return false;
    };
    if (normalizedQuery.contains(u'/') && normalizedQuery.contains(u':')) {
        const std::optional<Address> address = parseAddress(normalizedQuery);
        return address && walkAddresses(lines, *address, 0, each);
    }
    walkTextMatches(lines, parseTextQuery(query, normalizedQuery), 0, each);
    return true;
}
