#include "nodelist/search/NodeSearch.h"

#include "common/modCommonFunctions.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/search/CaseBlindFinder.h"
#include "nodelist/tree/AddressResolver.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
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

using Address = SearchQuery::Address;

// The number in field 2 of a record, read in upper case as the search reads its lines.
std::optional<qint32> recordNumber(QByteArrayView field, const LineTable &lines)
{
    if (TextCodec::isAscii(field))
        return leadingInt32(field);
    return roundToInt32(LeadingNumber(lines.decode(field).toUpper()));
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

// ---------------------------------------------------------------------------------------------
// Text search

// Whether a field of a lower-cased line holds the needle; the empty needle is in every field but
// an empty one.
bool fieldContains(QStringView field, QStringView needle)
{
    return needle.isEmpty() ? !field.isEmpty() : field.contains(needle);
}

// The definition itself, for a trimmed, lower-cased line: its fields split at every ",", and the
// needle sought in the chosen field or in any of fields 1 to 8. Fields the line lacks are empty.
bool loweredLineMatches(QStringView line, const SearchQuery &query)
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
    explicit AsciiLineMatcher(const SearchQuery &query)
        : m_field(query.field)
        , m_needleIsAscii(
              std::all_of(query.needle.cbegin(), query.needle.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        , m_needle(m_needleIsAscii ? query.needle.toLatin1() : QByteArray())
        , m_finder(m_needle)
        // A non-empty needle that is not ASCII cannot be in ASCII text, nor can one with a comma
        // be inside a field.
        , m_hopeless(!query.needle.isEmpty() && (!m_needleIsAscii || m_needle.contains(',')))
    {
    }
    Q_DISABLE_COPY_MOVE(AsciiLineMatcher) // the finder looks at m_needle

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
    bool m_needleIsAscii;
    QByteArray m_needle; // the needle's bytes when it is ASCII
    CaseBlindFinder m_finder;
    bool m_hopeless;
};

// Hands `onMatch` every record line from `start` to the last line that matches the query, in line
// order, until it answers true (stop).
template <typename OnMatch>
void walkTextMatches(const LineTable &lines, const SearchQuery &query, qsizetype start, OnMatch onMatch)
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

// ---------------------------------------------------------------------------------------------

// Hands `onMatch` every line from `start` on that the query matches, in line order, until it
// answers true (stop). False when the search ends quietly: an address beyond the 32-bit range, or
// a record number beyond it on the way.
template <typename OnMatch>
bool walkMatches(const LineTable &lines, const SearchQuery &query, qsizetype start, OnMatch onMatch)
{
    switch (query.kind) {
    case SearchQuery::Kind::Address:
        return query.address && walkAddresses(lines, *query.address, start, onMatch);
    case SearchQuery::Kind::Field:
    case SearchQuery::Kind::Text:
        walkTextMatches(lines, query, start, onMatch);
        return true;
    case SearchQuery::Kind::Flag:
    case SearchQuery::Kind::Status:
    case SearchQuery::Kind::In:
        break; // Find All's own
    }
    return true;
}

// The first line at or after `start` that the query matches: 0 when there is none, nothing when
// the search ends quietly.
std::optional<qsizetype> firstMatch(const LineTable &lines, const SearchQuery &query, qsizetype start)
{
    qsizetype match = 0;
    if (!walkMatches(lines, query, start, [&match](qsizetype index) {
            match = index;
            return true;
        }))
        return std::nullopt;
    return match;
}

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

// ---------------------------------------------------------------------------------------------
// Items in tree order

// Whether an item at `address` of a list of `network` is the one an address query seeks.
bool isSoughtAddress(const NodeAddress &address, const QString &network, const SearchQuery &query)
{
    const Address &sought = *query.fullAddress;
    return address == NodeAddress{sought.zone, sought.net, sought.node, sought.point}
    && (query.domain.isEmpty() || NetworkName::isDomainOf(query.domain, network));
}

// Where the search goes on in tree order: after the selected item, or at the top; nothing when
// there is no selected item to go on after.
std::optional<qsizetype> startPosition(const NodeStore &tree, bool continueSearch, qsizetype selectedItem)
{
    if (!continueSearch)
        return 0;
    if (selectedItem < 0 || selectedItem >= tree.count())
        return std::nullopt;
    return tree.treeOrderPosition(selectedItem) + 1;
}

// A press over a store of several lists, or one that holds points: the items are gone through in
// tree order, from the list of the selected item into the lists after it.
SearchOutcome searchItemsNext(const NodeStore &tree, const SearchQuery &query, bool continueSearch,
                              qsizetype selectedItem)
{
    SearchOutcome outcome;
    const std::vector<qsizetype> &order = tree.itemsInTreeOrder();
    const std::optional<qsizetype> start = startPosition(tree, continueSearch, selectedItem);
    const std::function<bool(qsizetype)> matches = itemMatcher(tree, query);
    if (!start || !matches) {
        outcome.result = Result::Quiet;
        return outcome;
    }
    for (auto item = order.cbegin() + *start; item != order.cend(); ++item) {
        if (matches(*item)) {
            outcome.result = Result::Found;
            outcome.item = *item;
            outcome.line = tree.line(*item);
            return outcome;
        }
    }
    outcome.result = Result::NoMatch;
    return outcome;
}

} // namespace

std::function<bool(qsizetype)> itemMatcher(const NodeStore &tree, const SearchQuery &query)
{
    switch (query.kind) {
    case SearchQuery::Kind::Address: {
        if (!query.fullAddress)
            return {};
        auto addresses = std::make_shared<AddressResolver>(tree);
        return [&tree, query, addresses](qsizetype item) {
            return !tree.isListItem(item)
                && isSoughtAddress(addresses->addressOf(item), tree.listNetwork(tree.listOf(item)), query);
        };
    }
    case SearchQuery::Kind::Field:
    case SearchQuery::Kind::Text: {
        auto asciiMatcher = std::make_shared<const AsciiLineMatcher>(query);
        return [&tree, query, asciiMatcher](qsizetype item) {
            const QByteArrayView trimmed = RecordFields(tree.record(item)).trimmed();
            if (trimmed.isEmpty())
                return false;
            return TextCodec::isAscii(trimmed)
                ? asciiMatcher->matches(trimmed)
                : loweredLineMatches(tree.linesOf(item).decode(trimmed).toLower(), query);
        };
    }
    case SearchQuery::Kind::Flag:
    case SearchQuery::Kind::Status:
    case SearchQuery::Kind::In:
        break; // Find All's own
    }
    return [](qsizetype) { return false; };
}

SearchOutcome searchNext(const NodeStore &tree, const SearchQuery &query, bool continueSearch, qsizetype selectedItem)
{
    if (tree.isEmpty())
        return {};
    if (!tree.isInTreeOrder())
        return searchItemsNext(tree, query, continueSearch, selectedItem);
    const std::optional<qsizetype> start = startLine(tree, continueSearch, selectedItem);
    if (!start)
        return outcomeOf(tree, std::nullopt);
    return outcomeOf(tree, firstMatch(tree.lines(), query, *start));
}

bool forEachSearchMatch(const LineTable &lines, const SearchQuery &query, const std::function<void(qsizetype)> &onMatch)
{
    return walkMatches(lines, query, 0, [&onMatch](qsizetype line) {
        onMatch(line);
        return false;
    });
}
