#include "VmrEntryCommands.h"

#include "EntryDecoder.h"
#include "FindAll.h"
#include "NodeDetails.h"
#include "TextCodec.h"
#include "VmrOutput.h"

#include <array>
#include <optional>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string &out, char32_t c)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += HexDigits[(c >> shift) & 0xF];
}

// The code point that begins at `at` and the number of its bytes; 0 bytes for a byte that does not
// begin a well-formed UTF-8 sequence (overlong forms and surrogates included).
std::pair<char32_t, int> nextCodePoint(QByteArrayView utf8, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return {first, 1};
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    if (utf8.size() - at < length)
        return {0, 0};
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

bool mustEscape(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendJsonString(std::string &out, const QString &text)
{
    appendJsonString(out, QByteArrayView(text.toUtf8()));
}

void appendJsonStringOrNull(std::string &out, const std::optional<QString> &text)
{
    if (text)
        appendJsonString(out, *text);
    else
        out += "null";
}

void appendKey(std::string &out, const char *key)
{
    out += '"';
    out += key;
    out += "\":";
}

void appendBool(std::string &out, bool value)
{
    out += value ? "true" : "false";
}

void appendServices(std::string &out, const DecodedEntry &entry)
{
    out += '[';
    bool first = true;
    for (const InternetService &service : entry.services) {
        if (!first)
            out += ',';
        first = false;
        out += '{';
        appendKey(out, "flag");
        appendJsonString(out, service.flag);
        out += ',';
        appendKey(out, "protocol");
        appendJsonString(out, protocolName(service.protocol));
        out += ',';
        appendKey(out, "host");
        appendJsonStringOrNull(out, service.host);
        out += ',';
        appendKey(out, "port");
        out += std::to_string(service.port);
        out += '}';
    }
    out += ']';
}

void appendOnline(std::string &out, const DecodedEntry &entry)
{
    out += '{';
    appendKey(out, "always");
    appendBool(out, entry.availability.mailAlways);
    out += ',';
    appendKey(out, "utc");
    out += '[';
    bool first = true;
    for (const OnlinePeriod &period : entry.availability.periods) {
        if (!first)
            out += ',';
        first = false;
        appendJsonString(out, periodText(period.utcStart, period.utcEnd));
    }
    out += "]}";
}

void appendDecodedFlags(std::string &out, const DecodedEntry &entry)
{
    out += '[';
    bool first = true;
    for (const DecodedFlag &flag : entry.flags) {
        if (!first)
            out += ',';
        first = false;
        out += '{';
        appendKey(out, "flag");
        appendJsonString(out, flag.name);
        out += ',';
        appendKey(out, "value");
        appendJsonStringOrNull(out, flag.value);
        out += ',';
        appendKey(out, "meaning");
        appendJsonString(out, flag.meaning);
        out += ',';
        appendKey(out, "user");
        appendBool(out, flag.user);
        out += ',';
        appendKey(out, "known");
        appendBool(out, flag.known);
        out += '}';
    }
    out += ']';
}

void appendRouting(std::string &out, const EntryRouting &routing)
{
    out += '{';
    appendKey(out, "zone");
    appendJsonStringOrNull(out, routing.zone);
    out += ',';
    appendKey(out, "region");
    appendJsonStringOrNull(out, routing.region);
    out += ',';
    appendKey(out, "net");
    appendJsonStringOrNull(out, routing.net);
    out += ',';
    appendKey(out, "hub");
    appendJsonStringOrNull(out, routing.hub);
    out += '}';
}

void printEntry(const NodeStore &tree, qsizetype item, NodeDetailBytes &details, const LocalClock &clock,
                std::string &line, VmrOutput &out)
{
    static constexpr std::array<const char *, 7> LabelKeys = {"address", "station", "sysop", "location",
                                                              "phone",   "speed",   "flags"};
    line.clear();
    line += '{';
    appendKey(line, "key");
    line += "\"K" + std::to_string(tree.line(item)) + '"';
    if (const std::optional<std::array<QByteArrayView, 7>> texts = details.of(item)) {
        for (size_t i = 0; i < texts->size(); ++i) {
            line += ',';
            appendKey(line, LabelKeys[i]);
            appendJsonString(line, (*texts)[i]);
        }
    }
    if (const std::optional<DecodedEntry> entry = decodeEntry(tree, item, clock)) {
        line += ',';
        appendKey(line, "status");
        appendJsonString(line, entry->status.meaning);
        line += ',';
        appendKey(line, "services");
        appendServices(line, *entry);
        line += ',';
        appendKey(line, "online");
        appendOnline(line, *entry);
        line += ',';
        appendKey(line, "flags_decoded");
        appendDecodedFlags(line, *entry);
        line += ',';
        appendKey(line, "routing");
        appendRouting(line, entry->routing);
    }
    line += "}\n";
    out << QByteArrayView(line);
}

} // namespace

void appendJsonString(std::string &out, QByteArrayView utf8)
{
    out += '"';
    qsizetype plainFrom = 0;
    qsizetype at = 0;
    const auto flushPlain = [&] { out.append(utf8.data() + plainFrom, size_t(at - plainFrom)); };
    while (at < utf8.size()) {
        const auto [c, length] = nextCodePoint(utf8, at);
        if (length > 0 && c != u'"' && c != u'\\' && !mustEscape(c)) {
            at += length;
            continue;
        }
        flushPlain();
        if (length == 0) {
            appendUnicodeEscape(out, 0xFFFD);
            at += 1;
        } else {
            switch (c) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                appendUnicodeEscape(out, c);
                break;
            }
            at += length;
        }
        plainFrom = at;
    }
    flushPlain();
    out += '"';
}

int runShowJson(const NodeStore &tree, const QStringList &keys, VmrOutput &out, VmrOutput &err)
{
    NodeDetailBytes details(tree);
    const LocalClock clock = LocalClock::system();
    std::string line;
    int status = 0;
    if (keys.isEmpty()) {
        for (qsizetype item = 0; item < tree.count() && !out.failed(); ++item)
            printEntry(tree, item, details, clock, line, out);
    }
    for (const QString &key : keys) {
        const qsizetype item = tree.itemOfKey(key);
        if (item == NodeStore::NoItem) {
            // The message stands between the lines of the keys around it.
            out.flush();
            err << "vmr: " << TextCodec::encodeText(key) << ": No such item\n";
            err.flush();
            status = 1;
            continue;
        }
        printEntry(tree, item, details, clock, line, out);
    }
    return status;
}

int runFindAll(const NodeStore &tree, const QString &query, VmrOutput &out)
{
    const FindAllResult found = findAll(tree, query);
    NodeDetailBytes details(tree);
    for (const qint32 item : found.items) {
        if (out.failed())
            break;
        out << 'K' << tree.line(item) << '\t';
        if (const std::optional<std::array<QByteArrayView, 7>> texts = details.of(item))
            out.value(texts->front());
        out << '\n';
    }
    return 0;
}
