#include "nodelist/tree/NodeDetails.h"

#include "common/TextCodec.h"
#include "common/modCommonFunctions.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"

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

// Whether the details show the keyword of `item`'s record: a point's keyword "Point" says what its
// address says already.
bool isShownKeyword(const NodeStore &tree, qsizetype item, QByteArrayView record)
{
    return !tree.isPoint(item) || !isPointRecord(record);
}

// The details of `item`, its address from `addresses`.
std::optional<NodeDetails> detailsOf(const NodeStore &tree, qsizetype item, AddressResolver &addresses)
{
    if (item < 0 || item >= tree.count() || tree.isListItem(item))
        return std::nullopt;
    // An item made for a zone, net or boss that no nodelist gives has its address and nothing else.
    if (!tree.isRecord(item))
        return NodeDetails{addresses.addressOf(item).text(), {}, {}, {}, {}, {}, {}};
    const qsizetype line = tree.line(item);
    const LineTable &lines = tree.linesOf(item);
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

    details.address = addresses.addressOf(item).text();
    const QString keyword = shownField(properCase(fields.at(1)));
    if (!keyword.isEmpty() && isShownKeyword(tree, item, lines.bytes(line)))
        details.address += QStringLiteral("  (") + keyword + u')';
    return details;
}

} // namespace

std::optional<NodeDetails> deriveNodeDetails(const NodeStore &tree, qsizetype item)
{
    AddressResolver addresses(tree);
    return detailsOf(tree, item, addresses);
}

// ---------------------------------------------------------------------------------------------

namespace {

char *writeNumber(char *out, qint32 number)
{
    // Eleven places hold every 32-bit number, and the caller makes room for them.
    return std::to_chars(out, out + 11, number).ptr;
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
    // Blanks and underscores at either end show as nothing, as in any shown field.
    const QByteArrayView rest = shownPart(asciiFlags);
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
    const QByteArrayView rest = shownPart(asciiFlags);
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
    , m_addresses(tree)
{
}

void NodeDetailBytes::rememberNodePrefix(qsizetype parent)
{
    const NodeAddress net = m_addresses.plainNodeNet(parent);
    char *end = writeNumber(m_nodePrefix.data(), net.zone);
    *end++ = ':';
    end = writeNumber(end, net.net);
    *end++ = '/';
    m_nodePrefixSize = end - m_nodePrefix.data();
    m_prefixParent = parent;
}

char *NodeDetailBytes::writeAddress(qsizetype item, QByteArrayView numberField, char *out)
{
    // Items come mostly in list order, and most are nodes with a plain number that share their
    // parent with the item before: the "zone:net/" they begin with is written once for them all.
    const qsizetype parent = m_store.parent(item);
    if (parent != m_prefixParent)
        rememberNodePrefix(parent);
    if (const std::optional<qint32> number = m_addresses.plainNodeNumber(item, numberField)) {
        // The whole prefix array is copied, a fixed size, and the number written over its end.
        std::memcpy(out, m_nodePrefix.data(), m_nodePrefix.size());
        return writeNumber(out + m_nodePrefixSize, *number);
    }
    const NodeAddress address = m_addresses.addressOf(item, numberField);
    out = writeNumber(out, address.zone);
    *out++ = ':';
    out = writeNumber(out, address.net);
    *out++ = '/';
    out = writeNumber(out, address.node);
    if (address.point != 0) {
        *out++ = '.';
        out = writeNumber(out, address.point);
    }
    return out;
}

char *NodeDetailBytes::writeAscii(qsizetype item, char *out, char separator)
{
    const LineTable &lines = m_store.linesOf(item);
    const QByteArrayView record = lines.bytes(m_store.line(item));
    // Nearly every record lies well before the end of the file's bytes, and is copied in blocks
    // that read past its end; the last few are copied exactly.
    const QByteArrayView content = lines.content();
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
    // A point's keyword "Point" says what its address says already.
    char *const keywordEnd = isShownKeyword(m_store, item, record) ? writeShownKeyword(keyword, fields[0]) : keyword;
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
    const QByteArrayView record = m_store.record(item);
    std::array<QByteArrayView, 7> texts;
    if (!m_store.isRecord(item) || !TextCodec::isAscii(record)) {
        const std::optional<NodeDetails> details = detailsOf(m_store, item, m_addresses);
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
