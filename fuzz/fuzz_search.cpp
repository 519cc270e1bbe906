// One press of Search with any query over any nodelist, continuing after any selected item or
// starting from the top. The search reads most lines as bytes, eight at a time; here every press
// is checked against the rules read literally, on every line decoded, trimmed, put in lower or
// upper case and split at every comma.
//
// Input: one byte of flags (bits 0 to 3: station options; bit 4: continue the search), one byte
// that picks the selected item (its value modulo the item count plus one, where the count itself
// means no selection), the query up to a NUL byte (UTF-8), then the file.

#include "FuzzInput.h"
#include "LineTable.h"
#include "NodeSearch.h"
#include "NodeTree.h"
#include "NodelistLoader.h"
#include "modCommonFunctions.h"

#include <QStringList>

#include <memory>
#include <optional>

using namespace modCommonFunctions;
using Result = SearchOutcome::Result;

namespace {

std::optional<qint32> numberOf(const QString &text)
{
    bool ok = false;
    const qint32 number = RoundToInt32(LeadingNumber(text), &ok);
    return ok ? std::optional<qint32>(number) : std::nullopt;
}

// The first record line from `start` on that matches a text query; 0 when none does.
qsizetype textMatch(const LineTable &lines, const QString &query, const QString &normalizedQuery, qsizetype start)
{
    static const QStringList fieldNames{QString(), QString(), QString(), QStringLiteral("station"),
                                        QStringLiteral("location"), QStringLiteral("sysop"),
                                        QStringLiteral("phone"), QStringLiteral("speed")};
    const TextTable nameAndText = SplitToTable(QStringLiteral(":"), TrimBlanks(query).toLower(), 2, 2);
    const qsizetype named = nameAndText.at(1).isEmpty() ? -1 : fieldNames.indexOf(nameAndText.at(1));
    const int field = named < 0 ? 0 : int(named);
    const QString needle = ReplaceText(TrimBlanks(field == 0 ? normalizedQuery : nameAndText.at(2)),
                                       QStringLiteral(" "), QStringLiteral("_"));

    for (qsizetype k = std::max<qsizetype>(start, 1); k <= lines.upperBound(); ++k) {
        const QString line = TrimBlanks(lines.text(k)).toLower();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const TextTable fields = SplitToTable(QStringLiteral(","), line, 0, 8);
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
std::optional<qsizetype> addressMatch(const LineTable &lines, const QString &normalizedQuery, qsizetype start)
{
    const TextTable zoneAndRest = SplitToTable(QStringLiteral(":"), normalizedQuery, 2, 2);
    const TextTable netAndNode = SplitToTable(QStringLiteral("/"), zoneAndRest.at(2), 2, 2);
    const std::optional<qint32> soughtZone = numberOf(zoneAndRest.at(1));
    const std::optional<qint32> soughtNet = numberOf(netAndNode.at(1));
    const std::optional<qint32> soughtNode = numberOf(netAndNode.at(2));
    if (!soughtZone || !soughtNet || !soughtNode)
        return std::nullopt;

    static const QStringList nodeKeywords{QStringLiteral("HUB"), QStringLiteral("PVT"), QStringLiteral("HOLD"),
                                          QStringLiteral("DOWN"), QString()};
    qint32 zone = 0;
    qint32 net = 0;
    qint32 node = 0;
    for (qsizetype k = 1; k <= lines.upperBound(); ++k) {
        const QString line = TrimBlanks(lines.text(k)).toUpper();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const TextTable fields = SplitToTable(QStringLiteral(","), line, 0, 8);
        const QString keyword = TrimBlanks(fields.at(1));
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

Expected expectedOutcome(const NodeTree &tree, const QString &query, bool continueSearch, qsizetype selectedItem)
{
    if (tree.isEmpty())
        return {};
    qsizetype start = 0;
    if (continueSearch) {
        if (selectedItem < 0 || selectedItem >= tree.count())
            return {Result::Quiet, 0};
        start = tree.line(selectedItem) + 1;
    }
    const QString normalizedQuery =
        ReplaceText(TrimBlanks(query), QStringLiteral(" "), QStringLiteral("_")).toLower();
    const std::optional<qsizetype> match = normalizedQuery.contains(u'/') && normalizedQuery.contains(u':')
        ? addressMatch(tree.lines(), normalizedQuery, start)
        : textMatch(tree.lines(), query, normalizedQuery, start);
    if (!match)
        return {Result::Quiet, 0};
    if (*match == 0)
        return {Result::NoMatch, 0};
    return {tree.itemOfLine(*match) == NodeTree::NoItem ? Result::FoundNoItem : Result::Found, *match};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 flags = input.takeByte();
    const quint8 selector = input.takeByte();
    const QString query = QString::fromUtf8(input.takeUntilNul());
    const StationOptions options{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
    const bool continueSearch = (flags & 16) != 0;

    auto lines = std::make_shared<const LineTable>(LineTable::fromFileBytes(input.rest().toByteArray()));
    const NodeTree tree = BuildNodeTree(lines, options);
    const qsizetype picked = selector % (tree.count() + 1);
    const qsizetype selectedItem = picked == tree.count() ? NodeTree::NoItem : picked;

    const SearchOutcome outcome = SearchNext(tree, query, continueSearch, selectedItem);
    const Expected expected = expectedOutcome(tree, query, continueSearch, selectedItem);
    if (outcome.result != expected.result || outcome.line != expected.line) {
        std::fprintf(stderr, "query \"%s\", start after item %lld: found %d on line %lld, expected %d on line %lld\n",
                     query.toUtf8().constData(), static_cast<long long>(continueSearch ? selectedItem : -1),
                     int(outcome.result), static_cast<long long>(outcome.line), int(expected.result),
                     static_cast<long long>(expected.line));
    }
    FUZZ_CHECK(outcome.result == expected.result);
    switch (outcome.result) {
    case Result::Found:
        FUZZ_CHECK(outcome.line == expected.line);
        FUZZ_CHECK(outcome.item == tree.itemOfLine(outcome.line) && outcome.item != NodeTree::NoItem);
        break;
    case Result::FoundNoItem:
        FUZZ_CHECK(outcome.line == expected.line);
        FUZZ_CHECK(outcome.item == NodeTree::NoItem);
        break;
    case Result::NoItems:
    case Result::NoMatch:
    case Result::Quiet:
        FUZZ_CHECK(outcome.item == NodeTree::NoItem);
        break;
    }
    return 0;
}
