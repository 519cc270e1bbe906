/*
 * Writes and reads the address forms: NodeAddress as decimal text and back from what a user types,
 * and ListAddress from a list's fields, with a text part wherever a field holds no signed number.
 * It also reads a pointlist Boss record's address, whose zone is optional.
 */
#include "nodelist/lines/Address.h"

#include "nodelist/lines/AddressKey.h"
#include "nodelist/lines/FieldNumber.h"

#include <array>
#include <charconv>

QString NodeAddress::text() const
{
    // Without QString::number, which takes long for what it does: vmr writes an address or more
    // for every item.
    QString text;
    text.reserve(3 * 11 + 2);
    const auto put = [&text](qint32 number) {
        std::array<char, 11> digits; // "-2147483648" at most
        // to_chars returns the end of the digits it wrote, so the view spans exactly those digits
        // and the array needs no terminating zero.
        text += QLatin1StringView(digits.data(),
                                  std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr);
    };
    put(zone);
    text += u':';
    put(net);
    text += u'/';
    put(node);
    if (point != 0) {
        text += u'.';
        put(point);
    }
    return text;
}

namespace {

// The number that `text` begins with up to `end` (the end of the text when end is 0): digits with
// a "-" before them at most, within 32 bits; `text` is left after it. Nothing when there is none,
// or when `end` does not follow it.
std::optional<qint32> takeNumber(QStringView &text, char16_t end)
{
    qsizetype digitsEnd = text.startsWith(u'-') ? 1 : 0;
    while (digitsEnd < text.size() && text[digitsEnd] >= u'0' && text[digitsEnd] <= u'9')
        ++digitsEnd;
    // With end 0 the digits must run to the end of the text; otherwise the next character must be
    // end. For "2:250/13" with ':' the digits stop at index 1, which holds ':', so the number is 2
    // and "250/13" is left.
    const bool ended = end == 0 ? digitsEnd == text.size() : digitsEnd < text.size() && text[digitsEnd] == end;
    if (!ended)
        return std::nullopt;
    bool fits = false;
    // toInt fails for no digits, for a lone "-" and for a value beyond 32 bits, so ":250/13" and
    // "-:1/2" both give nothing.
    const int number = text.first(digitsEnd).toInt(&fits);
    // The min keeps the slice inside the text when the number runs to its end and there is no end
    // character to skip.
    text = text.sliced(std::min(digitsEnd + 1, text.size()));
    return fits ? std::optional<qint32>(number) : std::nullopt;
}

} // namespace

std::optional<NodeAddress> NodeAddress::fromText(QStringView text)
{
    // Decided on the whole text before any of it is taken. With a "." present, the node must end
    // at one and a point must follow. So "2:250/13." reads node 13 but an empty point, which toInt
    // rejects.
    const bool hasPoint = text.contains(u'.');
    const std::optional<qint32> zone = takeNumber(text, u':');
    const std::optional<qint32> net = zone ? takeNumber(text, u'/') : std::nullopt;
    const std::optional<qint32> node = net ? takeNumber(text, hasPoint ? u'.' : 0) : std::nullopt;
    // Without a "." the point is 0, which is a value, so only a failed node or point returns
    // nothing.
    const std::optional<qint32> point = node && hasPoint ? takeNumber(text, 0) : std::optional<qint32>(0);
    if (!node || !point)
        return std::nullopt;
    return NodeAddress{*zone, *net, *node, *point};
}

ListAddress::Part ListAddress::Part::ofField(QByteArrayView field)
{
    const QByteArrayView trimmed = RecordFields::trimBlanks(field);
    if (const std::optional<qint32> number = signedNumber(trimmed))
        return ofNumber(*number);
    return {0, trimmed.toByteArray(), true};
}

QByteArray ListAddress::text() const
{
    QByteArray out = zone.written() + ':' + net.written() + '/' + node.written();
    if (hasPoint)
        out += '.' + point.written();
    return out;
}

std::optional<ListAddress> ListAddress::parse(QByteArrayView text)
{
    text = RecordFields::trimBlanks(text);
    const qsizetype colon = text.indexOf(':');
    // The "/" counts only after the ":", and a missing ":" also leaves slash at -1, so "250/13"
    // gives nothing.
    const qsizetype slash = colon < 0 ? -1 : text.indexOf('/', colon + 1);
    if (slash < 0)
        return std::nullopt;
    // Searched only after the "/", so a "." inside the zone or net field stays part of that
    // field's text.
    const qsizetype dot = text.indexOf('.', slash + 1);
    ListAddress address;
    address.zone = Part::ofField(text.first(colon));
    address.net = Part::ofField(text.sliced(colon + 1, slash - colon - 1));
    address.node = Part::ofField(text.sliced(slash + 1, (dot < 0 ? text.size() : dot) - slash - 1));
    address.hasPoint = dot >= 0;
    if (address.hasPoint)
        address.point = Part::ofField(text.sliced(dot + 1));
    return address;
}

bool ListAddress::readsBack() const
{
    return parse(text()) == *this;
}

std::optional<NodeAddress> ListAddress::toNodeAddress() const
{
    if (zone.isText || net.isText || node.isText || (hasPoint && point.isText))
        return std::nullopt;
    return NodeAddress{zone.number, net.number, node.number, hasPoint ? point.number : 0};
}

ListAddress ListAddress::of(const NodeAddress &address)
{
    ListAddress written{Part::ofNumber(address.zone),
                        Part::ofNumber(address.net),
                        Part::ofNumber(address.node),
                        {},
                        address.point != 0};
    if (written.hasPoint)
        written.point = Part::ofNumber(address.point);
    return written;
}

QByteArray ListAddress::key() const
{
    return AddressKey::of(*this);
}

std::optional<BossAddress> BossAddress::read(QByteArrayView field)
{
    const QByteArrayView address = RecordFields::trimBlanks(field);
    const qsizetype slash = address.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    const qsizetype colon = address.first(slash).indexOf(':');
    QByteArrayView node = address.sliced(slash + 1);
    if (const qsizetype dot = node.indexOf('.'); dot >= 0) {
        // Only a point number of 0 passes: "465/101.0" reads node 101, while "101.7" and "101."
        // (no digits, so no number) give nothing.
        if (FieldNumber::ofDigits(node.sliced(dot + 1)) != 0)
            return std::nullopt;
        node = node.first(dot);
    }
    // Without a ":", colon is -1, so this slice starts at 0 and runs slash bytes. For "240/2188"
    // the net is "240" and the zone stays empty.
    const std::optional<qint32> net = FieldNumber::ofDigits(address.sliced(colon + 1, slash - colon - 1));
    const std::optional<qint32> number = FieldNumber::ofDigits(node);
    if (!net || !number)
        return std::nullopt;
    BossAddress boss{std::nullopt, *net, *number};
    if (colon >= 0) {
        boss.zone = FieldNumber::ofDigits(address.first(colon));
        if (!boss.zone)
            return std::nullopt;
    }
    return boss;
}
