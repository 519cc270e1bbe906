/*
 * Implements `show --json` and `find --all` over an already loaded NodeStore. runShowJson builds
 * one EntryWriting and passes printEntry to forEachItemNamed, so the detail reader, address
 * resolver, entry decoder and line buffer are reused for every item named. printEntry fills that
 * buffer with one JSON object through JsonWriter, then writes it with a newline. The write*
 * helpers each emit the value of a key the caller has just written. runFindAll writes one line per
 * found item and stops once the output has failed.
 */
#include "cli/VmrEntryCommands.h"

#include "cli/JsonWriter.h"
#include "cli/VmrCommandLine.h"
#include "cli/VmrItems.h"
#include "cli/VmrOutput.h"
#include "cli/VmrStatus.h"
#include "nodelist/entry/EntryDecoder.h"
#include "nodelist/search/FindAll.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeDetails.h"

#include <array>
#include <charconv>
#include <optional>

namespace {

// Writes the value of the key the caller has just written: an array of service objects, in the
// order entry.services holds them.
void writeServices(JsonWriter &json, const DecodedEntry &entry)
{
    json.beginArray();
    for (const InternetService &service : entry.services) {
        json.beginObject();
        json.key("flag").string(service.flag);
        json.key("protocol").string(protocolName(service.protocol));
        json.key("host").stringOrNull(service.host);
        json.key("port").number(service.port);
        json.endObject();
    }
    json.endArray();
}

// "utc" gets one string per period, made by periodText from the period's UTC start and end.
void writeOnline(JsonWriter &json, const DecodedEntry &entry)
{
    json.beginObject();
    json.key("always").boolean(entry.availability.mailAlways);
    json.key("utc").beginArray();
    for (const OnlinePeriod &period : entry.availability.periods)
        json.string(periodText(period.utcStart, period.utcEnd));
    json.endArray();
    json.endObject();
}

void writeDecodedFlags(JsonWriter &json, const DecodedEntry &entry)
{
    json.beginArray();
    for (const DecodedFlag &flag : entry.flags) {
        json.beginObject();
        json.key("flag").string(flag.name);
        json.key("value").stringOrNull(flag.value);
        json.key("meaning").string(flag.meaning);
        json.key("user").boolean(flag.user);
        json.key("known").boolean(flag.known);
        json.endObject();
    }
    json.endArray();
}

// Each routing part is written as null when it holds no value, through stringOrNull.
void writeRouting(JsonWriter &json, const EntryRouting &routing)
{
    json.beginObject();
    json.key("zone").stringOrNull(routing.zone);
    json.key("region").stringOrNull(routing.region);
    json.key("net").stringOrNull(routing.net);
    json.key("hub").stringOrNull(routing.hub);
    json.endObject();
}

// What printEntry needs beside the item, kept from one item to the next.
struct EntryWriting
{
    // Built once per command, so the three readers over `tree` are not rebuilt for each item.
    explicit EntryWriting(const NodeStore &tree)
        : details(tree)
        , addresses(tree)
        , entries(tree, LocalClock::system())
    {
    }

    NodeDetailBytes details;
    AddressResolver addresses;
    EntryDecoder entries;
    // The buffer for one item's JSON. printEntry clears it first, so its capacity carries over
    // from item to item.
    std::string line;
};

void printEntry(const NodeStore &tree, qsizetype item, EntryWriting &writing, VmrOutput &out)
{
    // The Address label's text goes to "address_label"; "address" is the plain address.
    static constexpr std::array<const char *, 7> LabelKeys = {"address_label", "station", "sysop", "location",
                                                              "phone",         "speed",   "flags"};
    std::string &line = writing.line;
    line.clear();
    JsonWriter json(line);
    json.beginObject();
    if (tree.isKeyedByLine(item)) {
        // Written in place: "K" + std::to_string() makes GCC's Release build warn of an overlap.
        char key[24] = {'K'};
        // 24 bytes leave room for the 'K' and the decimal digits of any 64-bit number.
        const char *const end = std::to_chars(key + 1, key + sizeof key, tree.line(item)).ptr;
        json.key("key").string(QByteArrayView(key, end - key));
    } else {
        json.key("key").string(tree.key(item));
    }
    json.key("address").string(writing.addresses.addressOf(item).text());
    // "network" is written only when the tree holds more than one list.
    if (tree.listCount() > 1)
        json.key("network").string(tree.networkName(tree.listOf(item)));
    // When details.of yields nothing, the seven label keys are left out rather than written empty.
    if (const std::optional<std::array<QByteArrayView, 7>> texts = writing.details.of(item)) {
        for (size_t i = 0; i < texts->size(); ++i)
            json.key(LabelKeys[i]).string((*texts)[i]);
    }
    // The decoded keys are written only when decoding succeeds; otherwise the object ends after
    // the labels.
    if (const std::optional<DecodedEntry> entry = writing.entries.decode(item)) {
        json.key("status").string(entry->status.meaning);
        writeServices(json.key("services"), *entry);
        writeOnline(json.key("online"), *entry);
        writeDecodedFlags(json.key("flags_decoded"), *entry);
        writeRouting(json.key("routing"), entry->routing);
    }
    json.endObject();
    // The newline makes each item exactly one line of output.
    line += '\n';
    out << QByteArrayView(line);
}

} // namespace

int runShowJson(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    EntryWriting writing(tree);
    // mid(1) drops operand 0, the FILE, and leaves the keys to look up.
    return forEachItemNamed(tree, line.operands().mid(1), out, err,
                            [&](qsizetype item) { printEntry(tree, item, writing, out); });
}

int runFindAll(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &)
{
    // Operand 1 is the QUERY; operand 0 is the FILE.
    const FindAllResult found = findAll(tree, line.operands().at(1));
    NodeDetailBytes details(tree);
    for (const qint32 item : found.items) {
        // Once the output has failed, the remaining items are not written.
        if (out.failed())
            break;
        writeItemKey(out, tree, item);
        out << '\t';
        // texts->front() is the first of the seven detail texts. Without details, the line ends
        // right after the tab.
        if (const std::optional<std::array<QByteArrayView, 7>> texts = details.of(item))
            out.value(texts->front());
        out << '\n';
    }
    return found.items.empty() ? VmrStatus::No : VmrStatus::Done;
}
