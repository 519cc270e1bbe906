// One press of Search with any query over any nodelist, continuing after any selected item or
// starting from the top. The search reads most lines as bytes, eight at a time; here every press
// is checked against the rules read literally, on every line decoded, trimmed, put in lower or
// upper case and split at every comma.
//
// Input: one byte of flags (bits 0 to 3: station options; bit 4: continue the search), one byte
// that picks the selected item (its value modulo the item count plus one, where the count itself
// means no selection), the query up to a NUL byte (UTF-8), then the file.
//
// Find All runs over the same list with the same query, and with it as a flag:, a status: and an
// in: query: its items come in list order, and from the top it begins where a press of Search
// stops. Find All reads every query as Search reads it, but for its own flag:, status: and in:
// queries. An in: query finds exactly the items of which the item itself or an item above it has
// the address, by the rule of addressOfPath over the texts of its path.

#include "fuzz/FuzzInput.h"
#include "nodelist/search/FindAll.h"
#include "nodelist/search/NodeSearch.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeStore.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/SearchByTheRules.h"

using SearchByTheRules::Result;
using namespace Qt::StringLiterals;

namespace {

// The items Find All gives for `query` are items of the tree in list order; given the outcome of
// a press from the top, the first of them is the item that press found, and none means it found
// none at all, unless the query is one of Find All's own.
// Whether `item` or an item above it stands at `address`, by the texts of their paths.
bool isIn(const NodeStore &tree, qsizetype item, const QString &address)
{
    for (qsizetype up = item; up != NodeStore::NoItem; up = tree.parent(up)) {
        if (addressOfPath(tree.fullPath(up)) == address)
            return true;
    }
    return false;
}

void checkIn(const NodeStore &tree, const SearchQuery &in, const FindAllResult &found)
{
    qsizetype next = 0;
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const bool isFound = next < qsizetype(found.items.size()) && found.items[size_t(next)] == item;
        next += isFound ? 1 : 0;
        const bool expected = in.address
            && isIn(tree, item, u"%1:%2/%3"_s.arg(in.address->zone).arg(in.address->net).arg(in.address->node));
        FUZZ_CHECK(isFound == expected);
    }
}

void checkFindAll(const NodeStore &tree, const QString &query, const std::optional<SearchOutcome> &fromTop)
{
    const SearchQuery parsed = SearchQuery::parse(query, SearchQuery::Grammar::FindAll);
    const bool findAllsOwn = parsed.kind == SearchQuery::Kind::Flag || parsed.kind == SearchQuery::Kind::Status
        || parsed.kind == SearchQuery::Kind::In;
    FUZZ_CHECK(findAllsOwn || parsed == SearchQuery::parse(query));
    const FindAllResult found = findAll(tree, parsed);
    for (size_t i = 0; i < found.items.size(); ++i) {
        FUZZ_CHECK(found.items[i] >= 0 && found.items[i] < tree.count());
        FUZZ_CHECK(i == 0 || found.items[i - 1] < found.items[i]);
    }
    if (parsed.kind == SearchQuery::Kind::In)
        checkIn(tree, parsed, found);
    if (!fromTop || findAllsOwn)
        return;
    if (fromTop->result == Result::Found)
        FUZZ_CHECK(!found.items.empty() && found.items.front() == fromTop->item);
    if (fromTop->result == Result::NoMatch || fromTop->result == Result::NoItems)
        FUZZ_CHECK(found.items.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 flags = input.takeByte();
    const quint8 selector = input.takeByte();
    const QString query = QString::fromUtf8(input.takeUntilNul());
    const bool continueSearch = (flags & 16) != 0;

    const NodeStore tree = treeOf(input.rest().toByteArray(), stationOptionsOfBits(flags));
    const qsizetype picked = selector % (tree.count() + 1);
    const qsizetype selectedItem = picked == tree.count() ? NodeStore::NoItem : picked;

    const SearchQuery searchQuery = SearchQuery::parse(query);
    FUZZ_CHECK(searchQuery.kind != SearchQuery::Kind::Flag && searchQuery.kind != SearchQuery::Kind::Status
               && searchQuery.kind != SearchQuery::Kind::In);
    const SearchOutcome outcome = searchNext(tree, searchQuery, continueSearch, selectedItem);
    const SearchByTheRules::Expected expected = SearchByTheRules::expectedOutcome(tree, query, continueSearch,
                                                                                  selectedItem);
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
        FUZZ_CHECK(outcome.item == tree.itemOfLine(outcome.line) && outcome.item != NodeStore::NoItem);
        break;
    case Result::FoundNoItem:
        FUZZ_CHECK(outcome.line == expected.line);
        FUZZ_CHECK(outcome.item == NodeStore::NoItem);
        break;
    case Result::NoItems:
    case Result::NoMatch:
    case Result::Quiet:
        FUZZ_CHECK(outcome.item == NodeStore::NoItem);
        break;
    }

    checkFindAll(tree, query, continueSearch ? std::nullopt : std::optional<SearchOutcome>(outcome));
    checkFindAll(tree, u"flag:"_s + query, std::nullopt);
    checkFindAll(tree, u"status:"_s + query, std::nullopt);
    checkFindAll(tree, u"in:"_s + query, std::nullopt);
    return 0;
}
