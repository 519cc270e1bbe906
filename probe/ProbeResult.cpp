/*
 * Turns a ProbeResult into words and JSON, and JSON back into a result. Each enum is written as
 * the word at its position in one of three word tables, and enumOfWord() maps a word back to the
 * value of its position, so the tables and the enums must stay in the same order. An unknown
 * optional field goes out as JSON null. It comes back as nullopt from null or from a value of the
 * wrong type. jsonKeys() gives the order of the keys, since a QJsonObject keeps its keys sorted
 * rather than in insertion order.
 */
#include "probe/ProbeResult.h"

#include <QJsonArray>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The words toJson() writes for each value of the enums, in their order.
const QLatin1StringView ConnectionWords[] = {"connected"_L1, "not tested"_L1, "resolution failed"_L1,
                                             "refused"_L1,   "no answer"_L1,  "unreachable"_L1};
// The empty word stands for None, which toJson() writes as null; fromJson() also finds it for a
// missing or empty value.
const QLatin1StringView EndWords[] = {""_L1,      "ok"_L1,           "error"_L1,  "busy"_L1,
                                      "fault"_L1, "closed early"_L1, "timeout"_L1};
const QLatin1StringView FamilyWords[] = {""_L1, "ipv4"_L1, "ipv6"_L1};

// These checks catch a value added to Connection or SessionEnd without a word; FamilyWords has no
// such check.
static_assert(std::size(ConnectionWords) == size_t(Connection::Unreachable) + 1);
static_assert(std::size(EndWords) == size_t(SessionEnd::Timeout) + 1);

template <typename Enum, size_t Count>
std::optional<Enum> enumOfWord(const QLatin1StringView (&words)[Count], const QString &word)
{
    // A word in no table gives nullopt. Otherwise the index of the word found is the enum value:
    // "refused" at index 3 gives Connection::Refused.
    const auto found = std::find(std::begin(words), std::end(words), word);
    return found == std::end(words) ? std::nullopt : std::optional<Enum>(Enum(found - std::begin(words)));
}

QJsonValue jsonOf(const std::optional<QString> &text)
{
    // A default QJsonValue is null, so an unknown value is still written, as null.
    return text ? QJsonValue(*text) : QJsonValue();
}

QJsonValue jsonOf(std::optional<bool> value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue jsonOf(std::optional<qint64> value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

std::optional<QString> textOf(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<bool> boolOf(const QJsonValue &value)
{
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<qint64> numberOf(const QJsonValue &value)
{
    // isDouble() is how QJsonValue marks any JSON number.
    return value.isDouble() ? std::optional<qint64>(value.toInteger()) : std::nullopt;
}

} // namespace

QString familyName(AddressFamily family)
{
    // Indexes the table by the enum's value: None, IPv4 and IPv6 are 0, 1 and 2.
    return FamilyWords[size_t(family)];
}

QString ProbeResult::endpoint() const
{
    if (host.isEmpty())
        return {};
    // A colon marks an IPv6 address, since a host name or an IPv4 address has none. "::1" and
    // 24554 give "[::1]:24554"; "node.example" and 24554 give "node.example:24554".
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(port);
}

QString ProbeResult::resultText() const
{
    // A failure to connect says all; only a connection goes on to how its session ended.
    switch (connection) {
    case Connection::NotTested:
        return u"not tested: "_s + reason;
    case Connection::ResolutionFailed:
        return u"resolution failed: "_s + reason;
    case Connection::Refused:
        return u"refused"_s;
    case Connection::NoAnswer:
        return reason;
    case Connection::Unreachable:
        return u"unreachable: "_s + reason;
    case Connection::Connected:
        break;
    }
    switch (end) {
    case SessionEnd::Ok:
        // With M_OK's argument "non-secure" this gives "session (non-secure)".
        return endText.isEmpty() ? u"session"_s : u"session (%1)"_s.arg(endText);
    case SessionEnd::Error:
        return u"M_ERR: "_s + endText;
    case SessionEnd::Busy:
        return u"M_BSY: "_s + endText;
    case SessionEnd::Fault:
        return u"protocol fault: "_s + endText;
    case SessionEnd::ClosedEarly:
        return u"closed early: "_s + endText;
    case SessionEnd::Timeout:
        return endText;
    case SessionEnd::None:
        break;
    }
    // Connected with no end recorded gives empty text.
    return {};
}

QString ProbeResult::agreementText() const
{
    // Without M_ADR there is nothing to agree with, so the text is empty.
    if (!addressListed)
        return {};
    QStringList words{*addressListed ? u"listed"_s : u"not listed"_s};
    const std::pair<std::optional<bool>, QLatin1StringView> fields[] = {{stationAgrees, "station"_L1},
                                                                        {sysopAgrees, "sysop"_L1},
                                                                        {locationAgrees, "location"_L1}};
    for (const auto &[agrees, name] : fields) {
        // Comparing with false skips nullopt, so only a field the remote said and that differs is
        // named. Listed, a differing station and an unknown sysop give "listed; station differs".
        if (agrees == false)
            words.append(name + " differs"_L1);
    }
    return words.join(u"; "_s);
}

const QList<QLatin1StringView> &ProbeResult::jsonKeys()
{
    // These are the same 26 keys toJson() inserts, in its insertion order; a key added to one must
    // be added to the other.
    static const QList<QLatin1StringView> keys = {"address"_L1,
                                                  "network"_L1,
                                                  "host"_L1,
                                                  "port"_L1,
                                                  "endpoint"_L1,
                                                  "family"_L1,
                                                  "ip"_L1,
                                                  "tested_at"_L1,
                                                  "connection"_L1,
                                                  "reason"_L1,
                                                  "connect_ms"_L1,
                                                  "adr_ms"_L1,
                                                  "sys"_L1,
                                                  "zyz"_L1,
                                                  "loc"_L1,
                                                  "ver"_L1,
                                                  "ndl"_L1,
                                                  "time"_L1,
                                                  "addresses"_L1,
                                                  "address_listed"_L1,
                                                  "station_agrees"_L1,
                                                  "sysop_agrees"_L1,
                                                  "location_agrees"_L1,
                                                  "end"_L1,
                                                  "end_text"_L1,
                                                  "session"_L1};
    return keys;
}

QJsonObject ProbeResult::toJson() const
{
    QJsonObject object;
    object.insert("address"_L1, address);
    object.insert("network"_L1, network.isEmpty() ? QJsonValue() : QJsonValue(network));
    object.insert("host"_L1, host.isEmpty() ? QJsonValue() : QJsonValue(host));
    // Port 0 stands for none and is written as null; fromJson() turns null back into 0.
    object.insert("port"_L1, port > 0 ? QJsonValue(port) : QJsonValue());
    // endpoint and session are derived from host, port and end, so fromJson() reads neither back.
    object.insert("endpoint"_L1, host.isEmpty() ? QJsonValue() : QJsonValue(endpoint()));
    object.insert("family"_L1, family == AddressFamily::None ? QJsonValue() : QJsonValue(familyName(family)));
    object.insert("ip"_L1, ip.isEmpty() ? QJsonValue() : QJsonValue(ip));
    // Written in UTC with milliseconds, so fromJson() gets the same instant back. An invalid time
    // is written as null and reads back as invalid.
    object.insert("tested_at"_L1,
                  testedAt.isValid() ? QJsonValue(testedAt.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue());
    // connection is never null: every value has a word.
    object.insert("connection"_L1, QString(ConnectionWords[size_t(connection)]));
    object.insert("reason"_L1, reason.isEmpty() ? QJsonValue() : QJsonValue(reason));
    object.insert("connect_ms"_L1, jsonOf(connectMs));
    object.insert("adr_ms"_L1, jsonOf(addressesMs));
    object.insert("sys"_L1, jsonOf(remote.system));
    object.insert("zyz"_L1, jsonOf(remote.sysop));
    object.insert("loc"_L1, jsonOf(remote.location));
    object.insert("ver"_L1, jsonOf(remote.mailer));
    object.insert("ndl"_L1, jsonOf(remote.nodeInfo));
    object.insert("time"_L1, jsonOf(remote.time));
    object.insert("addresses"_L1,
                  remote.addresses ? QJsonValue(QJsonArray::fromStringList(*remote.addresses)) : QJsonValue());
    object.insert("address_listed"_L1, jsonOf(addressListed));
    object.insert("station_agrees"_L1, jsonOf(stationAgrees));
    object.insert("sysop_agrees"_L1, jsonOf(sysopAgrees));
    object.insert("location_agrees"_L1, jsonOf(locationAgrees));
    object.insert("end"_L1, end == SessionEnd::None ? QJsonValue() : QJsonValue(QString(EndWords[size_t(end)])));
    // endText is written for any session that connected, even when it is empty.
    object.insert("end_text"_L1, end == SessionEnd::None ? QJsonValue() : QJsonValue(endText));
    object.insert("session"_L1, answered());
    return object;
}

std::optional<ProbeResult> ProbeResult::fromJson(const QJsonObject &object)
{
    // A missing or non-string connection gives an empty word, which no connection has, so the
    // object is refused.
    const std::optional<Connection> connection = enumOfWord<Connection>(ConnectionWords,
                                                                        object.value("connection"_L1).toString());
    const QJsonValue endValue = object.value("end"_L1);
    // Null means None. A missing key gives an empty word, which is None too, and an unknown word
    // refuses the object.
    const std::optional<SessionEnd> end = endValue.isNull() ? std::optional<SessionEnd>(SessionEnd::None)
                                                            : enumOfWord<SessionEnd>(EndWords, endValue.toString());
    const std::optional<AddressFamily> family = enumOfWord<AddressFamily>(FamilyWords,
                                                                          object.value("family"_L1).toString());
    // Only address, connection, end and family decide whether the object is a result; the other
    // fields fall back to empty, zero or nullopt.
    if (!object.value("address"_L1).isString() || !connection || !end || !family)
        return std::nullopt;
    ProbeResult result;
    result.address = object.value("address"_L1).toString();
    result.network = object.value("network"_L1).toString();
    result.host = object.value("host"_L1).toString();
    // Clamped before the narrowing: 70000 becomes 65535 and -1 becomes 0.
    result.port = quint16(std::clamp<qint64>(object.value("port"_L1).toInteger(), 0, 65535));
    result.family = *family;
    result.ip = object.value("ip"_L1).toString();
    result.testedAt = QDateTime::fromString(object.value("tested_at"_L1).toString(), Qt::ISODateWithMs);
    result.connection = *connection;
    result.reason = object.value("reason"_L1).toString();
    result.connectMs = numberOf(object.value("connect_ms"_L1));
    result.addressesMs = numberOf(object.value("adr_ms"_L1));
    result.remote.system = textOf(object.value("sys"_L1));
    result.remote.sysop = textOf(object.value("zyz"_L1));
    result.remote.location = textOf(object.value("loc"_L1));
    result.remote.mailer = textOf(object.value("ver"_L1));
    result.remote.nodeInfo = textOf(object.value("ndl"_L1));
    result.remote.time = textOf(object.value("time"_L1));
    // A non-array, null included, leaves addresses nullopt, as toJson() wrote for a remote that
    // sent no M_ADR. A non-string element becomes an empty word.
    if (const QJsonValue addresses = object.value("addresses"_L1); addresses.isArray()) {
        QStringList words;
        for (const QJsonValue &word : addresses.toArray())
            words.append(word.toString());
        result.remote.addresses = words;
    }
    result.addressListed = boolOf(object.value("address_listed"_L1));
    result.stationAgrees = boolOf(object.value("station_agrees"_L1));
    result.sysopAgrees = boolOf(object.value("sysop_agrees"_L1));
    result.locationAgrees = boolOf(object.value("location_agrees"_L1));
    result.end = *end;
    result.endText = object.value("end_text"_L1).toString();
    return result;
}
