#include "nodelist/compare/ComparedLists.h"

#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeStore.h"

ComparedLists ComparedLists::compare(ComparedList oldList, ComparedList newList)
{
    std::vector<ListChange> changes = compareLists(*oldList.lines, *newList.lines);
    return {std::move(oldList), std::move(newList), std::move(changes)};
}

ComparedLists ComparedLists::compare(ComparedList oldList, ListRecords oldRecords, ComparedList newList,
                                     ListRecords newRecords)
{
    std::vector<ListChange> changes = compareLists(*oldList.lines, std::move(oldRecords), *newList.lines,
                                                   std::move(newRecords));
    return {std::move(oldList), std::move(newList), std::move(changes)};
}

const LineTable &ComparedLists::linesOf(const ListChange &change) const
{
    return change.kind == ListChange::Kind::Removed ? *oldList.lines : *newList.lines;
}

QByteArrayView ComparedLists::recordOf(const ListChange &change) const
{
    return linesOf(change).bytes(change.kind == ListChange::Kind::Removed ? change.oldLine : change.newLine);
}

QString ComparedLists::whatChanged(const ListChange &change) const
{
    if (change.kind != ListChange::Kind::Changed)
        return {};
    QStringList names;
    for (QByteArrayView name : changedFieldNames(change.fields))
        names.append(QString::fromLatin1(name));
    QString text = names.join(QStringLiteral(", "));
    if (change.fields & ChangedField::Flags) {
        const FlagChanges flags = flagChanges(oldList.lines->bytes(change.oldLine),
                                              newList.lines->bytes(change.newLine));
        QStringList came;
        for (QByteArrayView flag : flags.added)
            came.append(u'+' + newList.lines->decode(flag));
        for (QByteArrayView flag : flags.removed)
            came.append(u'-' + oldList.lines->decode(flag));
        if (!came.isEmpty())
            text += QStringLiteral(" (%1)").arg(came.join(QStringLiteral(", ")));
    }
    return text;
}

QString ComparedLists::addressText(const ListChange &change) const
{
    return linesOf(change).decode(change.address.text());
}

QString ComparedLists::describe(const ListChange &change) const
{
    const QString address = addressText(change);
    const auto record = [](const ComparedList &list, qsizetype line) {
        return list.lines->decode(comparedRecord(list.lines->bytes(line)));
    };
    switch (change.kind) {
    case ListChange::Kind::Added:
        return QStringLiteral("Added %1 in %2:\n%3").arg(address, newList.name, record(newList, change.newLine));
    case ListChange::Kind::Removed:
        return QStringLiteral("Removed %1 from %2:\n%3").arg(address, oldList.name, record(oldList, change.oldLine));
    case ListChange::Kind::Changed:
        break;
    }
    return QStringLiteral("Changed %1: %2\nIn %3:\n%4\nIn %5:\n%6")
        .arg(address, whatChanged(change), oldList.name, record(oldList, change.oldLine), newList.name,
             record(newList, change.newLine));
}

QString ComparedLists::countsText() const
{
    qsizetype counts[3] = {};
    for (const ListChange &change : changes)
        ++counts[int(change.kind)];
    return QStringLiteral("%1 added, %2 removed, %3 changed")
        .arg(counts[int(ListChange::Kind::Added)])
        .arg(counts[int(ListChange::Kind::Removed)])
        .arg(counts[int(ListChange::Kind::Changed)]);
}

namespace {

// The address of a point, or of a zone, net or boss that the program made for a pointlist's
// points: numbers all, as the Address label shows them.
ListAddress addressOfMadeOrPoint(const NodeStore &tree, qsizetype item)
{
    ListAddress address = ListAddress::of(AddressResolver(tree).addressOf(item));
    address.hasPoint = tree.isPoint(item);
    return address;
}

} // namespace

std::optional<ListAddress> addressOfItem(const NodeStore &tree, qsizetype item)
{
    if (item < 0 || item >= tree.count() || tree.isListItem(item))
        return std::nullopt;
    if (tree.isPoint(item) || !tree.isRecord(item))
        return addressOfMadeOrPoint(tree, item);
    const auto partOf = [&tree](qsizetype at) {
        return ListAddress::Part::ofField(RecordFields(tree.record(at)).field(2));
    };
    // The zone is the item at the top of the item's list.
    qsizetype zone = item;
    while (tree.parent(zone) != NodeStore::NoItem && !tree.isListItem(tree.parent(zone)))
        zone = tree.parent(zone);
    ListAddress address;
    address.zone = tree.recordClass(zone) == RecordClass::Zone ? partOf(zone) : ListAddress::Part{};
    switch (tree.recordClass(item)) {
    case RecordClass::Zone:
        address.net = address.zone;
        break;
    case RecordClass::Region:
    case RecordClass::Host:
        address.net = partOf(item);
        break;
    case RecordClass::Node:
        // A node stands in the net of the item above it, a node right under its zone in the zone's own.
        if (tree.parent(item) != NodeStore::NoItem)
            address.net = partOf(tree.parent(item));
        address.node = partOf(item);
        break;
    }
    return address;
}

ChangeScope ChangeScope::ofItem(const NodeStore &tree, qsizetype item)
{
    const std::optional<ListAddress> address = addressOfItem(tree, item);
    if (!address)
        return {};
    if (tree.recordClass(item) == RecordClass::Zone)
        return {address->zone, {}};
    return {address->zone, address->net};
}

bool ChangeScope::holds(const ListAddress &address) const
{
    return (!zone || *zone == address.zone) && (!net || *net == address.net);
}

QString changeKindName(ListChange::Kind kind)
{
    switch (kind) {
    case ListChange::Kind::Added:
        return QStringLiteral("Added");
    case ListChange::Kind::Removed:
        return QStringLiteral("Removed");
    case ListChange::Kind::Changed:
        break;
    }
    return QStringLiteral("Changed");
}
