#include "NodeDetails.h"

#include "NodelistRecord.h"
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

// The number after the first blank of an item text: "Zone 2 - Europe" and "Host 250" give 2 and 250.
QString numberAfterBlank(const QString &itemText)
{
    return QString::number(NumberAtSpace(itemText, false));
}

// The number before the first blank of an item text: "13 - Station (Hub)" and "13" give 13.
QString numberBeforeBlank(const QString &itemText)
{
    return QString::number(NumberAtSpace(itemText, true));
}

// Whether an item text is of the kind that the word names: it begins with the word, whatever its
// case. A node's text begins with its number, so a station name such as "Ghost BBS" never counts.
bool isKind(const QString &itemText, QLatin1StringView word)
{
    qsizetype start = 0;
    while (start < itemText.size() && itemText.at(start) == Blank)
        ++start;
    // Upper-casing never makes a text shorter, so only its first characters can give the word;
    // an item text can be megabytes long.
    return itemText.mid(start, word.size()).toUpper().startsWith(word);
}

} // namespace

QString addressOfPath(const QString &fullPath)
{
    QStringList parts = trimBlanks(fullPath).split(u',');
    // Records before the first zone record stand at the top of the tree; the address search counts
    // them in zone 0, and so do their addresses.
    if (!isKind(parts.constFirst(), QLatin1StringView("ZONE")))
        parts.prepend(QStringLiteral("Zone 0"));

    const QString zone = numberAfterBlank(parts.at(0));
    const QString zoneAndColon = zone + u':';
    switch (parts.size()) {
    case 1: // a zone
        return zoneAndColon + zone + QStringLiteral("/0");
    case 2: // a region or host under the zone, or a node directly under the zone
        if (isKind(parts.at(1), QLatin1StringView("HOST")) || isKind(parts.at(1), QLatin1StringView("REGION")))
            return zoneAndColon + numberAfterBlank(parts.at(1)) + QStringLiteral("/0");
        return zoneAndColon + zone + u'/' + numberBeforeBlank(parts.at(1));
    case 3: // a host under a region, or a node under a region or under a host under the zone
        if (isKind(parts.at(2), QLatin1StringView("HOST")))
            return zoneAndColon + numberAfterBlank(parts.at(2)) + QStringLiteral("/0");
        return zoneAndColon + numberAfterBlank(parts.at(1)) + u'/' + numberBeforeBlank(parts.at(2));
    default: // a node under a host under a region
        return zoneAndColon + numberAfterBlank(parts.at(parts.size() - 2)) + u'/'
            + numberBeforeBlank(parts.constLast());
    }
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

    details.address = addressOfPath(tree.fullPath(item));
    const QString keyword = shownField(properCase(fields.at(1)));
    if (!keyword.isEmpty())
        details.address += QStringLiteral("  (") + keyword + u')';
    return details;
}
