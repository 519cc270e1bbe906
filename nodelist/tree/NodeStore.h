#pragma once

#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// The items of the nodelist tree, on flat arrays indexed by position in the order of adding: the
// store the window's tree view (Nodetree) shows through NodeTreeModel.
//
// Each item stands for one record of the line table: its key is "K" followed by the record's line
// index, and its text is built from the record with the station options of the load. Items are
// added in line order, each as the last child of an earlier item or at top level, so keys are
// unique and the item of a line is found by a binary search. Selection and expanded state are the
// view's business, not the tree's.
//
// A store may hold several lists opened together (see OpenListsBuilder): each has a line table of
// its own, and the records of list n + 1 (n = 1, 2, ...) are keyed "K<n + 1>:<line>". The program
// also makes items that stand for no record: the item of each list, and the zones, nets and bosses
// of a pointlist that no nodelist gives; each has a text and a key of its own.
class NodeStore
{
public:
    static constexpr qsizetype NoItem = -1;

    // An empty tree over an empty line table.
    NodeStore();
    NodeStore(std::shared_ptr<const LineTable> lines, StationOptions options);

    // Appends an item for the record on `line`, of the class its keyword gives, as the last child
    // of `parent`, or at top level when parent is NoItem. Returns its position, or NoItem when the
    // parent does not exist or the line does not come after the line of the last item added.
    qsizetype add(qsizetype parent, qsizetype line, RecordClass recordClass);

    // Appends every item of `tree`, a store of one list's records (as NodeStoreBuilder makes it),
    // as the records of list `list`, which has no items yet: its top-level items as the last
    // children of `parent`, or at top level for NoItem. Item k of the tree becomes the item at the
    // position returned plus k. NoItem when the list already has items, the parent does not exist
    // or the tree holds more than one list's records.
    qsizetype appendTree(qsizetype parent, qsizetype list, const NodeStore &tree);
    // Adds the lines of one more list; its items are added with addToList(). Returns its number.
    qsizetype addList(std::shared_ptr<const LineTable> lines);
    // add() for the record on `line` of list `list`: lines come in order within each list.
    qsizetype addToList(qsizetype parent, qsizetype list, qsizetype line, RecordClass recordClass);
    // Appends an item that stands for no record of list `list` (on `line` when it stands for a
    // line that is no record, such as a pointlist's Boss line; else 0), shown as `text`, found by
    // `key`. NoItem when the parent does not exist or the key is taken.
    qsizetype addMade(qsizetype parent, qsizetype list, qsizetype line, RecordClass recordClass, const QString &text,
                      const QString &key);
    // A point's record to add: on `line` of its list, under its boss `parent`.
    struct PointItem
    {
        qint32 parent;
        quint32 line;
    };
    // Appends the points of list `list`, in line order, each as the last child of its boss, an
    // item already in the store. Returns how many were added: adding stops at a point out of line
    // order or under an item that does not exist.
    qsizetype addPoints(qsizetype list, const std::vector<PointItem> &points);
    // Appends the item of list `list` at top level, which holds that list's items in a store of
    // several lists: made, shown as `text` and keyed "L<list + 1>".
    qsizetype addListItem(qsizetype list, const QString &text);
    // Names list `list` as its item shows it (`name`) and as its header names its network
    // (`network`, empty when it names none): what Find Results and the details show of an item's
    // list, and what the domain of an address is matched with.
    void nameList(qsizetype list, const QString &name, const QString &network);

    // The key of the record on `line` of list `list`: "K<line>" in the first list, and
    // "K<list + 1>:<line>" in the others. A boss made for a pointlist's Boss line takes its line's
    // key too.
    static QString recordKey(qsizetype list, qsizetype line);
    // The key of a zone or net item made for list `list` at `place` ("2", "2:5020"):
    // "L<list + 1>:<place>".
    static QString placeKey(qsizetype list, const QString &place);

    // Makes room for `items` items at once.
    void reserve(qsizetype items);

    qsizetype count() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    qsizetype line(qsizetype item) const { return m_items[size_t(item)].line; }
    RecordClass recordClass(qsizetype item) const { return m_classes[size_t(item)]; }
    QString key(qsizetype item) const;
    QString text(qsizetype item) const;
    // The item's text in UTF-8, appended to `utf8`.
    void appendText(qsizetype item, std::string &utf8) const;

    // The parent's position, NoItem for a top-level item.
    qsizetype parent(qsizetype item) const { return m_items[size_t(item)].parent; }
    // The item's row among its parent's children (or among the top-level items).
    qsizetype row(qsizetype item) const { return m_items[size_t(item)].row; }
    // 1 for a top-level item.
    int depth(qsizetype item) const;
    // The texts from the top-level item down to the item, joined with ",".
    QString fullPath(qsizetype item) const;

    // Whether positions are in tree order (each item after its parent and its parent's earlier
    // children, with theirs): so are the items of one list's records. Items made for lists and
    // bosses, and points added under the nodes of another list, may come later than their place.
    bool isInTreeOrder() const { return m_made.empty() && m_points.empty() && m_lists.size() == 1; }
    // The items in tree order: each item before its children, children in row order.
    // Made once after adding, as the children's index is, and kept until the next item is added:
    // a search presses through it again and again.
    const std::vector<qsizetype> &itemsInTreeOrder() const;
    // The place of `item` in itemsInTreeOrder().
    qsizetype treeOrderPosition(qsizetype item) const;

    // Children of `item`, or the top-level items for NoItem.
    qsizetype childCount(qsizetype item) const;
    qsizetype child(qsizetype item, qsizetype row) const;

    // The item whose key is "K" followed by `line`, or NoItem.
    qsizetype itemOfLine(qsizetype line) const;
    // The item of `line` of list `list`, or NoItem.
    qsizetype itemOfLine(qsizetype list, qsizetype line) const;
    // The item with exactly this key, or NoItem.
    qsizetype itemOfKey(const QString &key) const;

    // The lines of the first list.
    const LineTable &lines() const { return *m_lists.front(); }
    // The line table, for what must keep it after the tree is gone.
    std::shared_ptr<const LineTable> sharedLines() const { return m_lists.front(); }

    // 1 for a store of one list.
    qsizetype listCount() const { return qsizetype(m_lists.size()); }
    const LineTable &listLines(qsizetype list) const { return *m_lists[size_t(list)]; }
    std::shared_ptr<const LineTable> sharedListLines(qsizetype list) const { return m_lists[size_t(list)]; }
    // The list the item belongs to: 0 for every item of a store of one list.
    qsizetype listOf(qsizetype item) const { return m_itemLists.empty() ? 0 : m_itemLists[size_t(item)]; }
    // The lines of the item's list.
    const LineTable &linesOf(qsizetype item) const { return listLines(listOf(item)); }
    // Whether the item stands for a record of its list, and not for one the program made.
    bool isRecord(qsizetype item) const { return m_made.empty() || !m_made.contains(qint32(item)); }
    // Whether the item stands for a point of a pointlist (addPoints).
    bool isPoint(qsizetype item) const { return size_t(item) < m_points.size() && m_points[size_t(item)]; }
    // The names nameList gave the list; empty when it gave none.
    QString listName(qsizetype list) const
    {
        return size_t(list) < m_listNames.size() ? m_listNames[size_t(list)] : QString();
    }
    QString listNetwork(qsizetype list) const
    {
        return size_t(list) < m_listNetworks.size() ? m_listNetworks[size_t(list)] : QString();
    }
    // The network list `list` belongs to as the user reads it: the one its header names, else the
    // list's name.
    QString networkName(qsizetype list) const
    {
        const QString network = listNetwork(list);
        return network.isEmpty() ? listName(list) : network;
    }
    // Whether the item's key is "K" and its line alone: a record of the first list.
    bool isKeyedByLine(qsizetype item) const { return isRecord(item) && listOf(item) == 0; }
    // Whether the item is a list's own item (addListItem), which stands for no address.
    bool isListItem(qsizetype item) const { return !m_made.empty() && m_made.value(qint32(item)).isList; }
    // The bytes of the item's record; empty for an item that stands for no record.
    QByteArrayView record(qsizetype item) const;
    const StationOptions &options() const { return m_options; }

private:
    friend class NodeStoreBuilder;

    // 17 bytes an item with its class: a list of a million records needs 17 MB here. The text is
    // read from the record when asked for.
    struct Item
    {
        quint32 line;
        qint32 parent;
        qint32 row;
        qint32 childCount;
    };

    struct MadeItem
    {
        QString text;
        QString key;
        bool isList = false;
    };

    void indexChildren() const;
    void indexLines() const;
    qsizetype append(qsizetype parent, qsizetype list, qsizetype line, RecordClass recordClass);
    // Notes that the last `added` items are of list `list`, and that what is indexed from the
    // items is to be made again when next asked for.
    void itemsAppended(qsizetype list, size_t added);

    std::vector<std::shared_ptr<const LineTable>> m_lists; // the first list's at 0, always there
    StationOptions m_options;
    std::vector<Item> m_items;
    std::vector<RecordClass> m_classes; // apart, so that an Item stays 16 bytes
    std::vector<quint16> m_itemLists;   // each item's list, once a second list is added
    std::vector<quint32> m_lastLines;   // of each list, the line of its last item added on a line
    std::vector<QString> m_listNames;
    std::vector<QString> m_listNetworks;
    qint32 m_topLevelCount = 0;
    std::vector<bool> m_points; // of each item, as far as room was made for them, whether it is a point
    QHash<qint32, MadeItem> m_made;
    QHash<QString, qint32> m_madeKeys;

    // Of each list, its items on lines in line order, built when first asked for: the items of a
    // store of one list, added in line order, need none.
    mutable std::vector<std::vector<qint32>> m_lineItems;
    mutable bool m_linesIndexed = true;

    // Children of every item in one array, built when first asked for after adding.
    mutable std::vector<qint32> m_childStart; // per item, then the top level, then the end
    mutable std::vector<qint32> m_children;
    mutable bool m_childrenIndexed = true;
    // The items in tree order and each item's place in it, made when first asked for after adding.
    mutable std::vector<qsizetype> m_treeOrder;
    mutable std::vector<qint32> m_treeOrderPositions;
    mutable bool m_treeOrdered = false;
};

// Adds the records of a nodelist to a tree, in line order: a region under the current zone, a
// host under the current region (else the zone), a node under the current host (else the region,
// else the zone). A record with no such parent yet (a regional or net segment begins that way)
// becomes a top-level item.
class NodeStoreBuilder
{
public:
    NodeStoreBuilder(const StationOptions &options, qsizetype expectedItems);

    void addRecord(qsizetype line, RecordClass recordClass);

    // The tree built, over the line table its lines index.
    NodeStore finish(std::shared_ptr<const LineTable> lines);

private:
    NodeStore m_store;
    qsizetype m_zone = NodeStore::NoItem;
    qsizetype m_region = NodeStore::NoItem;
    qsizetype m_host = NodeStore::NoItem;
};
