#pragma once

#include "NodeStore.h"
#include "NodelistRecord.h"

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
// and its ancestors. Nothing when the item does not exist or its key names no line of the table.
std::optional<NodeDetails> deriveNodeDetails(const NodeStore &tree, qsizetype item);

// The address that an item's full path stands for: the item texts from the top-level item down to
// the item itself, joined with "," ("Zone 2 - Europe,Host 250,13 - Station (Hub)"). A zone reads
// Z:Z/0, a region or host Z:N/0, a node directly under its zone Z:Z/n and any other node Z:N/n,
// where N is the number of the nearest region or host above it. A path whose first text does not
// begin with "Zone" reads as if it stood under a "Zone 0".
QString addressOfPath(const QString &fullPath);

// The details of items one after the other as UTF-8 bytes, for vmr, which writes the details of
// many items: the texts are those of deriveNodeDetails, built from the record's bytes where the
// record is ASCII, and what an item's ancestors add to the address is worked out once for all
// their descendants.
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

    // What an item's text tells of the address (see addressOfPath).
    struct AddressPart
    {
        bool zone = false;
        bool region = false;
        bool host = false;
        qint32 after = 0;  // the number after the text's first blank
        qint32 before = 0; // the number before it
    };

private:
    // Items are at most four deep.
    static constexpr qsizetype MostDepth = 8;

    // How many bytes of the file must follow a record for it to be copied in blocks, which read
    // up to 15 bytes past it.
    static constexpr qsizetype ReadableSlack = 32;

    template <RecordCopy Copy>
    char *writeTexts(qsizetype item, QByteArrayView record, char *out, char separator);
    AddressPart partOf(qsizetype item, QByteArrayView numberField);
    void rememberPathAbove(qsizetype parent);
    char *writeAddress(qsizetype item, QByteArrayView numberField, char *out);

    const NodeStore &m_store;
    // The parts of `m_pathParent` and its ancestors, top first, and those items: the path above
    // the last item.
    std::array<AddressPart, MostDepth> m_path;
    std::array<qsizetype, MostDepth> m_pathItems{};
    qsizetype m_pathDepth = 0;
    qsizetype m_pathParent = NodeStore::NoItem;
    std::array<char, 24> m_nodePrefix{'0', ':', '0', '/'}; // "zone:net/" of a plain node under it
    qsizetype m_nodePrefixSize = 4;
    std::array<qsizetype, 7> m_textEnds{}; // of the texts of the last writeAscii, from its start
    std::string m_bytes;
    std::string m_text;
};
