/*
 * Compares two lists by running compareLists over their line tables and keeps both lists with the
 * changes found. It then turns each ListChange into text for the window: an address, a
 * field-by-field account of a changed record, a full description, and counts within a ChangeScope.
 * A removed change is read from the old list's lines and every other kind from the new list's, so
 * recordOf, addressText and describe all pick their table by the change's kind. addressOfItem and
 * ChangeScope::ofItem turn a tree item into the zone and net a view limits its changes to, and
 * holds filters changes by those parts.
 */
#include "nodelist/compare/ComparedLists.h"

#include "common/modCommonFunctions.h"

#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeStore.h"

#include <utility>

ComparedLists ComparedLists::compare(ComparedList oldList, ComparedList newList)
{
    // The changes name records by line number in these tables, so they are read only together with
    // the tables the result keeps.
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
    // A removed record has newLine 0 and only an old line; an added or changed one is read from
    // the new list.
    return change.kind == ListChange::Kind::Removed ? *oldList.lines : *newList.lines;
}

QByteArrayView ComparedLists::recordOf(const ListChange &change) const
{
    return linesOf(change).bytes(change.kind == ListChange::Kind::Removed ? change.oldLine : change.newLine);
}

namespace {

// A field as the window's labels show it: underscores as blanks, no blanks at either end.
QString shownField(const LineTable &lines, QByteArrayView field)
{
    const QString shown = shownText(modCommonFunctions::trimBlanks(DisplayText(lines.decode(field), true)));
    // A blank field shows as "(empty)", so "phone (empty) → 1-713" still reads as a change.
    return shown.isEmpty() ? QStringLiteral("(empty)") : shown;
}

// The fields a changed record may change one for another, by their number in a record.
constexpr std::pair<ChangedField, int> ValueFields[] = {
    {ChangedField::Number, 2}, {ChangedField::Station, 3}, {ChangedField::Location, 4},
    {ChangedField::Sysop, 5},  {ChangedField::Phone, 6},   {ChangedField::Speed, 7},
};

} // namespace

QString ComparedLists::whatChanged(const ListChange &change) const
{
    if (change.kind != ListChange::Kind::Changed)
        return {};
    const LineTable &before = *oldList.lines;
    const LineTable &after = *newList.lines;
    const RecordFields oldFields(before.bytes(change.oldLine));
    const RecordFields newFields(after.bytes(change.newLine));
    QStringList parts;
    // A blank new keyword means the record became a plain node, told from the old keyword: old
    // "Hold", new "" gives "no longer Hold"; otherwise "became" and the new keyword.
    if (change.fields & ChangedField::Keyword) {
        const QString keyword = modCommonFunctions::trimBlanks(after.decode(newFields.field(1)));
        parts.append(keyword.isEmpty() ? QStringLiteral("no longer ") + shownField(before, oldFields.field(1))
                                       : QStringLiteral("became ") + shownField(after, newFields.field(1)));
    }
    // Each flag in ValueFields names a single field, so changedFieldNames gives exactly one name;
    // the number picks the field, Phone being field 6.
    for (const auto &[field, number] : ValueFields) {
        if (change.fields & field) {
            parts.append(QString::fromLatin1(changedFieldNames(field).constFirst()) + u' '
                         + shownField(before, oldFields.field(number)) + QStringLiteral(" \u2192 ")
                         + shownField(after, newFields.field(number)));
        }
    }
    if (change.fields & ChangedField::Flags) {
        // Each side's flags are decoded with its own list, as the two lists may read bytes in
        // different encodings.
        const FlagChanges flags = flagChanges(before.bytes(change.oldLine), after.bytes(change.newLine));
        QString text = QStringLiteral("flags");
        for (QByteArrayView flag : flags.added)
            text += QStringLiteral(" +") + after.decode(flag);
        for (QByteArrayView flag : flags.removed)
            text += QStringLiteral(" \u2212") + before.decode(flag);
        parts.append(text);
    }
    // changedFields sets Blanks only when no other field differs, so "blanks" is never joined with
    // another part.
    if (change.fields & ChangedField::Blanks)
        parts.append(QStringLiteral("blanks"));
    return parts.join(QStringLiteral("; "));
}

QString ComparedLists::addressText(const ListChange &change) const
{
    return linesOf(change).decode(change.address.text());
}

QString ComparedLists::describe(const ListChange &change) const
{
    const QString address = addressText(change);
    // Records are shown without their trailing blanks, as they were compared.
    const auto record = [](const ComparedList &list, qsizetype line) {
        return list.lines->decode(comparedRecord(list.lines->bytes(line)));
    };
    // Changed breaks out so that every path ends in a return after the switch.
    switch (change.kind) {
    case ListChange::Kind::Added:
        return QStringLiteral("Added %1 in %2: the entry is not in %3.\n%4")
            .arg(address, newList.name, oldList.name, record(newList, change.newLine));
    case ListChange::Kind::Removed:
        return QStringLiteral("Removed %1 from %2: the entry is not in %3.\n%4")
            .arg(address, oldList.name, newList.name, record(oldList, change.oldLine));
    case ListChange::Kind::Changed:
        break;
    }
    return QStringLiteral("Changed %1: %2\nIn %3:\n%4\nIn %5:\n%6")
        .arg(address, whatChanged(change), oldList.name, record(oldList, change.oldLine), newList.name,
             record(newList, change.newLine));
}

QString ComparedLists::countsText(const ChangeScope &scope) const
{
    // Indexed by the Kind's value, one count for each of its three kinds.
    qsizetype counts[3] = {};
    for (const ListChange &change : changes) {
        // The default scope has neither part set and holds every change.
        if (scope.holds(change.address))
            ++counts[int(change.kind)];
    }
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
    // The resolver gives the shown address; hasPoint follows whether the item is a point.
    ListAddress address = ListAddress::of(AddressResolver(tree).addressOf(item));
    address.hasPoint = tree.isPoint(item);
    return address;
}

} // namespace

std::optional<ListAddress> addressOfItem(const NodeStore &tree, qsizetype item)
{
    // Out of range, or the list's own item: no address.
    if (item < 0 || item >= tree.count() || tree.isListItem(item))
        return std::nullopt;
    if (tree.isPoint(item) || !tree.isRecord(item))
        return addressOfMadeOrPoint(tree, item);
    // A record's number part is its field 2, read as a signed number or a text.
    const auto partOf = [&tree](qsizetype at) {
        return ListAddress::Part::ofField(RecordFields(tree.record(at)).field(2));
    };
    // The zone is the item at the top of the item's list.
    qsizetype zone = item;
    // Climbs to the topmost item under the list item; a top that is not a Zone record leaves the
    // zone a default Part.
    while (tree.parent(zone) != NodeStore::NoItem && !tree.isListItem(tree.parent(zone)))
        zone = tree.parent(zone);
    ListAddress address;
    address.zone = tree.recordClass(zone) == RecordClass::Zone ? partOf(zone) : ListAddress::Part{};
    switch (tree.recordClass(item)) {
    case RecordClass::Zone:
        // A zone stands at Z:Z/0, so its net is its own number.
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
    // A zone item limits only the zone: zone 2 gives {2, none}, which holds 2:5020/1 and 2:463/5
    // alike.
    if (tree.recordClass(item) == RecordClass::Zone)
        return {address->zone, {}};
    return {address->zone, address->net};
}

bool ChangeScope::holds(const ListAddress &address) const
{
    // An unset part matches any address.
    return (!zone || *zone == address.zone) && (!net || *net == address.net);
}

QString ChangeScope::text() const
{
    if (!zone)
        return {};
    const QString zoneText = QString::fromUtf8(zone->written());
    // Zone 2 with net 5020 gives "2:5020"; zone 2 alone gives "zone 2".
    return net ? zoneText + u':' + QString::fromUtf8(net->written()) : QStringLiteral("zone ") + zoneText;
}

QString changeKindName(ListChange::Kind kind)
{
    switch (kind) {
    case ListChange::Kind::Added:
        return QStringLiteral("Added");
    case ListChange::Kind::Removed:
        return QStringLiteral("Removed");
    case ListChange::Kind::Changed:
        // Same pattern as describe: the switch covers each kind, the return after it ends Changed.
        break;
    }
    return QStringLiteral("Changed");
}
