#pragma once

#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeStore.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <string>

// The seven texts of the Node Information frame for one tree item, as the user reads them: every
// "_" of the file shows as a blank and an ampersand shows as one ampersand.
struct NodeDetails
{
    QString address;
    QString station;
    QString sysop;
    QString location;
    QString phone;
    QString speed;
    QString flags;

    // The seven texts in the order of their labels, address first.
    std::array<QString, 7> texts() const { return {address, station, sysop, location, phone, speed, flags}; }
};

// Derives the details of `item` from its record and, for the address, from the texts of the item
// and its ancestors (see AddressResolver), the address followed by the keyword in brackets when
// the record has one. Nothing when the item does not exist or its key names no line of the table.
std::optional<NodeDetails> deriveNodeDetails(const NodeStore &tree, qsizetype item);

// The details of items one after the other as UTF-8 bytes, for vmr, which writes the details of
// many items: the texts are those of deriveNodeDetails, built from the record's bytes where the
// record is ASCII, and the addresses come from one AddressResolver, which reads what an item's
// ancestors add to the address once for all their descendants.
class NodeDetailBytes
{
public:
    explicit NodeDetailBytes(const NodeStore &tree);

    // The seven texts of `item` in label order, address first; they stay valid until the next
    // call. Nothing when the item does not exist.
    std::optional<std::array<QByteArrayView, 7>> of(qsizetype item);

    // The most bytes writeAscii writes for a record of `recordSize` bytes, with the room past
    // their end that it may write over.
    static qsizetype mostAsciiBytes(qsizetype recordSize) { return 2 * recordSize + 96; }

    // Writes the seven texts of `item`, whose record is ASCII, at `out` with `separator` between
    // them and returns their end; `out` has room for mostAsciiBytes of the record.
    char *writeAscii(qsizetype item, char *out, char separator);

private:
    // How many bytes of the file must follow a record for it to be copied in blocks, which read
    // up to 15 bytes past it.
    static constexpr qsizetype ReadableSlack = 32;

    template <RecordCopy Copy>
    char *writeTexts(qsizetype item, QByteArrayView record, char *out, char separator);
    void rememberNodePrefix(qsizetype parent);
    char *writeAddress(qsizetype item, QByteArrayView numberField, char *out);

    const NodeStore &m_store;
    AddressResolver m_addresses;
    // "zone:net/" of a node with a plain number under m_prefixParent.
    std::array<char, 24> m_nodePrefix{'0', ':', '0', '/'};
    qsizetype m_nodePrefixSize = 4;
    qsizetype m_prefixParent = NodeStore::NoItem;
    std::array<qsizetype, 7> m_textEnds{}; // of the texts of the last writeAscii, from its start
    std::string m_bytes;
};
