#include "history/StoredRecords.h"

#include "common/TextCodec.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/AddressKey.h"

#include <string>
#include <utility>

QByteArrayView storedRecord(const LineTable &lines, qsizetype line, QByteArray &decoded)
{
    const QByteArrayView record = comparedRecord(lines.bytes(line));
    if (lines.encodingFor(record) == TextCodec::Encoding::Utf8)
        return record;
    decoded = lines.decode(record).toUtf8();
    return decoded;
}

ListAddress storedAddress(const LineTable &lines, ListAddress address)
{
    for (ListAddress::Part *part : {&address.zone, &address.net, &address.node, &address.point}) {
        if (part->isText && !TextCodec::isAscii(part->text))
            part->text = lines.decode(part->text).toUtf8();
    }
    return address;
}

VersionRows recordsOf(const LineTable &lines, const ListRecords &keyed, qint64 date)
{
    VersionRows records;
    records.reserve(keyed.count(), lines.byteCount() + keyed.count() * 20);
    std::string address;
    std::string previous;
    QByteArray decoded;
    int occurrence = 0;
    for (const ListRecords::Net &net : keyed.nets()) {
        for (const ListRecords::Record &keyedRecord : net.records) {
            address.clear();
            AddressKey::append(address, storedAddress(lines, keyed.addressOf(net.zoneNet, keyedRecord)));
            occurrence = address == previous ? occurrence + 1 : 0;
            const QByteArrayView key(address.data(), qsizetype(address.size()));
            records.add(key, occurrence, storedRecord(lines, keyedRecord.line, decoded), date, std::nullopt);
            std::swap(previous, address);
        }
    }
    records.sort();
    return records;
}
