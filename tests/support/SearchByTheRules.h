#pragma once

// The search rules read literally: every line decoded, trimmed, put in lower or upper case and
// split at every comma. Slow and plain, so that the tests and the fuzzer can hold the byte-level
// search to it.

#include "common/modCommonFunctions.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/search/NodeSearch.h"
#include "nodelist/tree/NodeStore.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace SearchByTheRules {

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;
using Result = SearchOutcome::Result;

inline std::optional<qint32> numberOf(const QString &text)
{
    return roundToInt32(LeadingNumber(text));
}

// A trimmed line that no search looks at: an empty one, a comment, and a line of nothing but
// end-of-file marks (0x1A).
inline bool isBlankLine(const QString &trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(u';')
        || std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c == QChar(0x1A); });
}

// The first record line from `start` on that matches a text query; 0 when none does.
inline qsizetype textMatch(const LineTable &lines, const QString &query, const QString &normalizedQuery, qsizetype start)
{
    static const QStringList fieldNames{QString(),     QString(),  QString(),  u"station"_s,
                                        u"location"_s, u"sysop"_s, u"phone"_s, u"speed"_s};
    const TextTable nameAndText = SplitToTable(u":"_s, trimBlanks(query).toLower(), 2, 2);
    const qsizetype named = nameAndText.at(1).isEmpty() ? -1 : fieldNames.indexOf(nameAndText.at(1));
    const int field = named < 0 ? 0 : int(named);
    const QString needle = ReplaceText(trimBlanks(field == 0 ? normalizedQuery : nameAndText.at(2)), u" "_s, u"_"_s);

    for (qsizetype k = std::max<qsizetype>(start, 1); k <= lines.upperBound(); ++k) {
        const QString line = trimBlanks(lines.text(k)).toLower();
        if (isBlankLine(line))
            continue;
        const TextTable fields = SplitToTable(u","_s, line, 0, 8);
        for (int f = 1; f <= 8; ++f) {
            const bool contains = needle.isEmpty() ? !fields.at(f).isEmpty() : fields.at(f).contains(needle);
            if ((field == 0 || field == f) && contains)
                return k;
        }
    }
    return 0;
}

// The first line at or after `start` where the current address of a walk from the top is the
// one sought; 0 when there is none, nothing when a number does not fit in 32 bits.
inline std::optional<qsizetype> addressMatch(const LineTable &lines, const QString &normalizedQuery, qsizetype start)
{
    const TextTable zoneAndRest = SplitToTable(u":"_s, normalizedQuery, 2, 2);
    const TextTable netAndNode = SplitToTable(u"/"_s, zoneAndRest.at(2), 2, 2);
    const std::optional<qint32> soughtZone = numberOf(zoneAndRest.at(1));
    const std::optional<qint32> soughtNet = numberOf(netAndNode.at(1));
    const std::optional<qint32> soughtNode = numberOf(netAndNode.at(2));
    if (!soughtZone || !soughtNet || !soughtNode)
        return std::nullopt;

    static const QStringList nodeKeywords{u"HUB"_s, u"PVT"_s, u"HOLD"_s, u"DOWN"_s, QString()};
    qint32 zone = 0;
    qint32 net = 0;
    qint32 node = 0;
    for (qsizetype k = 1; k <= lines.upperBound(); ++k) {
        const QString line = trimBlanks(lines.text(k)).toUpper();
        if (isBlankLine(line))
            continue;
        const TextTable fields = SplitToTable(u","_s, line, 0, 8);
        const QString keyword = trimBlanks(fields.at(1));
        const bool isZone = keyword == u"ZONE";
        const bool isNet = keyword == u"REGION" || keyword == u"HOST";
        const bool isNode = nodeKeywords.contains(keyword);
        if (isZone || isNet || isNode) {
            const std::optional<qint32> number = numberOf(fields.at(2));
            if (!number)
                return std::nullopt;
            if (isZone) {
                zone = *number;
                net = *number;
                node = 0;
            } else if (isNet) {
                net = *number;
                node = 0;
            } else {
                node = *number;
            }
        }
        if (zone == *soughtZone && net == *soughtNet && node == *soughtNode && k >= start)
            return k;
    }
    return 0;
}

struct Expected
{
    Result result = Result::NoItems;
    qsizetype line = 0;
};

inline Expected expectedOutcome(const NodeStore &tree, const QString &query, bool continueSearch, qsizetype selectedItem)
{
    if (tree.isEmpty())
        return {};
    qsizetype start = 0;
    if (continueSearch) {
        if (selectedItem < 0 || selectedItem >= tree.count())
            return {Result::Quiet, 0};
        start = tree.line(selectedItem) + 1;
    }
    const QString normalizedQuery = ReplaceText(trimBlanks(query), u" "_s, u"_"_s).toLower();
    const std::optional<qsizetype> match = normalizedQuery.contains(u'/') && normalizedQuery.contains(u':')
        ? addressMatch(tree.lines(), normalizedQuery, start)
        : textMatch(tree.lines(), query, normalizedQuery, start);
    if (!match)
        return {Result::Quiet, 0};
    if (*match == 0)
        return {Result::NoMatch, 0};
    return {tree.itemOfLine(*match) == NodeStore::NoItem ? Result::FoundNoItem : Result::Found, *match};
}

} // namespace SearchByTheRules
