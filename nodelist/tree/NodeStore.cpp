/*
 * Keeps the nodelist tree as flat arrays of items in the order they were added, with per-list line
 * tables and made items that stand for no record. Items come in through append (via add, addToList
 * and addMade), appendTree and addPoints, and each of these rejects lines that do not rise within
 * their list. Every addition marks the children index, the line index and the tree order as stale,
 * and child, itemOfLine and itemsInTreeOrder rebuild them lazily on next use. NodeStoreBuilder
 * feeds one nodelist's records in line order, tracking the current zone, region and host as
 * parents.
 */
#include "nodelist/tree/NodeStore.h"

#include "nodelist/lines/RecordFields.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

// Delegates with an empty line table so that m_lists always has an entry at 0, which lines() and
// listOf's default of 0 rely on.
NodeStore::NodeStore()
    : NodeStore(std::make_shared<LineTable>(), StationOptions())
{
}

// The single 0 in m_lastLines means the first list has no item on a line yet; since lines must
// exceed it, every record line added is above 0.
NodeStore::NodeStore(std::shared_ptr<const LineTable> lines, StationOptions options)
    : m_lists{std::move(lines)}
    , m_options(options)
    , m_lastLines{0}
{
}

qsizetype NodeStore::add(qsizetype parent, qsizetype line, RecordClass recordClass)
{
    return addToList(parent, 0, line, recordClass);
}

qsizetype NodeStore::addList(std::shared_ptr<const LineTable> lines)
{
    // From now on every item tells its list.
    if (m_lists.size() == 1)
        m_itemLists.assign(m_items.size(), 0);
    m_lists.push_back(std::move(lines));
    m_lastLines.push_back(0);
    return listCount() - 1;
}

qsizetype NodeStore::addToList(qsizetype parent, qsizetype list, qsizetype line, RecordClass recordClass)
{
    // A line equal to or before the list's last added line is refused, which keeps each list's
    // items in rising line order for the binary searches of itemOfLine.
    if (list < 0 || list >= listCount() || line <= qsizetype(m_lastLines[size_t(list)]))
        return NoItem;
    const qsizetype item = append(parent, list, line, recordClass);
    if (item != NoItem)
        m_lastLines[size_t(list)] = quint32(line);
    return item;
}

qsizetype NodeStore::appendTree(qsizetype parent, qsizetype list, const NodeStore &tree)
{
    // The list must have no items yet, and the tree must be a single list with no made items or
    // points, so its positions can be shifted by a plain offset and its last item carries its
    // highest line.
    if (list < 0 || list >= listCount() || m_lastLines[size_t(list)] != 0 || parent < NoItem || parent >= count()
        || !tree.isInTreeOrder() || tree.count() > std::numeric_limits<qint32>::max() - count())
        return NoItem;
    const qint32 offset = qint32(count());
    if (tree.isEmpty())
        return offset;
    // The tree's own rows stand, but for its top-level items, which follow the parent's children.
    const qint32 firstRow = qint32(childCount(parent));
    m_items.reserve(m_items.size() + tree.m_items.size());
    for (const Item &item : tree.m_items) {
        const bool topLevel = item.parent == NoItem;
        m_items.push_back({item.line, topLevel ? qint32(parent) : item.parent + offset,
                           topLevel ? item.row + firstRow : item.row, item.childCount});
    }
    (parent == NoItem ? m_topLevelCount : m_items[size_t(parent)].childCount) += tree.m_topLevelCount;
    m_classes.insert(m_classes.end(), tree.m_classes.begin(), tree.m_classes.end());
    itemsAppended(list, tree.m_items.size());
    // A tree of one list has its items in line order.
    m_lastLines[size_t(list)] = tree.m_items.back().line;
    return offset;
}

qsizetype NodeStore::addMade(qsizetype parent, qsizetype list, qsizetype line, RecordClass recordClass,
                             const QString &text, const QString &key)
{
    // A made item on a line keeps the lines of its list in order, as a record's item does.
    if (list < 0 || list >= listCount() || key.isEmpty() || itemOfKey(key) != NoItem
        || (line != 0 && line <= qsizetype(m_lastLines[size_t(list)])))
        return NoItem;
    const qsizetype item = append(parent, list, line, recordClass);
    if (item == NoItem)
        return NoItem;
    if (line != 0)
        m_lastLines[size_t(list)] = quint32(line);
    // An entry in m_made is what makes isRecord false for this item, and m_madeKeys lets itemOfKey
    // find it.
    m_made.insert(qint32(item), {text, key});
    m_madeKeys.insert(key, qint32(item));
    return item;
}

qsizetype NodeStore::addPoints(qsizetype list, const std::vector<PointItem> &points)
{
    if (list < 0 || list >= listCount())
        return 0;
    // A pointlist adds tens of thousands at once: the checks of add() for each, the rest for all.
    const qint32 first = qint32(count());
    // Caps the batch so that positions still fit in qint32.
    const size_t room = std::min(points.size(), size_t(std::numeric_limits<qint32>::max() - first));
    quint32 last = m_lastLines[size_t(list)];
    for (size_t at = 0; at < room; ++at) {
        const PointItem &point = points[at];
        // A parent must already exist before this batch (parent < first), so a point can never be
        // the boss of another point in the same call; the first bad point ends the batch.
        if (point.line <= last || point.parent < 0 || point.parent >= first)
            break;
        // The parent's child count gives the new row, then grows, just as append does for single
        // items.
        const qint32 row = m_items[size_t(point.parent)].childCount++;
        m_items.push_back({point.line, point.parent, row, 0});
        last = point.line;
    }
    const size_t added = m_items.size() - size_t(first);
    m_classes.insert(m_classes.end(), added, RecordClass::Node);
    itemsAppended(list, added);
    // Marks for every item there is room for, made once.
    if (m_points.size() < m_items.size())
        m_points.resize(std::max(m_items.capacity(), m_items.size()));
    std::fill(m_points.begin() + first, m_points.begin() + qsizetype(m_items.size()), true);
    m_lastLines[size_t(list)] = last;
    return qsizetype(added);
}

qsizetype NodeStore::addListItem(qsizetype list, const QString &text)
{
    // A list item sits at top level on no line, e.g. list 0 is keyed "L1"; the isList flag is set
    // afterwards because addMade does not set it.
    const qsizetype item = addMade(NoItem, list, 0, RecordClass::Zone, text, u'L' + QString::number(list + 1));
    if (item != NoItem)
        m_made[qint32(item)].isList = true;
    return item;
}

void NodeStore::nameList(qsizetype list, const QString &name, const QString &network)
{
    if (list < 0 || list >= listCount())
        return;
    // Resizing to the current list count on each call leaves lists not yet named with empty texts.
    m_listNames.resize(m_lists.size());
    m_listNetworks.resize(m_lists.size());
    m_listNames[size_t(list)] = name;
    m_listNetworks[size_t(list)] = network;
}

qsizetype NodeStore::append(qsizetype parent, qsizetype list, qsizetype line, RecordClass recordClass)
{
    // The parent must be NoItem or an existing item, and the new position must still fit in
    // qint32.
    if (parent < NoItem || parent >= count() || count() >= std::numeric_limits<qint32>::max())
        return NoItem;
    if (line < 0 || line > std::numeric_limits<quint32>::max())
        return NoItem;
    // The row is the sibling count before the increment, so the item becomes the last child: a
    // parent with 2 children gives row 2 and then has 3.
    qint32 &siblings = parent == NoItem ? m_topLevelCount : m_items[size_t(parent)].childCount;
    const qint32 row = siblings++;
    m_items.push_back({quint32(line), qint32(parent), row, 0});
    m_classes.push_back(recordClass);
    itemsAppended(list, 1);
    return count() - 1;
}

void NodeStore::itemsAppended(qsizetype list, size_t added)
{
    // Lists are recorded per item only once a second list exists; addList fills in 0 for the items
    // added before it.
    if (m_lists.size() > 1)
        m_itemLists.insert(m_itemLists.end(), added, quint16(list));
    m_childrenIndexed = false;
    m_linesIndexed = false;
    m_treeOrdered = false;
}

QByteArrayView NodeStore::record(qsizetype item) const
{
    return isRecord(item) ? linesOf(item).bytes(line(item)) : QByteArrayView();
}

void NodeStore::reserve(qsizetype items)
{
    m_items.reserve(size_t(items));
    m_classes.reserve(size_t(items));
    m_itemLists.reserve(size_t(items));
}

QString NodeStore::key(qsizetype item) const
{
    // A made item's text and key come from m_made; record items build theirs from their line.
    if (!isRecord(item))
        return m_made.value(qint32(item)).key;
    return recordKey(listOf(item), line(item));
}

QString NodeStore::recordKey(qsizetype list, qsizetype line)
{
    // For example, recordKey(0, 40) gives "K40" and recordKey(1, 40) gives "K2:40".
    return list == 0 ? u'K' + QString::number(line) : u'K' + QString::number(list + 1) + u':' + QString::number(line);
}

QString NodeStore::placeKey(qsizetype list, const QString &place)
{
    return u'L' + QString::number(list + 1) + u':' + place;
}

namespace {

// The fields an item text is made of, 1 to 3: what follows is never decoded, however long the line.
QByteArrayView itemTextFields(const LineTable &lines, qsizetype line)
{
    return RecordFields(lines.bytes(line)).upToField(3);
}

void appendAsciiItemText(std::string &text, QByteArrayView fields, RecordClass recordClass,
                         const StationOptions &options)
{
    // The room given is the fields' size plus ItemTextExtra, the most writeAsciiItemText is
    // expected to add.
    appendWritten(text, fields.size() + ItemTextExtra,
                  [&](char *out) { return writeAsciiItemText(out, fields, recordClass, options); });
}

} // namespace

QString NodeStore::text(qsizetype item) const
{
    if (!isRecord(item))
        return m_made.value(qint32(item)).text;
    const LineTable &lines = linesOf(item);
    const QByteArrayView fields = itemTextFields(lines, line(item));
    // ASCII fields take the byte path, and reading those bytes as Latin-1 gives the same text that
    // decoding them would; any other fields are decoded by the line table first.
    if (TextCodec::isAscii(fields)) {
        std::string text;
        appendAsciiItemText(text, fields, recordClass(item), m_options);
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    return itemText(lines.decode(fields), recordClass(item), m_options);
}

void NodeStore::appendText(qsizetype item, std::string &utf8) const
{
    if (!isRecord(item)) {
        utf8 += m_made.value(qint32(item)).text.toStdString();
        return;
    }
    const LineTable &lines = linesOf(item);
    const QByteArrayView fields = itemTextFields(lines, line(item));
    // ASCII bytes are already valid UTF-8, so they are appended as written.
    if (TextCodec::isAscii(fields))
        appendAsciiItemText(utf8, fields, recordClass(item), m_options);
    else
        utf8 += itemText(lines.decode(fields), recordClass(item), m_options).toStdString();
}

int NodeStore::depth(qsizetype item) const
{
    int depth = 1;
    // Walks parent links up to the top, so the cost grows with depth.
    for (qsizetype up = parent(item); up != NoItem; up = parent(up))
        ++depth;
    return depth;
}

QString NodeStore::fullPath(qsizetype item) const
{
    QStringList texts;
    // Prepending while walking up puts the top-level text first.
    for (qsizetype up = item; up != NoItem; up = parent(up))
        texts.prepend(text(up));
    return texts.join(u',');
}

qsizetype NodeStore::childCount(qsizetype item) const
{
    return item == NoItem ? m_topLevelCount : m_items[size_t(item)].childCount;
}

qsizetype NodeStore::child(qsizetype item, qsizetype row) const
{
    // The row is checked against the count before the index is built, so an out-of-range row never
    // reads the arrays.
    if (row < 0 || row >= childCount(item))
        return NoItem;
    indexChildren();
    // The slot after the last item holds the top level.
    const size_t slot = item == NoItem ? size_t(count()) : size_t(item);
    return m_children[size_t(m_childStart[slot] + row)];
}

const std::vector<qsizetype> &NodeStore::itemsInTreeOrder() const
{
    if (m_treeOrdered)
        return m_treeOrder;
    std::vector<qsizetype> &order = m_treeOrder;
    order.clear();
    order.reserve(size_t(count()));
    // When positions already are tree order, the order is just 0, 1, 2, ... and no walk is needed.
    if (isInTreeOrder()) {
        for (qsizetype item = 0; item < count(); ++item)
            order.push_back(item);
    } else {
        // Depth first, without recursion: a damaged list can nest deeply only by its records' order,
        // but items made later can stand anywhere.
        std::vector<std::pair<qsizetype, qsizetype>> path{{NoItem, 0}}; // each parent and its next row
        while (!path.empty()) {
            auto &[parent, row] = path.back();
            if (row == childCount(parent)) {
                path.pop_back();
                continue;
            }
            // The row is advanced before emplace_back, which may reallocate the path and leave the
            // bound references to parent and row dangling.
            const qsizetype item = child(parent, row++);
            order.push_back(item);
            path.emplace_back(item, 0);
        }
    }
    // The reverse map: if order is [0, 2, 1], position 1 holds 2 and position 2 holds 1.
    m_treeOrderPositions.assign(order.size(), 0);
    for (size_t at = 0; at < order.size(); ++at)
        m_treeOrderPositions[size_t(order[at])] = qint32(at);
    m_treeOrdered = true;
    return m_treeOrder;
}

qsizetype NodeStore::treeOrderPosition(qsizetype item) const
{
    itemsInTreeOrder();
    return m_treeOrderPositions[size_t(item)];
}

void NodeStore::indexChildren() const
{
    if (m_childrenIndexed)
        return;
    // Counting sort by parent: each parent's children end up together, in the order of adding.
    const size_t items = m_items.size(); // slot `items` stands for the top level
    // Has items + 2 entries, one slot per item, one for the top level and an end. With A at top, B
    // under A and C at top, the starts are [0,1,1,1,3].
    m_childStart.assign(items + 2, 0);
    for (size_t slot = 0; slot <= items; ++slot)
        m_childStart[slot + 1] = m_childStart[slot] + qint32(childCount(slot == items ? NoItem : qsizetype(slot)));
    m_children.assign(m_items.size(), 0);
    for (size_t item = 0; item < m_items.size(); ++item) {
        const Item &entry = m_items[item];
        const size_t slot = entry.parent == NoItem ? m_items.size() : size_t(entry.parent);
        // Rows are unique within a parent, so each child goes straight to its place: in the
        // example the children are [1,0,2], and child(NoItem, 1) reads index 1 + 1 and gives C.
        m_children[size_t(m_childStart[slot] + entry.row)] = qint32(item);
    }
    m_childrenIndexed = true;
}

qsizetype NodeStore::itemOfLine(qsizetype list, qsizetype line) const
{
    if (list < 0 || list >= listCount())
        return NoItem;
    // In a single list with no made items, positions are already in line order, so no per-list
    // index is built.
    if (m_lists.size() == 1 && m_made.empty())
        return itemOfLine(line);
    indexLines();
    const std::vector<qint32> &items = m_lineItems[size_t(list)];
    const auto found = std::lower_bound(items.begin(), items.end(), line, [this](qint32 item, qsizetype wanted) {
        return qsizetype(m_items[size_t(item)].line) < wanted;
    });
    // lower_bound finds the first item at or after the line; only an exact match counts.
    return found != items.end() && qsizetype(m_items[size_t(*found)].line) == line ? *found : NoItem;
}

void NodeStore::indexLines() const
{
    if (m_linesIndexed)
        return;
    // Items are added in line order within each list; made items on no line are left out.
    m_lineItems.assign(m_lists.size(), {});
    for (size_t item = 0; item < m_items.size(); ++item) {
        if (m_items[item].line != 0)
            m_lineItems[size_t(listOf(qsizetype(item)))].push_back(qint32(item));
    }
    m_linesIndexed = true;
}

qsizetype NodeStore::itemOfLine(qsizetype line) const
{
    if (m_lists.size() > 1 || !m_made.empty())
        return itemOfLine(0, line);
    // Every item here was added with a rising line, so m_items itself is sorted by line and the
    // position found is the item.
    const auto found = std::lower_bound(m_items.begin(), m_items.end(), line, [](const Item &item, qsizetype wanted) {
        return qsizetype(item.line) < wanted;
    });
    if (found == m_items.end() || qsizetype(found->line) != line)
        return NoItem;
    return found - m_items.begin();
}

namespace {

// A number of a key in plain decimal digits, with no leading zero; nothing for any other text.
std::optional<qsizetype> keyNumber(QStringView digits)
{
    // At most 18 digits keeps number * 10 within a 64-bit qsizetype; refusing leading zeros gives
    // each number one spelling, so "K007" finds nothing.
    if (digits.isEmpty() || digits.size() > 18 || (digits.front() == u'0' && digits.size() > 1))
        return std::nullopt;
    qsizetype number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

} // namespace

qsizetype NodeStore::itemOfKey(const QString &key) const
{
    if (const auto made = m_madeKeys.constFind(key); made != m_madeKeys.cend())
        return *made;
    // Keys of records are "K<line>" in the first list and "K<n>:<line>" in list n (2, 3, ...).
    if (!key.startsWith(u'K'))
        return NoItem;
    const qsizetype colon = key.indexOf(u':');
    if (colon < 0) {
        const std::optional<qsizetype> line = keyNumber(QStringView(key).sliced(1));
        return line ? itemOfLine(0, *line) : NoItem;
    }
    const std::optional<qsizetype> list = keyNumber(QStringView(key).sliced(1, colon - 1));
    const std::optional<qsizetype> line = keyNumber(QStringView(key).sliced(colon + 1));
    if (!list || !line || *list < 2)
        return NoItem;
    const qsizetype item = itemOfLine(*list - 1, *line);
    // Only an item that stands for a record answers a "K<n>:<line>" key.
    return item != NoItem && isRecord(item) ? item : NoItem;
}

NodeStoreBuilder::NodeStoreBuilder(const StationOptions &options, qsizetype expectedItems)
    : m_store(std::make_shared<LineTable>(), options)
{
    m_store.reserve(expectedItems);
}

void NodeStoreBuilder::addRecord(qsizetype line, RecordClass recordClass)
{
    switch (recordClass) {
    case RecordClass::Zone:
        // A new zone closes the current region and host, so later records hang under this zone.
        m_zone = m_store.add(NodeStore::NoItem, line, recordClass);
        m_region = m_host = NodeStore::NoItem;
        break;
    case RecordClass::Region:
        // With no zone yet, m_zone is NoItem and the region becomes top-level; if add refuses the
        // line, m_region becomes NoItem and later records attach higher up.
        m_region = m_store.add(m_zone, line, recordClass);
        m_host = NodeStore::NoItem;
        break;
    case RecordClass::Host:
        m_host = m_store.add(m_region != NodeStore::NoItem ? m_region : m_zone, line, recordClass);
        break;
    case RecordClass::Node:
        m_store.add(m_host != NodeStore::NoItem         ? m_host
                        : m_region != NodeStore::NoItem ? m_region
                                                        : m_zone,
                    line, recordClass);
        break;
    }
}

NodeStore NodeStoreBuilder::finish(std::shared_ptr<const LineTable> lines)
{
    // Swaps in the real line table for the empty one the store was built over, then hands the
    // store out and leaves an empty default store in its place.
    m_store.m_lists.front() = std::move(lines);
    m_zone = m_region = m_host = NodeStore::NoItem;
    return std::exchange(m_store, NodeStore());
}
