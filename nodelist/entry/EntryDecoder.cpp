/*
 * Decodes one nodelist record's bytes into a DecodedEntry for a reader. decodeRecord and
 * EntryDecoder::decode both run a RecordDecoder, which splits the record into eight fields, reads
 * keyword and phone, then decodes each flag in turn while collecting the service, address and
 * mail-tunnel flags. Only once every flag is seen does it resolve services and tunnels against the
 * hosts and addresses gathered, and look for flags that contradict each other. EntryDecoder adds
 * what the tree knows: the Point keyword of keywordless points, the addresses of the zone, region,
 * net and hub above the item, and the zone's mail hour. It keeps the routing of the last parent
 * and the hub of the last node asked, so decoding sibling items in order reuses that work.
 */
#include "nodelist/entry/EntryDecoder.h"

#include "common/Ascii.h"
#include "common/modCommonFunctions.h"
#include "nodelist/entry/EntryText.h"
#include "nodelist/entry/FlagTable.h"
#include "nodelist/entry/ServiceProtocols.h"
#include "nodelist/lines/InternetAddress.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/tree/AddressResolver.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

LocalClock LocalClock::system()
{
    // The system time zone and the current moment in UTC, the two things the local times are
    // derived from.
    return {QTimeZone::systemTimeZone(), QDateTime::currentDateTimeUtc()};
}

namespace {

using modCommonFunctions::trimBlanks;
using Encoding = TextCodec::Encoding;

// --- Characters and texts ---------------------------------------------------------------------

// Whether a keyword field is the keyword `upper`, compared as the tree compares keywords: ASCII
// letters in any case, and other letters after upper-casing (a dotless i becomes I).
bool keywordIs(QByteArrayView field, QByteArrayView upper, Encoding encoding)
{
    // Upper-casing never makes a text shorter, and no character takes more than four bytes.
    if (field.size() > 4 * upper.size())
        return false;
    // ASCII fields are compared case-blind without decoding; any other field is decoded in the
    // record's encoding and compared in keywordOf's form.
    if (TextCodec::isAscii(field))
        return Ascii::equalsCaseBlind(field, upper);
    return keywordOf(TextCodec::decode(field, encoding)) == QLatin1StringView(upper);
}

// A piece of the record as the decoded entry keeps it: at most MaxDecodedText characters, a longer
// one cut and ended with "…". Only the first bytes are decoded, however long the piece.
QString keptText(QByteArrayView bytes, Encoding encoding)
{
    // No character takes more than four bytes.
    constexpr qsizetype MostBytes = MaxDecodedText * 4;
    // At most 1,020 bytes, MaxDecodedText times four, are decoded, enough for 255 characters of
    // any width.
    QString text = TextCodec::decode(bytes.first(std::min(bytes.size(), MostBytes)), encoding);
    // A cut text keeps 254 characters and the ellipsis, 255 in all: 300 ASCII bytes give 254
    // letters and "…".
    if (text.size() > MaxDecodedText || bytes.size() > MostBytes)
        text = text.first(std::min(text.size(), MaxDecodedText - 1)) + QChar(0x2026);
    return text;
}

// --- Internet addresses -----------------------------------------------------------------------

// What an internet flag's value says: "host", "port", "host:port", "[IPv6]" or "[IPv6]:port".
struct InternetValue
{
    std::optional<QString> host; // an IPv6 address without its brackets
    std::optional<quint16> port;
    QString problem;
};

// The forms are tried in a fixed order: brackets, all digits as a port alone, an "@", two or more
// colons, then a host with an optional port.
InternetValue readInternetValue(QByteArrayView value, Encoding encoding)
{
    InternetValue result;
    const auto kept = [encoding](QByteArrayView bytes) { return keptText(bytes, encoding); };
    // The problem names the port as written, shortened by keptText; the port stays empty when it
    // cannot be read.
    const auto readPort = [&](QByteArrayView text) {
        result.port = portNumber(text);
        if (!result.port)
            result.problem = QStringLiteral("port \"%1\" is not a number from 1 to 65535").arg(kept(text));
    };
    // An empty value reads as no host, no port and no problem.
    if (value.isEmpty())
        return result;
    if (value.front() == '[') {
        const qsizetype close = value.indexOf(']');
        if (close < 0) {
            result.problem = QStringLiteral("the bracket of \"%1\" does not close").arg(kept(value));
            return result;
        }
        const QByteArrayView address = value.sliced(1, close - 1);
        if (!isIpv6(address)) {
            result.problem = QStringLiteral("\"%1\" is not an IPv6 address").arg(kept(address));
            return result;
        }
        result.host = QString::fromLatin1(address);
        const QByteArrayView after = value.sliced(close + 1);
        if (after.startsWith(':'))
            readPort(after.sliced(1));
        else if (!after.isEmpty())
            result.problem = QStringLiteral("\"%1\" after the IPv6 address is no port").arg(kept(after));
        return result;
    }
    // "24555" is a port alone; the flag then takes its host from elsewhere.
    if (Ascii::isDigits(value)) {
        readPort(value);
        return result;
    }
    if (value.contains('@')) {
        result.problem = QStringLiteral("\"%1\" is an e-mail address, not a host").arg(kept(value));
        return result;
    }
    const qsizetype colon = value.indexOf(':');
    // A host with a port holds one colon; two or more mean a bare IPv6 address or nothing
    // readable.
    if (colon >= 0 && value.indexOf(':', colon + 1) >= 0) {
        result.problem = isIpv6(value) ? QStringLiteral("the IPv6 address \"%1\" lacks its brackets").arg(kept(value))
                                       : QStringLiteral("\"%1\" is not a host and port").arg(kept(value));
        return result;
    }
    const QByteArrayView host = colon < 0 ? value : value.first(colon);
    if (isHostName(host) || isIpv4(host))
        result.host = QString::fromLatin1(host);
    else
        result.problem = QStringLiteral("\"%1\" is not a host name or address").arg(kept(host));
    // The port is read only after a good host, so at most one problem is reported.
    if (colon >= 0 && result.problem.isEmpty())
        readPort(value.sliced(colon + 1));
    return result;
}

// A host name or address written as the system name; nothing for any other name.
std::optional<QString> stationHost(QByteArrayView station)
{
    if (isHostName(station) || isIpv4(station) || isIpv6(station))
        return QString::fromLatin1(station);
    // A bracketed IPv6 system name loses its brackets; "[]" is too short to qualify.
    if (station.size() > 2 && station.front() == '[' && station.back() == ']' && isIpv6(station.sliced(1).chopped(1)))
        return QString::fromLatin1(station.sliced(1).chopped(1));
    return std::nullopt;
}

// --- Status -----------------------------------------------------------------------------------

constexpr const char *PointMeaning = "Point of the node listed above it";

void readKeyword(QByteArrayView keyword, Encoding encoding, EntryStatus &status)
{
    struct Keyword
    {
        const char *upper;
        EntryKeyword keyword;
        const char *meaning;
    };
    static constexpr Keyword Keywords[] = {
        {"ZONE", EntryKeyword::Zone, "Zone coordinator"},
        {"REGION", EntryKeyword::Region, "Regional coordinator"},
        {"HOST", EntryKeyword::Host, "Net host: coordinator of its net"},
        {"HUB", EntryKeyword::Hub, "Hub: routes mail for a group of nodes in its net"},
        {"PVT", EntryKeyword::Pvt, "Private: no public phone; mail goes through its hub or host"},
        {"HOLD", EntryKeyword::Hold,
         "Hold: not reachable for now; mail is held for pickup or goes through its hub or host"},
        {"DOWN", EntryKeyword::Down, "Down: not operating; do not send mail to it"},
        {"POINT", EntryKeyword::Point, PointMeaning},
    };
    // The keyword is kept as written, even when it matches none of the table.
    status.keywordText = keptText(keyword, encoding);
    // No keyword at all is an ordinary node.
    if (keyword.isEmpty()) {
        status.keyword = EntryKeyword::None;
        status.meaning = QStringLiteral("Node");
        return;
    }
    // The table is tried in order and the first keyword that matches wins; none matching gives
    // Other.
    for (const Keyword &known : Keywords) {
        if (keywordIs(keyword, QByteArrayView(known.upper), encoding)) {
            status.keyword = known.keyword;
            status.meaning = QString::fromLatin1(known.meaning);
            return;
        }
    }
    status.keyword = EntryKeyword::Other;
    status.meaning = QStringLiteral("Unknown keyword");
}

void readPhone(QByteArrayView phone, Encoding encoding, EntryStatus &status)
{
    status.phone = keptText(phone, encoding);
    // The meaning follows phoneKind's reading of the field; an empty field reads as Other.
    status.phoneKind = phoneKind(phone);
    switch (status.phoneKind) {
    case PhoneKind::Unpublished:
        status.phoneMeaning = QStringLiteral("Unpublished: never dial this node");
        return;
    case PhoneKind::Other:
        status.phoneMeaning = phone.isEmpty() ? QStringLiteral("No phone given")
                                              : QStringLiteral("Not a phone number: kept as written");
        return;
    case PhoneKind::NoDialUp:
        status.phoneMeaning = QStringLiteral("No dial-up line");
        return;
    case PhoneKind::InternetAddress:
        status.phoneAddress = QString::fromLatin1(internetAddressOfPhone(phone));
        status.phoneMeaning = QStringLiteral("No dial-up line: internet-only node at %1").arg(status.phoneAddress);
        return;
    case PhoneKind::Number:
        break;
    }
    // The country code is the text before the first dash, or the whole phone when it has none.
    const qsizetype dash = phone.indexOf('-');
    status.phoneMeaning = QStringLiteral("Dial-up number, country code %1")
                              .arg(keptText(dash < 0 ? phone : phone.first(dash), encoding));
}

// --- Flags ------------------------------------------------------------------------------------

// The hour and minute of a T flag's letter: A to X are the hours 0 to 23, a to x half past them.
std::optional<int> onlineTimeMinutes(char letter)
{
    // "TUb" reads U as 20 * 60 = 1200 (20:00) and b as 1 * 60 + 30 = 90 (01:30).
    if (letter >= 'A' && letter <= 'X')
        return (letter - 'A') * 60;
    if (letter >= 'a' && letter <= 'x')
        return (letter - 'a') * 60 + 30;
    return std::nullopt;
}

// The mail hours of zones 1 to 4 as the standard lists them (informative; they may change).
struct ZoneMailHour
{
    int zone;
    int utcStart;
};
// UTC starts of the listed zones' mail hours: zone 1 at 09:00, zone 2 at 02:30, zone 3 at 17:00
// and zone 4 at 08:00.
constexpr ZoneMailHour ZoneMailHours[] = {{1, 9 * 60}, {2, 2 * 60 + 30}, {3, 17 * 60}, {4, 8 * 60}};

// Zones outside the table have none, so no zone period is added for them.
std::optional<int> mailHourStartOfZone(int zone)
{
    for (const ZoneMailHour &hour : ZoneMailHours) {
        if (hour.zone == zone)
            return hour.utcStart;
    }
    return std::nullopt;
}

// The moment of the reader's clock, the start of 1970 when it has none.
QDateTime momentOf(const LocalClock &clock)
{
    // With no valid moment the start of 1970 is used, so the offset and zone name still have a
    // moment to be judged at.
    return clock.now.isValid() ? clock.now : QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
}

// The reader's offset from UTC in minutes, and the name of its time zone: 0 and "UTC" without a
// valid zone.
int localOffsetMinutes(const LocalClock &clock)
{
    // offsetFromUtc is in seconds: 3,600 gives 60 minutes and 19,800 gives 330.
    return clock.zone.isValid() ? int(std::lround(clock.zone.offsetFromUtc(momentOf(clock)) / 60.0)) : 0;
}

QString localZoneName(const LocalClock &clock)
{
    return clock.zone.isValid() ? clock.zone.abbreviation(momentOf(clock)) : QStringLiteral("UTC");
}

// Decodes one record: the fields are read first, the flags one by one, and the services, tunnels
// and conflicts last, from what the flags left in its members.
class RecordDecoder
{
public:
    RecordDecoder(Encoding encoding, int localOffsetMinutes, const QString &localZoneName)
        : m_encoding(encoding)
    {
        m_entry.availability.localOffsetMinutes = localOffsetMinutes;
        m_entry.availability.localZoneName = localZoneName;
    }

    // Reads the record into entry().
    void decode(QByteArrayView record)
    {
        // The keyword, number, station, location, sysop, phone and speed, and the flags after them.
        const std::array<QByteArrayView, 8> fields = RecordFields(record).split<8>();
        // The fields are numbered from 0 here: 0 is the keyword, 2 the station, 5 the phone and 7
        // the flags.
        readKeyword(trimBlanks(fields[0]), m_encoding, m_entry.status);
        m_station = trimBlanks(fields[2]);
        readPhone(trimBlanks(fields[5]), m_encoding, m_entry.status);
        // Each flag field that flagsOf yields is read in record order, so user flags after "U"
        // keep their place.
        for (const QByteArrayView flag : RecordFields::flagsOf(fields[7])) {
            // Past the flags kept, each field that holds something counts as one flag.
            if (qsizetype(m_entry.flags.size()) >= MaxDecodedFlags)
                m_entry.omittedFlags += flag.isEmpty() ? 0 : 1;
            else
                readFlagField(flag);
        }
        // These run after every flag is read: a service flag may come before the INA flag that
        // gives its host, and the IEM address may follow the tunnels it serves.
        resolveServices();
        resolveMailTunnels();
        findConflicts();
    }

    DecodedEntry &entry() { return m_entry; }

    // Adds a period to the entry's availability, with its local times, and returns it.
    const OnlinePeriod &addPeriod(PeriodSource source, const QString &flag, int utcStart, int utcEnd)
    {
        EntryAvailability &availability = m_entry.availability;
        const auto local = [&availability](int minutes) {
            // The double modulo keeps negative sums in 0 to 1439: 30 minutes UTC at offset -300
            // gives -270, then 1170 (19:30).
            return ((minutes + availability.localOffsetMinutes) % 1440 + 1440) % 1440;
        };
        // The callers read the period returned at once, to write the flag's meaning.
        availability.periods.push_back({source, flag, utcStart, utcEnd, local(utcStart), local(utcEnd)});
        return availability.periods.back();
    }

private:
    void readFlagField(QByteArrayView field)
    {
        // Empty fields make no flag and are not counted.
        if (field.isEmpty())
            return;
        // A lone "U" marks every later flag as a user flag and is not a flag itself.
        if (field == "U" || field == "u") {
            m_inUserFlags = true;
            return;
        }
        // Mail hours may be joined ("#02#09"): each "#" or "!" begins one.
        if (field.front() == '#' || field.front() == '!') {
            // "#02#09" becomes "#02" and "#09", each decoded as a flag of its own.
            while (!field.isEmpty()) {
                qsizetype next = 1;
                while (next < field.size() && field[next] != '#' && field[next] != '!')
                    ++next;
                addFlag(field.first(next), field.first(next));
                field = field.sliced(next);
            }
            return;
        }
        // A "U" glued to the first user flag (an old form): no other flag begins with "U".
        if (!m_inUserFlags && field.size() > 1 && field.front() == 'U') {
            m_inUserFlags = true;
            addFlag(field, field.sliced(1));
            return;
        }
        addFlag(field, field);
    }

    // Decodes one flag: `flag` is what `written` says once a glued "U" is gone.
    void addFlag(QByteArrayView written, QByteArrayView flag)
    {
        // One field may give several mail hours, so the bound is checked again for each flag.
        if (qsizetype(m_entry.flags.size()) >= MaxDecodedFlags) {
            ++m_entry.omittedFlags;
            return;
        }
        // "IBN:24555" splits at its first colon into IBN and 24555; "IBN:" has a value, empty.
        const qsizetype colon = flag.indexOf(':');
        const QByteArrayView name = colon < 0 ? flag : flag.first(colon);
        const std::optional<QByteArrayView> value = colon < 0 ? std::nullopt
                                                              : std::optional<QByteArrayView>(flag.sliced(colon + 1));
        DecodedFlag decoded;
        decoded.text = keptText(written, m_encoding);
        // When neither a glued "U" nor a colon cuts the name, it is the text as written and is not
        // decoded twice.
        decoded.name = name.size() == written.size() ? decoded.text : keptText(name, m_encoding);
        if (value)
            decoded.value = keptText(*value, m_encoding);
        decoded.user = m_inUserFlags;
        const qsizetype index = qsizetype(m_entry.flags.size());

        // The flag table comes first, so a registered name is never read by the T, "#" or G forms;
        // a flag matching none stays unknown, with no meaning.
        if (name.isEmpty()) {
            // ":value" alone: nothing to look up; kept as an unknown flag.
        } else if (const RegisteredFlag *registered = findRegisteredFlag(name)) {
            decoded.known = true;
            decoded.kind = registered->kind;
            decoded.meaning = registered->meaning;
            readValue(decoded, *registered, name, value, index);
        } else if (name.size() == 3 && name.front() == 'T') {
            readOnlineTimes(decoded, name, value);
        } else if (name.front() == '#' || name.front() == '!') {
            readMailHour(decoded, name, value);
        } else if (name.size() > 1 && name.front() == 'G' && !value
                   && std::all_of(name.begin() + 1, name.end(),
                                  [](char c) { return Ascii::isLetter(c) || Ascii::isDigit(c); })) {
            decoded.known = true;
            decoded.kind = FlagKind::Gateway;
            decoded.meaning = Ascii::equalsCaseBlind(name, "GUUCP")
                ? QStringLiteral("Gateway between FidoNet and internet e-mail (UUCP)")
                : QStringLiteral("Gateway to another network: %1").arg(keptText(name.sliced(1), m_encoding));
        }
        m_entry.flags.push_back(std::move(decoded));
    }

    void readValue(DecodedFlag &decoded, const RegisteredFlag &registered, QByteArrayView name,
                   std::optional<QByteArrayView> value, qsizetype index)
    {
        switch (registered.kind) {
        case FlagKind::InternetService: {
            // A service flag without a value still makes services, with the host and port found
            // later in resolveServices.
            if (!value || value->isEmpty()) {
                m_serviceFlags.push_back({index, name, {}});
                return;
            }
            InternetValue read = readInternetValue(*value, m_encoding);
            decoded.problem = read.problem;
            // A flag whose value cannot be read makes no service; a good host is also offered to
            // the hostless service flags, once per host.
            if (read.problem.isEmpty()) {
                if (read.host && !m_flagHosts.contains(*read.host))
                    m_flagHosts.append(*read.host);
                m_serviceFlags.push_back({index, name, read});
            }
            return;
        }
        case FlagKind::InternetAddress:
            // INO4 also belongs to the address kind but gives no address; it only marks the entry.
            if (Ascii::equalsCaseBlind(name, "INO4")) {
                m_entry.noIncomingIpv4 = true;
                if (value)
                    decoded.problem = QStringLiteral("INO4 takes no value");
                return;
            }
            readDefaultAddress(decoded, name, value);
            return;
        case FlagKind::MailTunnel:
            // Only an e-mail address is a good value; a bad one makes no tunnel. The first good
            // IEM address becomes the address of the tunnels that give none.
            if (value && !value->isEmpty()) {
                if (isEmailAddress(*value)) {
                    decoded.meaning += QStringLiteral(", to ") + *decoded.value;
                    if (Ascii::equalsCaseBlind(name, "IEM") && !m_defaultEmail)
                        m_defaultEmail = *decoded.value;
                } else {
                    decoded.problem = QStringLiteral("\"%1\" is not an e-mail address").arg(*decoded.value);
                    return;
                }
            }
            m_tunnelFlags.push_back({index, name, value && !value->isEmpty() ? decoded.value : std::nullopt});
            return;
        case FlagKind::DomainRoot:
            // The value must be a domain name; it takes the place of "ROOT" in the table's
            // meaning.
            if (!value || !isDomainName(*value, 1)) {
                decoded.problem = QStringLiteral("a domain name is expected after \":\"");
                return;
            }
            decoded.meaning.replace(QStringLiteral("ROOT"), *decoded.value);
            return;
        default:
            // Any other registered flag takes no value; CM and ICM also set the entry's all-day
            // availability.
            if (Ascii::equalsCaseBlind(name, "CM"))
                m_entry.availability.mailAlways = true;
            else if (Ascii::equalsCaseBlind(name, "ICM"))
                m_entry.availability.internetAlways = true;
            if (value)
                decoded.problem = QStringLiteral("%1 takes no value").arg(decoded.name);
            return;
        }
    }

    // INA, and the IP flag that came before it: where the internet flags without a host connect.
    void readDefaultAddress(DecodedFlag &decoded, QByteArrayView name, std::optional<QByteArrayView> value)
    {
        const bool ina = Ascii::equalsCaseBlind(name, "INA");
        // An IP flag without an address passes quietly; only INA is expected to carry one.
        if (!value || value->isEmpty()) {
            if (ina)
                decoded.problem = QStringLiteral("INA needs an address");
            return;
        }
        const InternetValue read = readInternetValue(*value, m_encoding);
        // "INA:24555" reads as a port alone, with no host and no problem, hence the message that
        // INA takes no port.
        if (!read.host) {
            decoded.problem = read.problem.isEmpty() ? QStringLiteral("%1 takes no port").arg(decoded.name)
                                                     : read.problem;
            return;
        }
        // The address is good even when a port (or anything else) follows it.
        if (read.port || !read.problem.isEmpty())
            decoded.problem = QStringLiteral("%1 takes no port; what follows the address is left out").arg(decoded.name);
        decoded.meaning += QStringLiteral(": ") + *read.host;
        // INA and IP hosts are kept apart so that INA hosts are preferred as fallbacks; each host
        // is kept once, in flag order.
        QStringList &hosts = ina ? m_inaHosts : m_ipHosts;
        if (!hosts.contains(*read.host))
            hosts.append(*read.host);
    }

    void readOnlineTimes(DecodedFlag &decoded, QByteArrayView name, std::optional<QByteArrayView> value)
    {
        const std::optional<int> start = onlineTimeMinutes(name[1]);
        const std::optional<int> end = onlineTimeMinutes(name[2]);
        // A value is a problem even when both letters are good.
        if (!start || !end || value) {
            decoded.problem = value ? QStringLiteral("an online-times flag takes no value")
                                    : QStringLiteral("an online-times flag takes two letters from A to X or a to x");
            return;
        }
        decoded.known = true;
        decoded.kind = FlagKind::OnlineTimes;
        const OnlinePeriod &period = addPeriod(PeriodSource::OnlineTimes, decoded.text, *start, *end);
        decoded.meaning = QStringLiteral("Online %1").arg(periodTimesText(period, m_entry.availability));
    }

    void readMailHour(DecodedFlag &decoded, QByteArrayView name, std::optional<QByteArrayView> value)
    {
        const QByteArrayView digits = name.sliced(1);
        // "#9", "#24" and "#09:x" are refused: exactly two digits, at most 23, and no value.
        if (digits.size() != 2 || !Ascii::isDigits(digits) || digits.toInt() > 23 || value) {
            decoded.problem = QStringLiteral("a mail hour is \"#\" or \"!\" and an hour from 00 to 23");
            return;
        }
        decoded.known = true;
        decoded.kind = FlagKind::MailHour;
        const int hour = digits.toInt();
        const ZoneMailHour *zoneHour = nullptr;
        // A hour matching a listed zone takes that zone's start: "#02" gives zone 2's 02:30, "#09"
        // zone 1's 09:00; no two listed zones share an hour.
        for (const ZoneMailHour &known : ZoneMailHours) {
            if (known.utcStart / 60 == hour)
                zoneHour = &known;
        }
        const int start = zoneHour ? zoneHour->utcStart : hour * 60;
        // The period lasts an hour and may pass midnight: "#23" runs from 1380 to 0.
        const OnlinePeriod &period = addPeriod(PeriodSource::MailHour, decoded.text, start, (start + 60) % 1440);
        const QString compatibility = name.front() == '#' ? QStringLiteral("Bell 212A compatible")
                                                          : QStringLiteral("not Bell 212A compatible");
        decoded.meaning = zoneHour
            ? QStringLiteral("Also keeps zone %1's mail hour, %2; %3")
                  .arg(QString::number(zoneHour->zone), periodTimesText(period, m_entry.availability), compatibility)
            : QStringLiteral("Also keeps a mail hour, %1; %2")
                  .arg(periodTimesText(period, m_entry.availability), compatibility);
    }

    void resolveServices()
    {
        if (m_serviceFlags.empty())
            return;
        struct Source
        {
            QStringList hosts;
            AddressSource source;
        };
        // Where a flag without a host of its own connects, best first.
        std::vector<Source> fallbacks = {{m_inaHosts, AddressSource::InaFlag},
                                         {m_ipHosts, AddressSource::IpFlag},
                                         {m_flagHosts, AddressSource::OtherFlag}};
        if (const std::optional<QString> host = stationHost(m_station))
            fallbacks.push_back({{*host}, AddressSource::StationField});
        if (m_entry.status.phoneKind == PhoneKind::InternetAddress)
            fallbacks.push_back({{m_entry.status.phoneAddress}, AddressSource::PhoneField});
        fallbacks.push_back({{QString()}, AddressSource::None});
        const auto fallback = std::find_if(fallbacks.begin(), fallbacks.end(),
                                           [](const Source &source) { return !source.hosts.isEmpty(); });

        for (const ServiceFlag &flag : m_serviceFlags) {
            // The service flags are those of the protocol table, which the flag table registers.
            const ServiceProtocolFacts *named = serviceOfFlag(flag.name);
            const ServiceProtocolFacts &protocol = named ? *named : factsOf(ServiceProtocol::Binkp);
            const bool ownHost = flag.value.host.has_value();
            // A flag's own host wins; otherwise the first fallback with hosts serves, and the
            // flag's port, if any, still applies: "IBN:24555" with an INA host gives that host at
            // 24555.
            const Source own{{ownHost ? *flag.value.host : QString()}, AddressSource::Flag};
            const Source &source = ownHost ? own : *fallback;

            QStringList endpoints;
            // Each host of the chosen source makes one service, so two INA hosts give two services
            // for every hostless flag.
            for (const QString &host : source.hosts) {
                InternetService service;
                service.flagIndex = flag.index;
                service.flag = QString::fromLatin1(protocol.flag);
                service.protocol = protocol.protocol;
                // The None source leaves the host empty; the port is still the flag's or the
                // protocol's default.
                if (source.source != AddressSource::None)
                    service.host = host;
                service.port = flag.value.port.value_or(protocol.defaultPort);
                service.defaultPort = !flag.value.port.has_value();
                service.hostSource = source.source;
                // The meaning shows at most four endpoints; the rest are counted as "and N more".
                if (endpoints.size() < 4)
                    endpoints.append(service.host ? endpointText(service) : QString());
                // Services past MaxDecodedServices are counted but not kept.
                if (qsizetype(m_entry.services.size()) < MaxDecodedServices)
                    m_entry.services.push_back(std::move(service));
                else
                    ++m_entry.omittedServices;
            }
            // flag.index is the place the flag took in the entry's flags when readValue saw it.
            QString &meaning = m_entry.flags[size_t(flag.index)].meaning;
            if (source.source == AddressSource::None) {
                meaning += QStringLiteral(", port %1; no host given")
                               .arg(QString::number(flag.value.port.value_or(protocol.defaultPort)));
            } else {
                meaning += QStringLiteral(", at ") + endpoints.join(QStringLiteral(", "));
                if (source.hosts.size() > endpoints.size())
                    meaning += QStringLiteral(" and %1 more")
                                   .arg(QString::number(source.hosts.size() - endpoints.size()));
            }
        }
    }

    void resolveMailTunnels()
    {
        if (m_tunnelFlags.empty())
            return;
        // IEM is a tunnel of its own only when no other e-mail flag names one; else it gives them
        // their address.
        const bool othersListed = std::any_of(m_tunnelFlags.begin(), m_tunnelFlags.end(), [](const TunnelFlag &flag) {
            return !Ascii::equalsCaseBlind(flag.name, "IEM");
        });
        std::optional<QString> stationEmail;
        if (isEmailAddress(m_station))
            stationEmail = QString::fromLatin1(m_station);
        for (const TunnelFlag &flag : m_tunnelFlags) {
            if (othersListed && Ascii::equalsCaseBlind(flag.name, "IEM"))
                continue;
            MailTunnel tunnel;
            tunnel.flagIndex = flag.index;
            tunnel.flag = m_entry.flags[size_t(flag.index)].name.toUpper();
            // An address comes from the flag itself, else the first good IEM, else a system name
            // that is an e-mail address; failing all three the tunnel has none and its source
            // stays None.
            if (flag.address) {
                tunnel.address = flag.address;
                tunnel.addressSource = AddressSource::Flag;
            } else if (m_defaultEmail) {
                tunnel.address = m_defaultEmail;
                tunnel.addressSource = AddressSource::IemFlag;
            } else if (stationEmail) {
                tunnel.address = stationEmail;
                tunnel.addressSource = AddressSource::StationField;
            }
            // A flag's own address was already added to its meaning in readValue.
            if (tunnel.address && !flag.address)
                m_entry.flags[size_t(flag.index)].meaning += QStringLiteral(", to ") + *tunnel.address;
            m_entry.mailTunnels.push_back(std::move(tunnel));
        }
    }

    void findConflicts()
    {
        // The first flag, as written, of each group that a rule names.
        enum Group { V90C, V90S, X2C, X2S, UsRobotics, Zyxel, Cm, Icm, Hours, FirstRequest, SecondRequest, Groups };
        struct Member
        {
            const char *name;
            Group group;
        };
        static constexpr Member Members[] = {{"V90C", V90C},      {"V90S", V90S},      {"X2C", X2C},
                                             {"X2S", X2S},        {"HST", UsRobotics}, {"H14", UsRobotics},
                                             {"H16", UsRobotics}, {"ZYX", Zyxel},      {"Z19", Zyxel},
                                             {"CM", Cm},          {"ICM", Icm}};
        // The pointers hold the text of the first flag in each group; the flags are not changed
        // while they are used.
        std::array<const QString *, Groups> first{};
        bool internet = false;
        for (const DecodedFlag &flag : m_entry.flags) {
            const auto note = [&first, &flag](Group group) {
                if (!first[group])
                    first[group] = &flag.text;
            };
            switch (flag.kind) {
            case FlagKind::OnlineTimes:
            case FlagKind::MailHour:
                note(Hours);
                continue;
            case FlagKind::FileRequests:
                // A second file-request flag fills SecondRequest; the first keeps FirstRequest.
                if (first[FirstRequest])
                    note(SecondRequest);
                note(FirstRequest);
                continue;
            case FlagKind::InternetService:
            case FlagKind::MailTunnel:
                internet = true;
                continue;
            case FlagKind::InternetAddress:
                // INO4 alone does not say how to reach the node, so it does not count as an
                // internet flag.
                internet = internet || flag.name.compare(u"INO4", Qt::CaseInsensitive) != 0;
                continue;
            case FlagKind::Modem:
            case FlagKind::Operating:
                break;
            default:
                continue;
            }
            // Only Modem and Operating flags reach the name table; every other kind was handled
            // above.
            for (const Member &member : Members) {
                if (flag.name.compare(QLatin1StringView(member.name), Qt::CaseInsensitive) == 0)
                    note(member.group);
            }
            // x2 modems also count as US Robotics, so X2C or X2S beside ZYX is a conflict too.
            if (flag.name.compare(u"X2C", Qt::CaseInsensitive) == 0
                || flag.name.compare(u"X2S", Qt::CaseInsensitive) == 0)
                note(UsRobotics);
        }

        // Each rule broken gives one text, "A and B: why", naming the first flag of each group.
        const auto both = [this, &first](Group one, Group other, const QString &why) {
            if (first[one] && first[other])
                m_entry.conflicts.push_back(*first[one] + QStringLiteral(" and ") + *first[other] + QStringLiteral(": ")
                                            + why);
        };
        both(V90C, V90S, QStringLiteral("a V.90 modem is either the client or the server side"));
        both(X2C, X2S, QStringLiteral("an x2 modem is either the client or the server side"));
        both(UsRobotics, Zyxel, QStringLiteral("US Robotics and ZyXEL protocols exclude each other"));
        both(FirstRequest, SecondRequest, QStringLiteral("an entry has at most one file request flag"));
        both(Cm, Hours, QStringLiteral("a node that takes mail all day lists no hours"));
        both(Cm, Icm, QStringLiteral("CM already takes mail all day over the internet"));
        // ICM needs some internet flag other than INO4 somewhere in the record.
        if (first[Icm] && !internet)
            m_entry.conflicts.push_back(*first[Icm] + QStringLiteral(": no internet flag says how to reach the node"));
    }

    // The name views the record's bytes, which are read while decode runs.
    struct ServiceFlag
    {
        qsizetype index;
        QByteArrayView name;
        InternetValue value;
    };
    struct TunnelFlag
    {
        qsizetype index;
        QByteArrayView name;
        std::optional<QString> address;
    };

    Encoding m_encoding;
    DecodedEntry m_entry;
    QByteArrayView m_station;
    bool m_inUserFlags = false;
    std::vector<ServiceFlag> m_serviceFlags;
    std::vector<TunnelFlag> m_tunnelFlags;
    QStringList m_inaHosts;
    QStringList m_ipHosts;
    QStringList m_flagHosts; // hosts written on the internet service flags themselves
    std::optional<QString> m_defaultEmail;
};

} // namespace

// Without a tree there is no routing and no zone mail hour, only what the record itself says.
DecodedEntry decodeRecord(QByteArrayView record, TextCodec::Encoding encoding, const LocalClock &clock)
{
    RecordDecoder decoder(encoding, localOffsetMinutes(clock), localZoneName(clock));
    decoder.decode(record);
    return std::move(decoder.entry());
}

std::optional<DecodedEntry> decodeEntry(const NodeStore &tree, qsizetype item, const LocalClock &clock)
{
    // A fresh EntryDecoder per call, so nothing is kept from one item to the next.
    return EntryDecoder(tree, clock).decode(item);
}

// The offset and zone name are taken from the clock once, here; every decode of this decoder uses
// them.
EntryDecoder::EntryDecoder(const NodeStore &tree, const LocalClock &clock)
    : m_tree(tree)
    , m_addresses(tree)
    , m_localOffsetMinutes(localOffsetMinutes(clock))
    , m_localZoneName(localZoneName(clock))
{
}

std::optional<DecodedEntry> EntryDecoder::decode(qsizetype item)
{
    // An item made for a list, zone, net or boss holds no entry to decode.
    if (item < 0 || item >= m_tree.count() || !m_tree.isRecord(item))
        return std::nullopt;
    const LineTable &lines = m_tree.linesOf(item);
    const QByteArrayView record = lines.bytes(m_tree.line(item));
    // The encoding is chosen for this record's bytes by its own line table.
    RecordDecoder decoder(lines.encodingFor(record), m_localOffsetMinutes, m_localZoneName);
    decoder.decode(record);
    DecodedEntry &entry = decoder.entry();
    // A pointlist in the Boss format writes its points without a keyword.
    if (m_tree.isPoint(item) && entry.status.keyword == EntryKeyword::None) {
        entry.status.keyword = EntryKeyword::Point;
        entry.status.meaning = QString::fromLatin1(PointMeaning);
    }
    entry.routing = routingOf(item);
    if (m_tree.listCount() > 1)
        entry.routing.network = m_tree.networkName(m_tree.listOf(item));

    // Every node keeps its zone's mail hour unless it takes mail all day; the zone is the number
    // before the colon, 2 in "2:5020/0".
    if (entry.routing.zone && !entry.availability.mailAlways) {
        const int zone = entry.routing.zone->section(u':', 0, 0).toInt();
        if (const std::optional<int> start = mailHourStartOfZone(zone))
            decoder.addPeriod(PeriodSource::ZoneMailHour, QString(), *start, (*start + 60) % 1440);
    }
    return std::move(entry);
}

// The addresses are those of the Address labels of the items above the entry (and of its hub).
EntryRouting EntryDecoder::routingOf(qsizetype item)
{
    // The routing of the levels above is shared by siblings and comes from the cache; the item's
    // own class then fills its own level.
    EntryRouting routing = routingAbove(m_tree.parent(item));
    switch (m_tree.recordClass(item)) {
    case RecordClass::Zone:
        routing.zone = m_addresses.addressOf(item).text();
        break;
    case RecordClass::Region:
        routing.region = m_addresses.addressOf(item).text();
        break;
    case RecordClass::Host:
        routing.net = m_addresses.addressOf(item).text();
        break;
    case RecordClass::Node:
        // hubOf starts at the node itself, so a Hub is its own hub.
        if (const qsizetype hub = hubOf(item); hub != NodeStore::NoItem)
            routing.hub = m_addresses.addressOf(hub).text();
        break;
    }
    return routing;
}

// The nearest item of each kind above counts: siblings share it, so it is kept for the next.
const EntryRouting &EntryDecoder::routingAbove(qsizetype parent)
{
    // Siblings asked in a row share the parent, so the walk up runs once per parent.
    if (parent == m_routedParent)
        return m_routingAbove;
    m_routingAbove = EntryRouting();
    // The nearest item of each kind wins: a level is filled once and higher items of that kind are
    // passed over.
    for (qsizetype up = parent; up != NodeStore::NoItem; up = m_tree.parent(up)) {
        const auto fill = [&](std::optional<QString> &level) {
            if (!level)
                level = m_addresses.addressOf(up).text();
        };
        switch (m_tree.recordClass(up)) {
        case RecordClass::Zone:
            fill(m_routingAbove.zone);
            break;
        case RecordClass::Region:
            fill(m_routingAbove.region);
            break;
        case RecordClass::Host:
            fill(m_routingAbove.net);
            break;
        case RecordClass::Node:
            break;
        }
    }
    m_routedParent = parent;
    return m_routingAbove;
}

// A hub's group runs from the hub to the next hub or the end of the net; the nodes of a net are
// consecutive items. Looking back from the node, the group's hub comes first, or else the last
// node whose hub was found, whose group the node shares when no sibling between them is a Hub.
qsizetype EntryDecoder::hubOf(qsizetype node)
{
    const qsizetype parent = m_tree.parent(node);
    qsizetype hub = NodeStore::NoItem;
    // The walk stops at the first item of another parent, at item 0, at a Hub, or at the node
    // asked last.
    for (qsizetype sibling = node; sibling >= 0 && m_tree.parent(sibling) == parent; --sibling) {
        // Asking nodes 10, 11 and 12 in order: 11 looks at itself, then meets 10, whose hub is
        // known, and stops.
        if (sibling == m_hubKnownAt) {
            hub = m_knownHub;
            break;
        }
        if (isHub(sibling)) {
            hub = sibling;
            break;
        }
    }
    // The answer is kept for the next node asked, NoItem included when no hub stands before it.
    m_hubKnownAt = node;
    m_knownHub = hub;
    return hub;
}

bool EntryDecoder::isHub(qsizetype item) const
{
    const LineTable &lines = m_tree.linesOf(item);
    const QByteArrayView record = m_tree.record(item);
    // The first field, trimmed, is compared with HUB as the decoder compares keywords, in the
    // record's own encoding.
    return keywordIs(trimBlanks(RecordFields(record).field(1)), "HUB", lines.encodingFor(record));
}
