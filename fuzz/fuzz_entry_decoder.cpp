// Decodes every entry of any nodelist, and the whole input as one record, and checks each decoded
// entry against what the decoder promises: bounded results; flags split as the record reads, one
// per field, joined mail hours apart, the user flags after the first "U"; every service with a
// protocol, a port from 1 to 65535 and a host that is plain host text; times within the day and
// local times at the clock's offset; and routing addresses equal to the Address label of the zone,
// region, host and hub items the list puts above the entry, with station names shown or not.
//
// Input: one byte of options (bit 0: read the file as Windows-1252 rather than by its bytes; bits
// 1 to 7: the reader's offset from UTC in quarter hours from -14:00, up to +14:00), then the file.

#include "fuzz/FuzzInput.h"
#include "nodelist/entry/EntryDecoder.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodeStore.h"
#include "nodelist/tree/NodelistLoader.h"

#include <QTimeZone>

#include <memory>

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Drops the blanks at both ends; false when nothing is left.
bool trimmedNotEmpty(QByteArrayView &bytes)
{
    while (!bytes.isEmpty() && bytes.front() == ' ')
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return !bytes.isEmpty();
}

// A flag as the rules read it: the field (or the piece of joined mail hours), and whether it
// stands among the user flags.
struct Piece
{
    QByteArray text;
    bool user;
};

// The flags of a record by the rules read literally: split at every comma, fields 8 and on, each
// trimmed of blanks; empty fields and a lone "U" are no flags; "#02#09" is two; after a lone "U",
// or from a first field that begins with "U", every flag is a user flag.
std::vector<Piece> literalFlags(QByteArrayView record)
{
    trimmedNotEmpty(record);
    const QList<QByteArray> fields = record.toByteArray().split(',');
    std::vector<Piece> pieces;
    bool user = false;
    for (qsizetype k = 7; k < fields.size(); ++k) {
        QByteArrayView field(fields.at(k));
        if (!trimmedNotEmpty(field))
            continue;
        if (field == "U" || field == "u") {
            user = true;
            continue;
        }
        if (field.front() == '#' || field.front() == '!') {
            qsizetype start = 0;
            for (qsizetype i = 1; i <= field.size(); ++i) {
                if (i == field.size() || field[i] == '#' || field[i] == '!') {
                    pieces.push_back({field.sliced(start, i - start).toByteArray(), user});
                    start = i;
                }
            }
            continue;
        }
        if (!user && field.size() > 1 && field.front() == 'U')
            user = true;
        pieces.push_back({field.toByteArray(), user});
    }
    return pieces;
}

bool isHostText(const QString &host)
{
    if (host.isEmpty() || host.size() > 255)
        return false;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '-'
              || u == ':'))
            return false;
    }
    return true;
}

void checkEntry(const DecodedEntry &entry, QByteArrayView record, int offsetMinutes)
{
    FUZZ_CHECK(qsizetype(entry.flags.size()) <= MaxDecodedFlags);
    FUZZ_CHECK(qsizetype(entry.services.size()) <= MaxDecodedServices);
    FUZZ_CHECK(entry.omittedFlags >= 0 && entry.omittedServices >= 0);
    FUZZ_CHECK(entry.omittedFlags == 0 || qsizetype(entry.flags.size()) == MaxDecodedFlags);
    FUZZ_CHECK(entry.omittedServices == 0 || qsizetype(entry.services.size()) == MaxDecodedServices);
    FUZZ_CHECK(entry.status.keywordText.size() <= MaxDecodedText && entry.status.phone.size() <= MaxDecodedText);
    FUZZ_CHECK(entry.conflicts.size() <= size_t(7)); // one per rule

    const std::vector<Piece> pieces = literalFlags(record);
    if (entry.omittedFlags == 0)
        FUZZ_CHECK(pieces.size() == entry.flags.size());
    for (size_t i = 0; i < entry.flags.size(); ++i) {
        const DecodedFlag &flag = entry.flags[i];
        FUZZ_CHECK(i < pieces.size());
        FUZZ_CHECK(flag.user == pieces[i].user);
        if (isAscii(pieces[i].text) && pieces[i].text.size() <= MaxDecodedText)
            FUZZ_CHECK(flag.text == QString::fromLatin1(pieces[i].text));
        FUZZ_CHECK(flag.text.size() <= MaxDecodedText && flag.name.size() <= MaxDecodedText);
        FUZZ_CHECK(!flag.value || flag.value->size() <= MaxDecodedText);
        FUZZ_CHECK(flag.problem.size() <= 2 * MaxDecodedText);
        FUZZ_CHECK(flag.meaning.size() <= 8 * MaxDecodedText);
        FUZZ_CHECK(flag.known == (flag.kind != FlagKind::Unknown));
        FUZZ_CHECK(flag.known || flag.meaning.isEmpty());
        if (flag.kind == FlagKind::OnlineTimes) {
            FUZZ_CHECK(flag.name.size() == 3 && flag.name.at(0) == u'T' && !flag.value);
            for (const QChar letter : flag.name.sliced(1))
                FUZZ_CHECK((letter >= u'A' && letter <= u'X') || (letter >= u'a' && letter <= u'x'));
        }
    }

    for (const InternetService &service : entry.services) {
        FUZZ_CHECK(service.flagIndex >= 0 && service.flagIndex < qsizetype(entry.flags.size()));
        const DecodedFlag &flag = entry.flags[size_t(service.flagIndex)];
        FUZZ_CHECK(flag.kind == FlagKind::InternetService && flag.problem.isEmpty());
        FUZZ_CHECK(flag.name.toUpper() == service.flag);
        FUZZ_CHECK(!protocolName(service.protocol).isEmpty());
        FUZZ_CHECK(service.port >= 1);
        FUZZ_CHECK(!service.defaultPort || service.port == defaultPort(service.protocol));
        FUZZ_CHECK(service.host.has_value() == (service.hostSource != AddressSource::None));
        if (service.host) {
            FUZZ_CHECK(isHostText(*service.host));
            FUZZ_CHECK(!endpointText(service).isEmpty());
        }
        if (service.hostSource == AddressSource::Flag)
            FUZZ_CHECK(flag.value && flag.value->contains(*service.host));
    }
    for (const MailTunnel &tunnel : entry.mailTunnels) {
        FUZZ_CHECK(tunnel.flagIndex >= 0 && tunnel.flagIndex < qsizetype(entry.flags.size()));
        FUZZ_CHECK(entry.flags[size_t(tunnel.flagIndex)].kind == FlagKind::MailTunnel);
        FUZZ_CHECK(tunnel.address.has_value() == (tunnel.addressSource != AddressSource::None));
        FUZZ_CHECK(!tunnel.address || tunnel.address->contains(u'@'));
    }

    FUZZ_CHECK(entry.availability.localOffsetMinutes == offsetMinutes);
    for (const OnlinePeriod &period : entry.availability.periods) {
        for (const int minutes : {period.utcStart, period.utcEnd, period.localStart, period.localEnd})
            FUZZ_CHECK(minutes >= 0 && minutes < 1440);
        FUZZ_CHECK(period.utcStart % 30 == 0 && period.utcEnd % 30 == 0);
        FUZZ_CHECK((period.utcStart + offsetMinutes - period.localStart) % 1440 == 0);
        FUZZ_CHECK((period.utcEnd + offsetMinutes - period.localEnd) % 1440 == 0);
        if (period.source == PeriodSource::OnlineTimes)
            FUZZ_CHECK(!entry.availability.mailAlways || !entry.conflicts.empty());
    }
}

// The Address label of an item, without the keyword that follows it.
std::optional<QString> labelAddress(const NodeStore &tree, qsizetype item)
{
    if (item == NodeStore::NoItem)
        return std::nullopt;
    const std::optional<NodeDetails> details = deriveNodeDetails(tree, item);
    FUZZ_CHECK(details.has_value());
    return details->address.section(QStringLiteral("  ("), 0, 0);
}

void checkRouting(const NodeStore &tree, qsizetype item, const EntryRouting &routing)
{
    qsizetype zone = NodeStore::NoItem;
    qsizetype region = NodeStore::NoItem;
    qsizetype host = NodeStore::NoItem;
    for (qsizetype up = item; up != NodeStore::NoItem; up = tree.parent(up)) {
        switch (tree.recordClass(up)) {
        case RecordClass::Zone:
            zone = up;
            break;
        case RecordClass::Region:
            region = up;
            break;
        case RecordClass::Host:
            host = up;
            break;
        case RecordClass::Node:
            break;
        }
    }
    FUZZ_CHECK(routing.zone == labelAddress(tree, zone));
    FUZZ_CHECK(routing.region == labelAddress(tree, region));
    FUZZ_CHECK(routing.net == labelAddress(tree, host));

    // The hub: the nearest Hub line above a node, unless a Host, Region or Zone line comes first.
    qsizetype hub = NodeStore::NoItem;
    if (tree.recordClass(item) == RecordClass::Node) {
        const LineTable &lines = tree.lines();
        for (qsizetype line = tree.line(item); line >= 1; --line) {
            if (!RecordFields(lines.bytes(line)).isRecord())
                continue;
            const QString keyword = keywordOf(lines.text(line).section(u',', 0, 0));
            if (keyword == QLatin1StringView("HUB")) {
                hub = tree.itemOfLine(line);
                break;
            }
            if (keyword == QLatin1StringView("HOST") || keyword == QLatin1StringView("REGION")
                || keyword == QLatin1StringView("ZONE"))
                break;
        }
    }
    FUZZ_CHECK(routing.hub == labelAddress(tree, hub));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 options = input.takeByte();
    const int offsetMinutes = ((options >> 1) % 113) * 15 - 14 * 60; // time zones span -14:00 to +14:00
    const LocalClock clock{QTimeZone(offsetMinutes * 60), QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc())};
    const QByteArrayView file = input.rest();

    const TextCodec::Encoding encoding = (options & 1) != 0 ? TextCodec::Encoding::Windows1252
                                                            : TextCodec::detect(file);
    checkEntry(decodeRecord(file, encoding, clock), file, offsetMinutes);

    auto lines = std::make_shared<const LineTable>(LineTable::fromFileBytes(file.toByteArray()));
    const NodeStore tree = buildNodeStore(lines, StationOptions{false, false, false, false});
    // One decoder for every entry, as vmr decodes them: what it keeps from one entry to the next
    // must not change the next one's routing.
    EntryDecoder inListOrder(tree, clock);
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const std::optional<DecodedEntry> entry = inListOrder.decode(item);
        FUZZ_CHECK(entry.has_value());
        checkEntry(*entry, lines->bytes(tree.line(item)), offsetMinutes);
        checkRouting(tree, item, entry->routing);
    }
    FUZZ_CHECK(!decodeEntry(tree, tree.count(), clock));

    // With station names shown, the labels can read other numbers ("Zone 1E - 2" is zone 0): the
    // routing still names what they show.
    const NodeStore withStations = buildNodeStore(lines, StationOptions{true, true, true, true});
    // Backwards, each entry far from the last: the decoder must not take the last one's routing.
    EntryDecoder backwards(withStations, clock);
    for (qsizetype item = withStations.count() - 1; item >= 0; --item)
        checkRouting(withStations, item, backwards.decode(item).value().routing);
    return 0;
}
