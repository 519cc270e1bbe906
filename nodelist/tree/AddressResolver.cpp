#include "nodelist/tree/AddressResolver.h"

#include "common/Ascii.h"
#include "common/TextCodec.h"
#include "common/modCommonFunctions.h"
#include "nodelist/lines/RecordFields.h"

#include <QList>

#include <algorithm>
#include <array>
#include <charconv>

using namespace modCommonFunctions;

namespace {

using Part = AddressResolver::Part;

// Whether an item text is of the kind that the upper-case word names (see addressOfPath). The word
// holds no blank, so the blanks at the text's end never count.
bool isKind(QStringView itemText, QLatin1StringView word)
{
    const QStringView text = TextRecordFields::trimBlanks(itemText);
    // Upper-casing never makes a text shorter, so only its first characters can give the word;
    // an item text can be megabytes long.
    return text.first(std::min(text.size(), word.size())).toString().toUpper().startsWith(word);
}

bool isKind(QByteArrayView asciiItemText, QLatin1StringView word)
{
    return Ascii::startsWithCaseBlind(RecordFields::trimBlanks(asciiItemText), word);
}

qint32 leadingNumber(QStringView text)
{
    return roundToInt32(LeadingNumber(text.toString())).value_or(0);
}

qint32 leadingNumber(QByteArrayView asciiText)
{
    return leadingInt32(asciiText).value_or(0);
}

template <typename Text>
Part partOfText(Text itemText)
{
    Part part;
    part.zone = isKind(itemText, QLatin1StringView("ZONE"));
    part.region = isKind(itemText, QLatin1StringView("REGION"));
    part.host = isKind(itemText, QLatin1StringView("HOST"));
    const qsizetype blank = itemText.indexOf(decltype(itemText.front())(Blank));
    part.after = leadingNumber(blank < 0 ? itemText : itemText.sliced(blank + 1));
    part.before = leadingNumber(blank < 0 ? itemText : itemText.first(blank));
    return part;
}

// The address of a path of parts, top first (see addressOfPath); `count` may be 0.
NodeAddress addressOfParts(const Part *path, qsizetype count)
{
    static constexpr Part ZoneZero{true, false, false, 0, 0};
    const bool underZoneZero = count == 0 || !path[0].zone;
    const qsizetype size = count + (underZoneZero ? 1 : 0);
    const auto part = [&](qsizetype at) -> const Part & {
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

} // namespace

QString addressOfPath(const QString &fullPath)
{
    QList<Part> parts;
    for (const QString &text : trimBlanks(fullPath).split(u','))
        parts.append(partOfText(QStringView(text)));
    return addressOfParts(parts.constData(), parts.size()).text();
}

AddressResolver::AddressResolver(const NodeStore &store)
    : m_store(store)
    , m_pathItems(1, NodeStore::NoItem)
    , m_path(1)
{
}

NodeAddress AddressResolver::addressOf(qsizetype item)
{
    return addressOf(item, RecordFields(m_store.record(item)).field(2));
}

std::vector<qsizetype> AddressResolver::itemsAt(const NodeAddress &address)
{
    std::vector<qsizetype> items;
    for (qsizetype item = 0; item < m_store.count(); ++item) {
        if (addressOf(item) == address)
            items.push_back(item);
    }
    return items;
}

NodeAddress AddressResolver::addressOf(qsizetype item, QByteArrayView numberField)
{
    if (m_store.isPoint(item)) {
        NodeAddress point = addressOf(m_store.parent(item));
        point.point = leadingInt32(RecordFields::trimBlanks(numberField)).value_or(0);
        return point;
    }
    followPathAbove(m_store.parent(item));
    if (const std::optional<qint32> number = plainNodeNumber(item, numberField))
        return {m_plainNodeNet.zone, m_plainNodeNet.net, *number};
    const size_t depth = m_pathItems.size() - 1;
    if (m_pathItems[depth] != item) {
        m_path[depth] = partOfItem(item);
        m_pathItems[depth] = item;
    }
    return addressOfParts(m_path.data(), qsizetype(depth + 1));
}

NodeAddress AddressResolver::plainNodeNet(qsizetype parent)
{
    followPathAbove(parent);
    return m_plainNodeNet;
}

void AddressResolver::followPathAbove(qsizetype parent)
{
    if (parent == m_pathParent)
        return;
    m_upwards.clear();
    // A list's own item, above the zones of a list opened beside others, tells nothing.
    for (qsizetype up = parent; up != NodeStore::NoItem && !m_store.isListItem(up); up = m_store.parent(up))
        m_upwards.push_back(up);
    const size_t depth = m_upwards.size();
    // Items are found again by themselves: a new parent mostly shares its ancestors with the one
    // before, a node its parent with the item before, and the item before may be the new parent.
    m_pathItems.resize(depth + 1, NodeStore::NoItem);
    m_path.resize(depth + 1);
    for (size_t k = 0; k < depth; ++k) {
        const qsizetype ancestor = m_upwards[depth - 1 - k];
        if (m_pathItems[k] != ancestor) {
            m_path[k] = partOfItem(ancestor);
            m_pathItems[k] = ancestor;
        }
    }
    m_pathParent = parent;

    // A node with a plain number names no kind, and its number does not change the zone and net
    // that its path gives.
    m_path[depth] = Part();
    m_pathItems[depth] = NodeStore::NoItem;
    m_plainNodeNet = addressOfParts(m_path.data(), qsizetype(depth + 1));
}

AddressResolver::Part AddressResolver::partOfItem(qsizetype item)
{
    m_text.clear();
    m_store.appendText(item, m_text);
    const QByteArrayView text(m_text);
    return TextCodec::isAscii(text) ? partOfText(text) : partOfText(QStringView(QString::fromUtf8(text)));
}
