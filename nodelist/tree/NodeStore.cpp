#include "NodeStore.h"

#include "RecordFields.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>

NodeStore::NodeStore()
    : NodeStore(std::make_shared<LineTable>(), StationOptions())
{
}

NodeStore::NodeStore(std::shared_ptr<const LineTable> lines, StationOptions options)
    : m_lines(std::move(lines))
    , m_options(options)
{
}

qsizetype NodeStore::add(qsizetype parent, qsizetype line, RecordClass recordClass)
{
    if (parent < NoItem || parent >= count() || count() >= std::numeric_limits<qint32>::max())
        return NoItem;
    if (line < 0 || line > std::numeric_limits<quint32>::max()
        || (!m_items.empty() && line <= qsizetype(m_items.back().line)))
        return NoItem;
    qint32 &siblings = parent == NoItem ? m_topLevelCount : m_items[size_t(parent)].childCount;
    const qint32 row = siblings++;
    m_items.push_back({quint32(line), qint32(parent), row, 0});
    m_classes.push_back(recordClass);
    m_childrenIndexed = false;
    return count() - 1;
}

void NodeStore::reserve(qsizetype items)
{
    m_items.reserve(size_t(items));
    m_classes.reserve(size_t(items));
}

QString NodeStore::key(qsizetype item) const
{
    return u'K' + QString::number(line(item));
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
    appendWritten(text, fields.size() + ItemTextExtra,
                  [&](char *out) { return writeAsciiItemText(out, fields, recordClass, options); });
}

} // namespace

QString NodeStore::text(qsizetype item) const
{
    const QByteArrayView fields = itemTextFields(*m_lines, line(item));
    if (TextCodec::isAscii(fields)) {
        std::string text;
        appendAsciiItemText(text, fields, recordClass(item), m_options);
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    return itemText(m_lines->decode(fields), recordClass(item), m_options);
}

void NodeStore::appendText(qsizetype item, std::string &utf8) const
{
    const QByteArrayView fields = itemTextFields(*m_lines, line(item));
    if (TextCodec::isAscii(fields))
        appendAsciiItemText(utf8, fields, recordClass(item), m_options);
    else
        utf8 += itemText(m_lines->decode(fields), recordClass(item), m_options).toStdString();
}

int NodeStore::depth(qsizetype item) const
{
    int depth = 1;
    for (qsizetype up = parent(item); up != NoItem; up = parent(up))
        ++depth;
    return depth;
}

QString NodeStore::fullPath(qsizetype item) const
{
    QStringList texts;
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
    if (row < 0 || row >= childCount(item))
        return NoItem;
    indexChildren();
    const size_t slot = item == NoItem ? size_t(count()) : size_t(item);
    return m_children[size_t(m_childStart[slot] + row)];
}

void NodeStore::indexChildren() const
{
    if (m_childrenIndexed)
        return;
    // Counting sort by parent: each parent's children end up together, in the order of adding.
    const size_t items = m_items.size(); // slot `items` stands for the top level
    m_childStart.assign(items + 2, 0);
    for (size_t slot = 0; slot <= items; ++slot)
        m_childStart[slot + 1] = m_childStart[slot] + qint32(childCount(slot == items ? NoItem : qsizetype(slot)));
    m_children.assign(m_items.size(), 0);
    for (size_t item = 0; item < m_items.size(); ++item) {
        const Item &entry = m_items[item];
        const size_t slot = entry.parent == NoItem ? m_items.size() : size_t(entry.parent);
        m_children[size_t(m_childStart[slot] + entry.row)] = qint32(item);
    }
    m_childrenIndexed = true;
}

qsizetype NodeStore::itemOfLine(qsizetype line) const
{
    const auto found = std::lower_bound(m_items.begin(), m_items.end(), line, [](const Item &item, qsizetype wanted) {
        return qsizetype(item.line) < wanted;
    });
    if (found == m_items.end() || qsizetype(found->line) != line)
        return NoItem;
    return found - m_items.begin();
}

qsizetype NodeStore::itemOfKey(const QString &key) const
{
    // Keys are "K" and the line index in plain decimal digits, with no leading zero.
    if (key.size() < 2 || key.size() > 19 || key.front() != u'K' || (key.at(1) == u'0' && key.size() > 2))
        return NoItem;
    qsizetype line = 0;
    for (const QChar c : QStringView(key).sliced(1)) {
        if (c < u'0' || c > u'9')
            return NoItem;
        line = line * 10 + (c.unicode() - u'0');
    }
    return itemOfLine(line);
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
        m_zone = m_store.add(NodeStore::NoItem, line, recordClass);
        m_region = m_host = NodeStore::NoItem;
        break;
    case RecordClass::Region:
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
    m_store.m_lines = std::move(lines);
    m_zone = m_region = m_host = NodeStore::NoItem;
    return std::exchange(m_store, NodeStore());
}
