#include "NodeDetails.h"

#include "NodelistRecord.h"
#include "RecordFields.h"
#include "TextCodec.h"
#include "modCommonFunctions.h"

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

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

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
        if (asciiUpper(asciiItemText[start + i]) != word[i])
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
    return roundToInt32(LeadingNumber(asciiText)).value_or(0);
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
Address addressOfParts(QList<AddressPart> parts)
{
    if (parts.isEmpty() || !parts.constFirst().zone)
        parts.prepend(AddressPart{true, false, false, 0, 0});
    const qint32 zone = parts.at(0).after;
    switch (parts.size()) {
    case 1: // a zone
        return {zone, zone, 0};
    case 2: // a region or host under the zone, or a node directly under the zone
        if (parts.at(1).host || parts.at(1).region)
            return {zone, parts.at(1).after, 0};
        return {zone, zone, parts.at(1).before};
    case 3: // a host under a region, or a node under a region or under a host under the zone
        if (parts.at(2).host)
            return {zone, parts.at(2).after, 0};
        return {zone, parts.at(1).after, parts.at(2).before};
    default: // a node under a host under a region
        return {zone, parts.at(parts.size() - 2).after, parts.constLast().before};
    }
}

QString addressText(const Address &address)
{
    return QString::number(address.zone) + u':' + QString::number(address.net) + u'/' + QString::number(address.node);
}

// The parts of the item texts from the top-level item down to `item`.
QList<AddressPart> pathPartsOf(const NodeTree &tree, qsizetype item)
{
    QList<AddressPart> parts;
    for (qsizetype up = item; up != NodeTree::NoItem; up = tree.parent(up))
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

std::optional<NodeDetails> deriveNodeDetails(const NodeTree &tree, qsizetype item)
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

// A field as a label shows it, appended: every "_" as a blank, no blanks at either end.
void appendShownField(QByteArray &out, QByteArrayView field)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '_'; };
    qsizetype first = 0;
    qsizetype last = field.size();
    while (first < last && isSpace(field[first]))
        ++first;
    while (last > first && isSpace(field[last - 1]))
        --last;
    for (qsizetype i = first; i < last; ++i)
        out += field[i] == '_' ? ' ' : field[i];
}

// All flags: the blanks of the file dropped, one blank after each comma, shown as a field.
void appendShownFlags(QByteArray &out, QByteArrayView flags)
{
    QByteArray spaced;
    spaced.reserve(flags.size() * 2);
    for (const char c : flags) {
        if (c == ' ')
            continue;
        spaced += c;
        if (c == ',')
            spaced += ' ';
    }
    appendShownField(out, spaced);
}

QByteArray properCaseAscii(QByteArrayView text)
{
    QByteArray proper(text.size(), Qt::Uninitialized);
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        proper[i] = wordStart ? asciiUpper(text[i])
                              : (text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i]);
        wordStart = text[i] == ' ';
    }
    return proper;
}

} // namespace

NodeDetailBytes::NodeDetailBytes(const NodeTree &tree)
    : m_tree(tree)
{
}

NodeDetailBytes::AddressPart NodeDetailBytes::partOf(qsizetype item)
{
    m_text.clear();
    m_tree.appendText(item, m_text);
    return TextCodec::isAscii(m_text) ? addressPartOf(QByteArrayView(m_text))
                                      : addressPartOf(QStringView(QString::fromUtf8(m_text)));
}

std::optional<std::array<QByteArrayView, 7>> NodeDetailBytes::of(qsizetype item)
{
    if (item < 0 || item >= m_tree.count())
        return std::nullopt;
    const QByteArrayView record = m_tree.lines().bytes(m_tree.line(item));
    std::array<qsizetype, 8> ends{};
    m_bytes.clear();
    if (!TextCodec::isAscii(record)) {
        const std::optional<NodeDetails> details = deriveNodeDetails(m_tree, item);
        if (!details)
            return std::nullopt;
        const std::array<QString, 7> texts = details->texts();
        for (size_t i = 0; i < texts.size(); ++i) {
            m_bytes += texts[i].toUtf8();
            ends[i + 1] = m_bytes.size();
        }
    } else {
        QList<AddressPart> path{partOf(item)};
        for (qsizetype up = m_tree.parent(item); up != NodeTree::NoItem; up = m_tree.parent(up)) {
            auto cached = m_ancestorParts.constFind(up);
            if (cached == m_ancestorParts.cend())
                cached = m_ancestorParts.insert(up, partOf(up));
            path.prepend(*cached);
        }
        const Address address = addressOfParts(path);
        m_bytes += QByteArray::number(address.zone) + ':' + QByteArray::number(address.net) + '/'
            + QByteArray::number(address.node);
        const RecordFields fields(record);
        const qsizetype beforeKeyword = m_bytes.size();
        m_bytes += "  (";
        appendShownField(m_bytes, properCaseAscii(fields.field(1)));
        if (m_bytes.size() == beforeKeyword + 3)
            m_bytes.truncate(beforeKeyword);
        else
            m_bytes += ')';
        ends[1] = m_bytes.size();
        // Station, sysop, location, phone and speed are fields 3, 5, 4, 6 and 7.
        const int fieldNumbers[] = {3, 5, 4, 6, 7};
        for (size_t i = 0; i < 5; ++i) {
            appendShownField(m_bytes, fields.field(fieldNumbers[i]));
            ends[i + 2] = m_bytes.size();
        }
        appendShownFlags(m_bytes, fields.fromField(8));
        ends[7] = m_bytes.size();
    }
    std::array<QByteArrayView, 7> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = QByteArrayView(m_bytes).sliced(ends[i], ends[i + 1] - ends[i]);
    return texts;
}
