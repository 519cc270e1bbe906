/*
 * Presents a NodeTree to Qt views as a one-column item model. Rows come from the tree's children,
 * and every index carries its item position, multiplied by an odd constant, as its internal id,
 * which itemOf turns back into the position. Display texts are cached by item in m_shownTexts.
 * setTree swaps the tree inside a model reset and empties that cache.
 */
#include "NodeTreeModel.h"

#include <limits>

namespace {

// Internal ids are item positions scrambled by an odd multiplier. Plain consecutive ids make the
// hashes of model indexes cluster, which slows every view operation that hashes many indexes
// (collapsing a whole expanded zone above all).
constexpr quint64 Scramble = 0x9E3779B97F4A7C15ULL;

// Starting from the number itself already gives three correct low bits for any odd number, so five
// doublings (3, 6, 12, 24, 48, 96) cover all 64 bits.
constexpr quint64 inverseOf(quint64 odd)
{
    quint64 inverse = odd; // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - odd * inverse;
    return inverse;
}
constexpr quint64 Unscramble = inverseOf(Scramble);
// The product wraps to 1 modulo 2^64, so itemOf(idOf(x)) gives back x for every item.
static_assert(Scramble * Unscramble == 1);

quintptr idOf(qsizetype item)
{
    return quintptr(quint64(item) * Scramble);
}
qsizetype itemOf(quintptr id)
{
    return qsizetype(quint64(id) * Unscramble);
}

// Tree counts are qsizetype but Qt row counts are int, so a larger count is capped at the int
// maximum instead of wrapping.
int clampToInt(qsizetype count)
{
    return count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(count);
}

} // namespace

NodeTreeModel::NodeTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void NodeTreeModel::setTree(const NodeTree *tree)
{
    // The reset makes views drop every index of the old tree; the cache must go too, because it is
    // keyed by item position and a position names a different item in the new tree.
    beginResetModel();
    m_tree = tree;
    m_shownTexts.clear();
    endResetModel();
}

QModelIndex NodeTreeModel::indexOfItem(qsizetype item) const
{
    // An item outside 0 to count - 1 gives the invalid index, which views read as the root;
    // parent() relies on this.
    if (!m_tree || item < 0 || item >= m_tree->count())
        return {};
    return createIndex(int(m_tree->row(item)), 0, idOf(item));
}

qsizetype NodeTreeModel::itemOfIndex(const QModelIndex &index) const
{
    // Indexes of another model, or any index when no tree is set, map to NoItem, so callers stop
    // before touching m_tree.
    if (!index.isValid() || index.model() != this || !m_tree)
        return NodeTree::NoItem;
    return itemOf(index.internalId());
}

QModelIndex NodeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!m_tree || column != 0)
        return {};
    const qsizetype parentItem = parent.isValid() ? itemOfIndex(parent) : NodeTree::NoItem;
    // NoItem as the parent asks for a top-level child; a row the parent does not have gives NoItem
    // and so the invalid index.
    const qsizetype item = m_tree->child(parentItem, row);
    return item == NodeTree::NoItem ? QModelIndex() : createIndex(row, 0, idOf(item));
}

QModelIndex NodeTreeModel::parent(const QModelIndex &child) const
{
    const qsizetype item = itemOfIndex(child);
    if (item == NodeTree::NoItem)
        return {};
    return indexOfItem(m_tree->parent(item));
}

int NodeTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (!m_tree || parent.column() > 0)
        return 0;
    return clampToInt(m_tree->childCount(parent.isValid() ? itemOfIndex(parent) : NodeTree::NoItem));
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
    if (item == NodeTree::NoItem)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cachedShownText(item);
    case KeyRole:
        return m_tree->key(item);
    default:
        return {};
    }
}

QString NodeTreeModel::cachedShownText(qsizetype item) const
{
    // QCache owns what it holds and may delete an entry at any later insert, so a copy of the text
    // is returned, never the cached pointer.
    if (const QString *cached = m_shownTexts.object(item))
        return *cached;
    const QString text = shownText(m_tree->text(item));
    m_shownTexts.insert(item, new QString(text));
    return text;
}

Qt::ItemFlags NodeTreeModel::flags(const QModelIndex &index) const
{
    const qsizetype item = itemOfIndex(index);
    if (item == NodeTree::NoItem)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Marking leaves lets views skip asking them for children.
    if (m_tree->childCount(item) == 0)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
