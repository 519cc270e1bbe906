/*
 * Turns a list's keyed records into the rows the store keeps, with records and text address parts
 * in UTF-8. placedRecordsOf builds each address's key into one shared string, numbers the records
 * that share an address and sorts them by key bytes, then by that number. recordsOf copies them in
 * that order into a VersionRows, each beginning on the list's date and standing in the newest
 * list.
 */
#include "history/StoredRecords.h"

#include "common/TextCodec.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/AddressKey.h"

#include <algorithm>
#include <string>
#include <utility>

QByteArrayView storedRecord(const LineTable &lines, qsizetype line, QByteArray &decoded)
{
    // When the list reads these bytes as UTF-8 they are answered as they are; else they are
    // decoded into `decoded`, which the next call overwrites.
    const QByteArrayView record = comparedRecord(lines.bytes(line));
    if (lines.encodingFor(record) == TextCodec::Encoding::Utf8)
        return record;
    decoded = lines.decode(record).toUtf8();
    return decoded;
}

ListAddress storedAddress(const LineTable &lines, ListAddress address)
{
    // A part that is a number, or is text of only ASCII, stays as it is.
    for (ListAddress::Part *part : {&address.zone, &address.net, &address.node, &address.point}) {
        if (part->isText && !TextCodec::isAscii(part->text))
            part->text = lines.decode(part->text).toUtf8();
    }
    return address;
}

std::vector<PlacedRecord> placedRecordsOf(const LineTable &lines, const ListRecords &keyed, std::string &keys)
{
    std::vector<PlacedRecord> placed;
    placed.reserve(size_t(keyed.count()));
    keys.reserve(size_t(keyed.count()) * 16);
    // Keys are found by offset, not by pointer, because `keys` grows and may move its bytes as
    // later keys are appended.
    const auto keyOf = [&keys](const PlacedRecord &record) {
        return QByteArrayView(keys.data() + record.keyStart, record.keySize);
    };
    for (const ListRecords::Net &net : keyed.nets()) {
        for (const ListRecords::Record &record : net.records) {
            const qsizetype start = qsizetype(keys.size());
            AddressKey::append(keys, storedAddress(lines, keyed.addressOf(net.zoneNet, record)));
            PlacedRecord next{start, qsizetype(keys.size()) - start, 0, qsizetype(record.line)};
            // Only records that follow one another in the nets' order count up: three records at
            // one address in a row get occurrences 0, 1 and 2.
            if (!placed.empty() && keyOf(placed.back()) == keyOf(next))
                next.occurrence = placed.back().occurrence + 1;
            placed.push_back(next);
        }
    }
    // Texts for numbers, read as their list reads them, may order otherwise in UTF-8.
    const auto before = [&keyOf](const PlacedRecord &a, const PlacedRecord &b) {
        // Keys compare byte by byte; at one key the occurrence decides, keeping list order there.
        const int order = QtPrivate::compareMemory(keyOf(a), keyOf(b));
        return order != 0 ? order < 0 : a.occurrence < b.occurrence;
    };
    // The sort runs only when the list's own order differs from the key-byte order.
    if (!std::is_sorted(placed.begin(), placed.end(), before))
        std::sort(placed.begin(), placed.end(), before);
    return placed;
}

VersionRows recordsOf(const LineTable &lines, const ListRecords &keyed, qint64 date)
{
    std::string keys;
    const std::vector<PlacedRecord> placed = placedRecordsOf(lines, keyed, keys);
    VersionRows records;
    // Room for every record, with the list's bytes plus 20 for each record's key.
    records.reserve(keyed.count(), lines.byteCount() + keyed.count() * 20);
    QByteArray decoded;
    for (const PlacedRecord &record : placed) {
        // storedRecord may reuse `decoded` on the next call, but add has already copied the bytes.
        records.add(QByteArrayView(keys.data() + record.keyStart, record.keySize), record.occurrence,
                    storedRecord(lines, record.line, decoded), date, std::nullopt);
    }
    return records;
}
