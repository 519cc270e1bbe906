#include "NodeDetails.h"

#include "Ascii.h"
#include "NodelistRecord.h"
#include "RecordFields.h"
#include "TextCodec.h"

#include "modCommonFunctions.h"
#include <algorithm>
#include <charconv>
#include <cstring>

using namespace modCommonFunctions;

namespace {

// A field as a label shows it: underscores as blanks, no blanks at either end.
QString shownField(const QString &field)
{
    return trimBlanks(DisplayText(field, true));
}

// All flags of the record with the blanks of the file dropped and one blank after each comma.
QString shownFlags(const QString &flags)
{
    const QString packed = ReplaceText(flags, QStringLiteral(" "), QString());
    return shownField(ReplaceText(packed, QStringLiteral(","), QStringLiteral(", ")));
}

using AddressPart = NodeDetailBytes::AddressPart;

// Whether an item text is of the kind that the word names: it begins with the word, whatever its
// case. A node's text begins with its number, so a station name such as "Ghost BBS" never counts.
bool isKind(QStringView itemText, QLatin1StringView word)
{
    qsizetype start = 0;
    while (start < itemText.size() && itemText.at(start) == Blank)
        ++start;
    // Upper-casing never makes a text shorter, so only its first characters can give the word;
    // an item text can be megabytes long.
    return itemText.mid(start, word.size()).toString().toUpper().startsWith(word);
}

bool isKind(QByteArrayView asciiItemText, QLatin1StringView word)
{
    qsizetype start = 0;
    while (start < asciiItemText.size() && asciiItemText.at(start) == ' ')
        ++start;
    if (asciiItemText.size() - start < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (Ascii::toUpper(asciiItemText[start + i]) != word[i])
            return false;
    }
    return true;
}

qint32 leadingNumber(QStringView text)
{
    return roundToInt32(LeadingNumber(text.toString())).value_or(0);
}

qint32 leadingNumber(QByteArrayView asciiText)
{
    return leadingInt32(asciiText).value_or(0);
}

// The kind of an item text and its numbers: "Zone 2 - Europe" and "Host 250" have 2 and 250
// after their first blank, "13 - Station (Hub)" and "13" have 13 before it. A text without a
// blank is all of both.
template <typename Text>
AddressPart addressPartOf(Text itemText)
{
    AddressPart part;
    part.zone = isKind(itemText, QLatin1StringView("ZONE"));
    part.region = isKind(itemText, QLatin1StringView("REGION"));
    part.host = isKind(itemText, QLatin1StringView("HOST"));
    const qsizetype blank = itemText.indexOf(decltype(itemText.front())(Blank));
    part.after = leadingNumber(blank < 0 ? itemText : itemText.sliced(blank + 1));
    part.before = leadingNumber(blank < 0 ? itemText : itemText.first(blank));
    return part;
}

struct Address
{
    qint32 zone = 0;
    qint32 net = 0;
    qint32 node = 0;
};

// The address a path of item texts stands for, from the parts of its texts, top first. A path
// whose first text is no zone's stands under a "Zone 0" (records before the first zone record
// stand at the top of the tree, and the address search counts them in zone 0). A zone reads
// Z:Z/0, a region or host Z:N/0, a node directly under its zone Z:Z/n and any other node Z:N/n,
// where N is the number of the nearest region or host above it.
Address addressOfParts(const AddressPart *path, qsizetype count)
{
    static constexpr AddressPart ZoneZero{true, false, false, 0, 0};
    const bool underZoneZero = count == 0 || !path[0].zone;
    const qsizetype size = count + (underZoneZero ? 1 : 0);
    const auto part = [&](qsizetype at) -> const AddressPart & {
        return underZoneZero ? (at == 0 ? ZoneZero : path[at - 1]) : path[at];
    };
    const qint32 zone = part(0).after;
    switch (size) {
    case 1: // a zone
        return {zone, zone, 0};
    case 2: // a region or host under the zone, or a node directly under the zone
        if (part(1).host || part(1).region)
            return {zone, part(1).after, 0};
        return {zone, zone, part(1).before};
    case 3: // a host under a region, or a node under a region or under a host under the zone
        if (part(2).host)
            return {zone, part(2).after, 0};
        return {zone, part(1).after, part(2).before};
    default: // a node under a host under a region
        return {zone, part(size - 2).after, part(size - 1).before};
    }
}

Address addressOfParts(const QList<AddressPart> &path)
{
    return addressOfParts(path.constData(), path.size());
}

QString addressText(const Address &address)
{
    return QString::number(address.zone) + u':' + QString::number(address.net) + u'/' + QString::number(address.node);
}

// The parts of the item texts from the top-level item down to `item`.
QList<AddressPart> pathPartsOf(const NodeStore &tree, qsizetype item)
{
    QList<AddressPart> parts;
    for (qsizetype up = item; up != NodeStore::NoItem; up = tree.parent(up))
        parts.prepend(addressPartOf(QStringView(tree.text(up))));
    return parts;
}

} // namespace

QString addressOfPath(const QString &fullPath)
{
    QList<AddressPart> parts;
    for (const QString &text : trimBlanks(fullPath).split(u','))
        parts.append(addressPartOf(QStringView(text)));
    return addressText(addressOfParts(parts));
}

std::optional<NodeDetails> deriveNodeDetails(const NodeStore &tree, qsizetype item)
{
    if (item < 0 || item >= tree.count())
        return std::nullopt;
    const qsizetype line = tree.line(item);
    const LineTable &lines = tree.lines();
    if (line < 1 || line > lines.upperBound())
        return std::nullopt;

    // Field 8 holds all the flags together.
    const TextTable fields = SplitToTable(QStringLiteral(","), lines.text(line), 8, 8);
    NodeDetails details;
    details.station = shownField(fields.at(3));
    details.sysop = shownField(fields.at(5));
    details.location = shownField(fields.at(4));
    details.phone = shownField(fields.at(6));
    details.speed = shownField(fields.at(7));
    details.flags = shownFlags(fields.at(8));

    details.address = addressText(addressOfParts(pathPartsOf(tree, item)));
    const QString keyword = shownField(properCase(fields.at(1)));
    if (!keyword.isEmpty())
        details.address += QStringLiteral("  (") + keyword + u')';
    return details;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The number a text of one to nine digits and nothing else stands for, as nearly every node's
// number field is; nothing for any other text.
std::optional<qint32> plainNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    qint32 number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

char *writeNumber(char *out, qint32 number)
{
    // Eleven places hold every 32-bit number, and the caller makes room for them.
    return std::to_chars(out, out + 11, number).ptr;
}

// The flags without the blanks and underscores they begin with, which a shown field drops.
QByteArrayView flagsPastLeadingBlanks(QByteArrayView asciiFlags)
{
    const char *at = asciiFlags.begin();
    while (at != asciiFlags.end() && (*at == ' ' || *at == '_'))
        ++at;
    return QByteArrayView(at, asciiFlags.end());
}

// What a shown field drops at its end: the blanks the written flags end with.
char *withoutTrailingBlanks(char *start, char *out)
{
    while (out != start && out[-1] == ' ')
        --out;
    return out;
}

// All flags: the blanks of the file dropped, one blank after each comma, shown as a field. Writes
// at most twice the field's size, and may change the byte after that.
char *writeShownFlags(char *out, QByteArrayView asciiFlags)
{
    char *const start = out;
    const QByteArrayView rest = flagsPastLeadingBlanks(asciiFlags);
    // Without branches, as commas come every few bytes: each byte is written with a blank after
    // it, and the end moves past the byte, and past the blank too after a comma.
    for (const char c : rest) {
        out[0] = c == '_' ? ' ' : c;
        out[1] = ' ';
        out += int(c != ' ') + int(c == ',');
    }
    return withoutTrailingBlanks(start, out);
}

#ifdef VELMORA_RECORD_BLOCKS_SSE2
// Copies `size` bytes in blocks of 16, as copyBlocksUnderscoresAsBlanks does but as they are.
char *copyBlocks(char *out, const char *from, qsizetype size)
{
    for (qsizetype at = 0; at < size; at += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at)));
    }
    return out + size;
}

// writeShownFlags in blocks, reading and writing up to 15 bytes past what it reads and writes.
// Flags seldom hold blanks or underscores: those that do not are copied flag by flag, each with
// its comma and a blank, the commas found 16 bytes at a time.
char *writeShownFlagsInBlocks(char *out, QByteArrayView asciiFlags)
{
    const QByteArrayView rest = flagsPastLeadingBlanks(asciiFlags);
    const qsizetype size = rest.size();
    char *const start = out;
    qsizetype flagStart = 0;
    for (qsizetype block = 0; block < size; block += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rest.data() + block));
        const quint32 inRest = size - block >= 16 ? 0xFFFF : (quint32(1) << (size - block)) - 1;
        const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
        if ((quint32(_mm_movemask_epi8(blanks)) & inRest) != 0)
            return writeShownFlags(start, asciiFlags);
        quint32 commas = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')))) & inRest;
        for (; commas != 0; commas &= commas - 1) {
            const qsizetype comma = block + qCountTrailingZeroBits(commas);
            out = copyBlocks(out, rest.data() + flagStart, comma + 1 - flagStart);
            *out++ = ' ';
            flagStart = comma + 1;
        }
    }
    out = copyBlocks(out, rest.data() + flagStart, size - flagStart);
    return withoutTrailingBlanks(start, out);
}
#endif

template <RecordCopy Copy>
char *writeShownFlags(char *out, QByteArrayView asciiFlags)
{
#ifdef VELMORA_RECORD_BLOCKS_SSE2
    if constexpr (Copy == RecordCopy::Blocks)
        return writeShownFlagsInBlocks(out, asciiFlags);
#endif
    return writeShownFlags(out, asciiFlags);
}

} // namespace

NodeDetailBytes::NodeDetailBytes(const NodeStore &tree)
    : m_store(tree)
{
}

NodeDetailBytes::AddressPart NodeDetailBytes::partOf(qsizetype item, QByteArrayView numberField)
{
    // A node's text begins with its number and a blank, or is its number alone: the number tells
    // the part at once, unless it begins like the name of a kind ("HOST5"), which has the rest of
    // the text read as well.
    if (m_store.recordClass(item) == RecordClass::Node) {
        const QByteArrayView number = RecordFields::trimBlanks(numberField);
        if (TextCodec::isAscii(number) && !isKind(number, QLatin1StringView("ZONE"))
            && !isKind(number, QLatin1StringView("REGION")) && !isKind(number, QLatin1StringView("HOST"))) {
            const qsizetype blank = number.indexOf(' ');
            AddressPart part;
            part.before = leadingNumber(blank < 0 ? number : number.first(blank));
            return part;
        }
    }
    m_text.clear();
    m_store.appendText(item, m_text);
    const QByteArrayView text(m_text);
    return TextCodec::isAscii(text) ? addressPartOf(text) : addressPartOf(QStringView(QString::fromUtf8(text)));
}

void NodeDetailBytes::rememberPathAbove(qsizetype parent)
{
    std::array<qsizetype, MostDepth - 1> upwards;
    qsizetype depth = 0;
    for (qsizetype up = parent; up != NodeStore::NoItem && depth < MostDepth - 1; up = m_store.parent(up))
        upwards[size_t(depth++)] = up;
    // A new parent mostly shares its own ancestors with the one before, a new host its zone and
    // region: their parts are kept.
    for (qsizetype k = 0; k < depth; ++k) {
        const qsizetype ancestor = upwards[size_t(depth - 1 - k)];
        if (k < m_pathDepth && m_pathItems[size_t(k)] == ancestor)
            continue;
        const QByteArrayView record = m_store.lines().bytes(m_store.line(ancestor));
        m_path[size_t(k)] = partOf(ancestor, RecordFields(record).field(2));
        m_pathItems[size_t(k)] = ancestor;
    }
    m_pathDepth = depth;
    m_pathParent = parent;

    // Under any path, a node whose number field is a plain number reads as the zone and net of
    // the path and that number: the "zone:net/" they all begin with is written once.
    m_path[size_t(depth)] = AddressPart();
    const Address address = addressOfParts(m_path.data(), depth + 1);
    char *end = writeNumber(m_nodePrefix.data(), address.zone);
    *end++ = ':';
    end = writeNumber(end, address.net);
    *end++ = '/';
    m_nodePrefixSize = end - m_nodePrefix.data();
}

char *NodeDetailBytes::writeAddress(qsizetype item, QByteArrayView numberField, char *out)
{
    // Items come mostly in list order, and most share their parent with the item before: the
    // parts of the path above them are read once for them all.
    const qsizetype parent = m_store.parent(item);
    if (parent != m_pathParent)
        rememberPathAbove(parent);
    if (m_store.recordClass(item) == RecordClass::Node) {
        if (const std::optional<qint32> number = plainNumber(RecordFields::trimBlanks(numberField))) {
            // The whole prefix array is copied, a fixed size, and the number written over its end.
            std::memcpy(out, m_nodePrefix.data(), m_nodePrefix.size());
            return writeNumber(out + m_nodePrefixSize, *number);
        }
    }
    m_path[size_t(m_pathDepth)] = partOf(item, numberField);
    const Address address = addressOfParts(m_path.data(), m_pathDepth + 1);
    out = writeNumber(out, address.zone);
    *out++ = ':';
    out = writeNumber(out, address.net);
    *out++ = '/';
    return writeNumber(out, address.node);
}

char *NodeDetailBytes::writeAscii(qsizetype item, char *out, char separator)
{
    const QByteArrayView record = m_store.lines().bytes(m_store.line(item));
    // Nearly every record lies well before the end of the file's bytes, and is copied in blocks
    // that read past its end; the last few are copied exactly.
    const QByteArrayView content = m_store.lines().content();
    if (content.end() - record.end() >= ReadableSlack)
        return writeTexts<RecordCopy::Blocks>(item, record, out, separator);
    return writeTexts<RecordCopy::Exact>(item, record, out, separator);
}

template <RecordCopy Copy>
char *NodeDetailBytes::writeTexts(qsizetype item, QByteArrayView record, char *out, char separator)
{
    char *const start = out;
    // Keyword, number, station, location, sysop, phone, speed, and the flags.
    const std::array<QByteArrayView, 8> fields = RecordFields(record).split<8>();
    out = writeAddress(item, fields[1], out);
    char *const keyword = writeText(out, QLatin1StringView("  ("));
    char *const keywordEnd = writeShownKeyword(keyword, fields[0]);
    if (keywordEnd != keyword) {
        out = keywordEnd;
        *out++ = ')';
    }
    m_textEnds[0] = out - start;
    // Station, sysop, location, phone and speed are fields 3, 5, 4, 6 and 7.
    const size_t fieldNumbers[] = {3, 5, 4, 6, 7};
    for (size_t i = 0; i < 5; ++i) {
        *out++ = separator;
        out = writeShownField<Copy>(out, fields[fieldNumbers[i] - 1]);
        m_textEnds[i + 1] = out - start;
    }
    *out++ = separator;
    out = writeShownFlags<Copy>(out, fields[7]);
    m_textEnds[6] = out - start;
    return out;
}

std::optional<std::array<QByteArrayView, 7>> NodeDetailBytes::of(qsizetype item)
{
    if (item < 0 || item >= m_store.count())
        return std::nullopt;
    const QByteArrayView record = m_store.lines().bytes(m_store.line(item));
    std::array<QByteArrayView, 7> texts;
    if (!TextCodec::isAscii(record)) {
        const std::optional<NodeDetails> details = deriveNodeDetails(m_store, item);
        if (!details)
            return std::nullopt;
        m_bytes.clear();
        std::array<size_t, 8> ends{};
        const std::array<QString, 7> shown = details->texts();
        for (size_t i = 0; i < shown.size(); ++i) {
            m_bytes += shown[i].toStdString();
            ends[i + 1] = m_bytes.size();
        }
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = QByteArrayView(m_bytes.data() + ends[i], qsizetype(ends[i + 1] - ends[i]));
        return texts;
    }
    m_bytes.resize(size_t(mostAsciiBytes(record.size())));
    writeAscii(item, m_bytes.data(), '\t');
    // Each text after the first begins past the separator that ends the one before.
    for (size_t i = 0; i < texts.size(); ++i) {
        const qsizetype begin = i == 0 ? 0 : m_textEnds[i - 1] + 1;
        texts[i] = QByteArrayView(m_bytes.data() + begin, m_textEnds[i] - begin);
    }
    return texts;
}
