#pragma once

#include "nodelist/lines/Address.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/tree/NodeStore.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <vector>

// The address that an item's full path stands for: the item texts from the top-level item down to
// the item itself, joined with "," ("Zone 2 - Europe,Host 250,13 - Station (Hub)"). This is the
// program's rule for an address; AddressResolver answers it without joining the texts.
//
// Each text tells a kind and two numbers. Its kind is "Zone", "Region" or "Host" when it begins
// with that word, blanks before it aside and whatever its case (so a node numbered "Host5" reads
// as a host); a node's text begins with its number, so a station name such as "Ghost BBS" never
// counts. Its numbers are those that the text before its first blank and the text after it begin
// with, read as LeadingNumber reads them and rounded to 32 bits, 0 when they do not fit; a text
// without a blank gives all of it for both. "Zone 2 - Europe" has 2 after its blank, "13 -
// Station (Hub)" 13 before it.
//
// A zone reads Z:Z/0, a region or host Z:N/0, a node directly under its zone Z:Z/n and any other
// node Z:N/n, where Z is the number after the zone's blank, N the number after the blank of the
// nearest region or host above the item, and n the number before the node's blank. A path whose
// first text is no zone's reads as if it stood under a "Zone 0" (records before the first zone
// stand at the top of the tree, and the address search counts them in zone 0).
QString addressOfPath(const QString &fullPath);

// The addresses of the items of a store, by the rule of addressOfPath over the items' texts with
// the store's station options: what the Address label shows, Copy Address copies, and the routing
// of a decoded entry names.
//
// What each item on the path tells of the address is worked out once: the path above the last
// item asked for is remembered, so that asking in list order, as vmr does, reads every zone,
// region and host text once for all the items below it. A node whose number field is a plain
// number (one to nine digits, with blanks around them at most), as nearly every node's is, is
// answered from that number at once, without its text.
class AddressResolver
{
public:
    explicit AddressResolver(const NodeStore &store);

    // The address of `item`, which must be an item of the store. A point's is the address of its
    // boss, the item above it, with the point's number (of its record) after a ".".
    NodeAddress addressOf(qsizetype item);
    // The items at `address`, in list order: a list may give one address to several. One walk
    // over every item of the store.
    std::vector<qsizetype> itemsAt(const NodeAddress &address);
    // The same, with the item's number field (field 2 of its record) already at hand.
    NodeAddress addressOf(qsizetype item, QByteArrayView numberField);

    // The number of a node whose number field is a plain number; nothing for any other item. Such
    // a node's address is plainNodeNet of its parent with this number as its node.
    std::optional<qint32> plainNodeNumber(qsizetype item, QByteArrayView numberField) const;
    // The zone and net (node 0) of a node with a plain number under `parent`, or at top level when
    // parent is NoItem.
    NodeAddress plainNodeNet(qsizetype parent);

    // What an item's text tells of the address (see addressOfPath).
    struct Part
    {
        bool zone = false;
        bool region = false;
        bool host = false;
        qint32 after = 0;  // the number after the text's first blank
        qint32 before = 0; // the number before it
    };

private:
    void followPathAbove(qsizetype parent);
    Part partOfItem(qsizetype item);

    const NodeStore &m_store;
    // The path of the last item asked for, top first: the items from the top-level item down to
    // its parent, then the item itself when its text was read (NoItem when it was not), and what
    // their texts tell.
    std::vector<qsizetype> m_pathItems;
    std::vector<Part> m_path;
    qsizetype m_pathParent = NodeStore::NoItem;
    NodeAddress m_plainNodeNet;       // plainNodeNet(m_pathParent)
    std::vector<qsizetype> m_upwards; // room to find a new path in
    std::string m_text;               // room to write an item's text in
};

// Inline, as vmr asks it of every node of a list.
inline std::optional<qint32> AddressResolver::plainNodeNumber(qsizetype item, QByteArrayView numberField) const
{
    // A node's text begins with its number: digits alone name no kind, and the number before the
    // text's first blank is theirs.
    if (m_store.recordClass(item) != RecordClass::Node)
        return std::nullopt;
    if (m_store.isPoint(item))
        return std::nullopt;
    return plainNumber(numberField);
}
