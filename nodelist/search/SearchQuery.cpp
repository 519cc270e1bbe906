/*
 * Turns the search box's text into a SearchQuery. parse trims the text, takes the lower-cased part
 * before its first ":" as a name, and tries Find All's flag, status and in kinds first, then an
 * address, then a named field, and falls back to a plain text. The helpers here map field names to
 * record numbers, turn blanks into "_", and read an address either in three parts or in four with
 * a domain.
 */
#include "nodelist/search/SearchQuery.h"

#include "common/modCommonFunctions.h"
#include "nodelist/tree/AddressResolver.h"

using namespace modCommonFunctions;

namespace {

using Kind = SearchQuery::Kind;

// The fields a query may name, and their numbers in a record.
int fieldNamed(const QString &lowerName)
{
    // The names are distinct, so their order does not matter. The 0 returned for any other name is
    // false, which lets parse's field test fall through to Text.
    static const struct
    {
        QLatin1StringView name;
        int field;
    } fieldNames[] = {
        {QLatin1StringView("station"), 3}, {QLatin1StringView("sysop"), 5}, {QLatin1StringView("location"), 4},
        {QLatin1StringView("phone"), 6},   {QLatin1StringView("speed"), 7},
    };
    for (const auto &fieldName : fieldNames) {
        if (lowerName == fieldName.name)
            return fieldName.field;
    }
    return 0;
}

QString blanksAsUnderscores(QString text)
{
    return text.replace(u' ', u'_');
}

// The address a lower-cased text with blanks as "_" names, its parts read as numbers; nothing when
// a part does not fit in 32 bits.
std::optional<SearchQuery::Address> addressIn(const QString &normalized)
{
    // With "2:5020/1042", the first table gives "2" and "5020/1042", and the second gives "5020"
    // and "1042": zone 2, net 5020, node 1042.
    const TextTable zoneAndRest = SplitToTable(QStringLiteral(":"), normalized, 2, 2);
    const TextTable netAndNode = SplitToTable(QStringLiteral("/"), zoneAndRest.at(2), 2, 2);
    const std::optional<qint32> zone = roundToInt32(LeadingNumber(zoneAndRest.at(1)));
    const std::optional<qint32> net = roundToInt32(LeadingNumber(netAndNode.at(1)));
    const std::optional<qint32> node = roundToInt32(LeadingNumber(netAndNode.at(2)));
    // One part out of range drops the whole address, and every search for the query then ends
    // quietly.
    if (!zone || !net || !node)
        return std::nullopt;
    return SearchQuery::Address{*zone, *net, *node};
}

// The address read in four parts, and its domain (see SearchQuery::fullAddress).
void readFullAddress(const QString &normalized, SearchQuery &query)
{
    const qsizetype at = normalized.indexOf(u'@');
    // "2:5020/1042.7@fidonet" gives the domain "fidonet", the address "2:5020/1042.7", and from
    // the "." split node 1042 and point 7.
    query.domain = at < 0 ? QString() : normalized.sliced(at + 1);
    const QString address = at < 0 ? normalized : normalized.first(at);
    const TextTable zoneAndRest = SplitToTable(QStringLiteral(":"), address, 2, 2);
    const TextTable netAndNode = SplitToTable(QStringLiteral("/"), zoneAndRest.at(2), 2, 2);
    const TextTable nodeAndPoint = SplitToTable(QStringLiteral("."), netAndNode.at(2), 2, 2);
    const std::optional<qint32> zone = roundToInt32(LeadingNumber(zoneAndRest.at(1)));
    const std::optional<qint32> net = roundToInt32(LeadingNumber(netAndNode.at(1)));
    const std::optional<qint32> node = roundToInt32(LeadingNumber(nodeAndPoint.at(1)));
    const std::optional<qint32> point = roundToInt32(LeadingNumber(nodeAndPoint.at(2)));
    if (zone && net && node && point)
        query.fullAddress = SearchQuery::Address{*zone, *net, *node, *point};
}

// The address of an in: query: "zone:net/node", or "zone:net" for node 0.
std::optional<SearchQuery::Address> addressOfIn(const QString &text)
{
    // "2:5020" is read as "2:5020/0", so node 0 is implied. Text that already has a "/" goes to
    // fromText as it stands.
    const std::optional<NodeAddress> address = NodeAddress::fromText(text.contains(u'/') ? text
                                                                                         : text + QStringLiteral("/0"));
    if (!address)
        return std::nullopt;
    return SearchQuery::Address{address->zone, address->net, address->node, address->point};
}

} // namespace

SearchQuery SearchQuery::parse(const QString &text, Grammar grammar)
{
    const QString trimmed = trimBlanks(text);
    const qsizetype colon = trimmed.indexOf(u':');
    // Only the name is lower-cased; rest keeps its case for Flag and Status. With no colon, the
    // whole text is the name, so "sysop" alone is a Field query with an empty needle.
    const QString name = (colon < 0 ? trimmed : trimmed.first(colon)).toLower();
    const QString rest = colon < 0 ? QString() : trimmed.sliced(colon + 1);

    SearchQuery query;
    // The Find All kinds are tested first, so under FindAll "in:2:5020/1" is an In query. Under
    // Search it reaches the address branch.
    if (grammar == Grammar::FindAll && colon >= 0 && (name == u"flag" || name == u"status")) {
        query.kind = name == u"flag" ? Kind::Flag : Kind::Status;
        query.needle = trimBlanks(rest);
    } else if (grammar == Grammar::FindAll && colon >= 0 && name == u"in") {
        query.kind = Kind::In;
        query.address = addressOfIn(trimBlanks(rest));
    } else if (colon >= 0 && trimmed.contains(u'/')) {
        query.kind = Kind::Address;
        query.address = addressIn(blanksAsUnderscores(trimmed).toLower());
        // Both readings come from the same normalized text, so a blank after the colon becomes "_"
        // and makes the net read as 0.
        readFullAddress(blanksAsUnderscores(trimmed).toLower(), query);
    } else if (const int field = fieldNamed(name)) {
        query.kind = Kind::Field;
        query.field = field;
        query.needle = blanksAsUnderscores(trimBlanks(rest).toLower());
    } else {
        query.kind = Kind::Text;
        query.needle = blanksAsUnderscores(trimmed).toLower();
    }
    return query;
}
