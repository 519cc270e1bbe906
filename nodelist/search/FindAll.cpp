/*
 * Find All gathers the tree items that a query finds. With a tree in tree order, the searches walk
 * lines or items in rising order and hand each matching line to an ItemCollector, which turns
 * lines back into items in one forward walk. Any other tree goes to findItems, which builds one
 * per-item test and applies it to the items in tree order.
 */
#include "nodelist/search/FindAll.h"

#include "common/Ascii.h"
#include "common/TextCodec.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/lines/SoughtFlag.h"
#include "nodelist/search/NodeSearch.h"
#include "nodelist/tree/AddressResolver.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The items of the matching lines, which come in line order as the items do: one walk along both.
class ItemCollector
{
public:
    explicit ItemCollector(const NodeStore &tree)
        : m_tree(tree)
    {
    }

    // A line that no item starts is not kept, and later lines go on from where the walk stopped.
    void add(qsizetype line)
    {
        while (m_next < m_tree.count() && m_tree.line(m_next) < line)
            ++m_next;
        if (m_next < m_tree.count() && m_tree.line(m_next) == line)
            m_items.push_back(qint32(m_next++));
    }

    std::vector<qint32> take() { return std::move(m_items); }

private:
    const NodeStore &m_tree;
    qsizetype m_next = 0;
    std::vector<qint32> m_items;
};

// A keyword sought: its bytes when it is ASCII, else its text in upper case; or a flag.
struct Needle
{
    // The bytes are kept only for an ASCII keyword, so toLatin1 never loses a character.
    explicit Needle(const QString &text)
        : upper(text.toUpper())
        , ascii(std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        , bytes(ascii ? text.toLatin1() : QByteArray())
        , flag(text)
    {
    }

    // When both sides are ASCII, the bytes are compared case-blind without decoding. Otherwise the
    // field is decoded with the list's encoding and the two are compared in upper case.
    bool matches(QByteArrayView field, const LineTable &lines) const
    {
        if (ascii && TextCodec::isAscii(field))
            return Ascii::equalsCaseBlind(field, bytes);
        return lines.decode(field).toUpper() == upper;
    }

    QString upper;
    bool ascii;
    QByteArray bytes;
    SoughtFlag flag;
};

void findFlag(const NodeStore &tree, const SoughtFlag &sought, ItemCollector &collector)
{
    // An empty flag, as in "flag:" alone, finds nothing.
    if (sought.isEmpty())
        return;
    const LineTable &lines = tree.lines();
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const qsizetype line = tree.line(item);
        if (sought.isAmongFlagsOf(lines.bytes(line), lines))
            collector.add(line);
    }
}

void findStatus(const NodeStore &tree, const Needle &needle, ItemCollector &collector)
{
    const LineTable &lines = tree.lines();
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const qsizetype line = tree.line(item);
        // Field 1 is the keyword. It is trimmed, so a keyword padded with blanks still compares
        // equal.
        const QByteArrayView keyword = RecordFields::trimBlanks(RecordFields(lines.bytes(line)).field(1));
        if (needle.matches(keyword, lines))
            collector.add(line);
    }
}

// The items at the address and their descendants: an item's parent comes before it, so one walk
// in list order finds each item's parent already decided.
void findIn(const NodeStore &tree, const SearchQuery::Address &address, ItemCollector &collector)
{
    // Each item is found if its parent was, or if its own address is the one sought. The vector
    // keeps that decision for the children that come later.
    const NodeAddress sought{address.zone, address.net, address.node, address.point};
    AddressResolver addresses(tree);
    std::vector<bool> found(size_t(tree.count()), false);
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const qsizetype parent = tree.parent(item);
        if ((parent != NodeStore::NoItem && found[size_t(parent)]) || addresses.addressOf(item) == sought) {
            found[size_t(item)] = true;
            collector.add(tree.line(item));
        }
    }
}

// Find All over a store of several lists, or one that holds points: each item in tree order is
// tested by itself.
FindAllResult findItems(const NodeStore &tree, const SearchQuery &query)
{
    FindAllResult result;
    // The lambdas capture needle, found and addresses by reference. These live until this function
    // returns, so the loop below may use them.
    std::function<bool(qsizetype)> matches;
    const Needle needle(query.needle);
    std::vector<bool> found; // for in:, of each item
    std::optional<AddressResolver> addresses;
    switch (query.kind) {
    case SearchQuery::Kind::Flag:
        // A flag or status is tested only on items that are records.
        matches = [&](qsizetype item) {
            return tree.isRecord(item) && needle.flag.isAmongFlagsOf(tree.record(item), tree.linesOf(item));
        };
        break;
    case SearchQuery::Kind::Status:
        matches = [&](qsizetype item) {
            const QByteArrayView keyword = RecordFields::trimBlanks(RecordFields(tree.record(item)).field(1));
            return tree.isRecord(item) && needle.matches(keyword, tree.linesOf(item));
        };
        break;
    case SearchQuery::Kind::In:
        if (!query.address)
            return result;
        // Every item gets a slot, because a child reads its parent's slot.
        found.assign(size_t(tree.count()), false);
        addresses.emplace(tree);
        matches = [&](qsizetype item) {
            const SearchQuery::Address &sought = *query.address;
            const qsizetype parent = tree.parent(item);
            // The slot is written for every item, false included. An item that is itself a list is
            // never matched by its own address.
            found[size_t(item)] = (parent != NodeStore::NoItem && found[size_t(parent)])
                || (!tree.isListItem(item)
                    && addresses->addressOf(item) == NodeAddress{sought.zone, sought.net, sought.node, sought.point});
            return bool(found[size_t(item)]);
        };
        break;
    case SearchQuery::Kind::Address:
    case SearchQuery::Kind::Field:
    case SearchQuery::Kind::Text:
        matches = itemMatcher(tree, query);
        // When itemMatcher gives no test, the search ends with no items and complete set to false.
        if (!matches) {
            result.complete = false;
            return result;
        }
        break;
    }
    // Tree order puts every parent before its children, as in: needs.
    for (const qsizetype item : tree.itemsInTreeOrder()) {
        if (matches(item))
            result.items.push_back(qint32(item));
    }
    return result;
}

} // namespace

FindAllResult findAll(const NodeStore &tree, const SearchQuery &query)
{
    // A tree out of tree order cannot use the line walks below, which rely on items coming in line
    // order.
    if (!tree.isInTreeOrder())
        return findItems(tree, query);
    FindAllResult result;
    ItemCollector collector(tree);
    switch (query.kind) {
    case SearchQuery::Kind::Flag:
        findFlag(tree, SoughtFlag(query.needle), collector);
        break;
    case SearchQuery::Kind::Status:
        findStatus(tree, Needle(query.needle), collector);
        break;
    case SearchQuery::Kind::In:
        if (query.address)
            findIn(tree, *query.address, collector);
        break;
    case SearchQuery::Kind::Address:
    case SearchQuery::Kind::Field:
    case SearchQuery::Kind::Text:
        // An empty tree is not searched, so the result stays complete and empty.
        if (!tree.isEmpty())
            result.complete = forEachSearchMatch(tree.lines(), query,
                                                 [&collector](qsizetype line) { collector.add(line); });
        break;
    }
    // The collector has already turned the matching lines into items in list order.
    result.items = collector.take();
    return result;
}
