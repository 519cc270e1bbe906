#pragma once

#include "nodelist/compare/ListComparison.h"
#include "nodelist/compare/ListRecords.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class NodeStore;

// One side of a comparison: a list's lines and the name it goes by.
struct ComparedList
{
    std::shared_ptr<const LineTable> lines;
    QString name;
};

// The part of the lists a view of changes is limited to: a zone, or a net of a zone (a region, a
// host, or the nodes right under a zone). Nothing limits an empty scope.
struct ChangeScope
{
    std::optional<ListAddress::Part> zone;
    std::optional<ListAddress::Part> net;

    // The zone of a zone item, the net of a region or host item, and the net a node stands in.
    static ChangeScope ofItem(const NodeStore &tree, qsizetype item);

    bool holds(const ListAddress &address) const;
    // The scope as the user names it: "2:5020" for a net, "zone 2" for a zone; empty for none.
    QString text() const;

    bool operator==(const ChangeScope &) const = default;
};

// Two lists and what changed from the old one to the new one, in address order. The lists' lines
// are shared, so the changes stay readable after the lists are gone from the window.
struct ComparedLists
{
    ComparedList oldList;
    ComparedList newList;
    std::vector<ListChange> changes;

    // Compares `oldList` with `newList`. Throws std::bad_alloc when memory runs out.
    static ComparedLists compare(ComparedList oldList, ComparedList newList);
    // The same with the records of both lists keyed already, each in the pass that split it.
    static ComparedLists compare(ComparedList oldList, ListRecords oldRecords, ComparedList newList,
                                 ListRecords newRecords);

    // The record a change stands for: the new one, or the old one of a removed record.
    QByteArrayView recordOf(const ListChange &change) const;
    const LineTable &linesOf(const ListChange &change) const;
    // The address of `change` as its list writes it, decoded as that list is (a text part may hold
    // any byte the list does).
    QString addressText(const ListChange &change) const;

    // What a changed record changed, from what to what, field by field in the order of a record,
    // separated by "; ": "became Hold" (or "no longer Hold") for the keyword, "phone 1-713-799-1518
    // → 1-574-825-9480" for a field of one value (as the window shows it, underscores as blanks;
    // "(empty)" for none), "flags +CM −V32b" for the flags that came and went, "blanks" when only
    // blanks differ. Empty for an added or removed record.
    QString whatChanged(const ListChange &change) const;
    // A change told in full for the reader: what and where, then the old record, the new record or
    // both, as plain text. An added or removed record says which list does not hold it.
    QString describe(const ListChange &change) const;

    // "12 added, 3 removed, 40 changed": the changes `scope` holds, all of them for no scope.
    QString countsText(const ChangeScope &scope = {}) const;
};

// The address compareLists gives the record of a tree item: a zone at Z:Z/0, a region or a host at
// Z:N/0 and a node at Z:NET/N, zone 0 and net 0 standing for what comes before the first zone; a
// point at its boss's address with ".P", and an item the program made (a pointlist's zone, net or
// boss) at the address the Address label shows. Nothing for no item and for a list's own item.
std::optional<ListAddress> addressOfItem(const NodeStore &tree, qsizetype item);

// "Added", "Removed", "Changed".
QString changeKindName(ListChange::Kind kind);
