/*
 * Shows a NodeStore as a one-column Qt tree model. Each index carries its item's position,
 * scrambled, as the internal id; itemOfIndex and indexOfItem convert between the two. Rows and
 * parents are read from the store. Display texts are built on demand and kept in a bounded cache,
 * which setTree empties.
 */
#include "nodelist/tree/NodeTreeModel.h"

#include <limits>

namespace {

// Internal ids are item positions scrambled by an odd multiplier. Plain consecutive ids make the
// hashes of model indexes cluster, which slows every view operation that hashes many indexes
// (collapsing a whole expanded zone above all).
constexpr quint64 Scramble = 0x9E3779B97F4A7C15ULL;

constexpr quint64 inverseOf(quint64 odd)
{
    // An odd number times itself is 1 modulo 8, so the start is right in 3 bits; the five steps
    // bring that to 6, 12, 24, 48 and 96, which covers all 64.
    quint64 inverse = odd; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}
constexpr quint64 Unscramble = inverseOf(Scramble);
static_assert(Scramble * Unscramble == 1);

quintptr idOf(qsizetype item)
{
    return quintptr(quint64(item) * Scramble);
}
qsizetype itemOf(quintptr id)
{
    // Multiplying by the inverse undoes idOf, since Scramble * Unscramble wraps to 1 modulo 2^64.
    return qsizetype(quint64(id) * Unscramble);
}

int clampToInt(qsizetype count)
{
    // Qt counts rows in int, so any larger count is reported as the largest int.
    return count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(count);
}

} // namespace

NodeTreeModel::NodeTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void NodeTreeModel::setTree(const NodeStore *tree)
{
    beginResetModel();
    m_store = tree;
    // Cached texts are keyed by item position, which names another record in the new tree.
    m_shownTexts.clear();
    endResetModel();
}

QModelIndex NodeTreeModel::indexOfItem(qsizetype item) const
{
    if (!m_store || item < 0 || item >= m_store->count())
        return {};
    return createIndex(int(m_store->row(item)), 0, idOf(item));
}

qsizetype NodeTreeModel::itemOfIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || !m_store)
        return NodeStore::NoItem;
    return itemOf(index.internalId());
}

QModelIndex NodeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!m_store || column != 0)
        return {};
    const qsizetype parentItem = parent.isValid() ? itemOfIndex(parent) : NodeStore::NoItem;
    const qsizetype item = m_store->child(parentItem, row);
    return item == NodeStore::NoItem ? QModelIndex() : createIndex(row, 0, idOf(item));
}

QModelIndex NodeTreeModel::parent(const QModelIndex &child) const
{
    const qsizetype item = itemOfIndex(child);
    if (item == NodeStore::NoItem)
        return {};
    return indexOfItem(m_store->parent(item));
}

int NodeTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 items have children, since index() makes no other column.
    if (!m_store || parent.column() > 0)
        return 0;
    return clampToInt(m_store->childCount(parent.isValid() ? itemOfIndex(parent) : NodeStore::NoItem));
}

int NodeTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool NodeTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant NodeTreeModel::data(const QModelIndex &index, int role) const
{
    const qsizetype item = itemOfIndex(index);
    if (item == NodeStore::NoItem)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cachedShownText(item);
    case KeyRole:
        return m_store->key(item);
    default:
        return {};
    }
}

QString NodeTreeModel::cachedShownText(qsizetype item) const
{
    // QCache owns what it holds and may drop it on any later insert, so the new text is returned
    // from the local copy rather than read back.
    if (const QString *cached = m_shownTexts.object(item))
        return *cached;
    const QString text = shownText(m_store->text(item));
    m_shownTexts.insert(item, new QString(text));
    return text;
}

Qt::ItemFlags NodeTreeModel::flags(const QModelIndex &index) const
{
    const qsizetype item = itemOfIndex(index);
    if (item == NodeStore::NoItem)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Leaves are marked so that views need not ask them for children.
    if (m_store->childCount(item) == 0)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
