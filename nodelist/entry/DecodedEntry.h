#pragma once

#include "nodelist/lines/PhoneField.h"

#include <QString>

#include <optional>
#include <vector>

// What a nodelist entry says, decoded for a reader: its status, how to reach it over the internet,
// when it takes mail, what each of its flags means and where it stands in the list's routing.
// These are plain values: a pane, a tooltip and a JSON writer each render them their own way.
// Every text that comes from the file is plain text, kept as written (underscores included); none
// of it is markup, a link or a command.

// Bounds on what one entry keeps, whatever the record holds. Real entries carry a few dozen flags,
// and the standard's longest field is 255 characters.
inline constexpr qsizetype MaxDecodedFlags = 128;
inline constexpr qsizetype MaxDecodedServices = 64;
inline constexpr qsizetype MaxDecodedText = 255; // longer texts end in "…"

enum class EntryKeyword : quint8 { None, Zone, Region, Host, Hub, Pvt, Hold, Down, Point, Other };

struct EntryStatus
{
    EntryKeyword keyword = EntryKeyword::None;
    QString keywordText; // field 1 without blanks at either end
    QString meaning;
    PhoneKind phoneKind = PhoneKind::Other;
    QString phone; // field 6 without blanks at either end
    QString phoneMeaning;
    QString phoneAddress; // the IPv4 address of an InternetAddress phone, dotted
};

enum class FlagKind : quint8 {
    Operating,       // CM, ICM, MO, LO, MN
    Modem,           // V34, HST, ZYX, ...
    ErrorCorrection, // MNP, V42, V42B
    FileRequests,    // XA ... XX
    Gateway,         // G and a network name
    MailHour,        // #nn, !nn
    OnlineTimes,     // Tyz
    Isdn,            // V110L, X75, ...
    InternetService, // IBN, IFC, IFT, ITN, IVM
    InternetAddress, // INA, IP, INO4
    MailTunnel,      // IEM, ITX, IUC, IMI, ISE, EVY, EMA
    Ping,            // PING
    DomainRoot,      // DOM, DO4, DO3, DO2
    Role,            // the registered user flags: ZEC, NEC, SDS, ...
    Unknown,
};

struct DecodedFlag
{
    QString text;                 // as written, a glued user flag with its "U"
    QString name;                 // before the first ":", without the "U" of a glued user flag
    std::optional<QString> value; // after the first ":"; nothing when the flag has no ":"
    FlagKind kind = FlagKind::Unknown;
    bool user = false;  // stands among the user flags (after "U")
    bool known = false; // its name, or its form (T, #, !, G), is in the flag tables
    QString meaning;    // empty for an unknown flag
    QString problem;    // what of its value could not be read; empty when all of it could
};

enum class ServiceProtocol : quint8 { Binkp, Ifcico, Telnet, Vmodem, Ftp };

// "binkp", "ifcico", "telnet", "vmodem", "ftp".
QString protocolName(ServiceProtocol protocol);
// 24554, 60179, 23, 3141, 21.
quint16 defaultPort(ServiceProtocol protocol);

// Where a service's host or a mail tunnel's address came from, best first.
enum class AddressSource : quint8 {
    Flag,         // the flag's own value
    InaFlag,      // an INA flag
    IpFlag,       // the old IP flag, when there is no INA
    OtherFlag,    // the address written on another flag of the same kind
    IemFlag,      // an IEM flag (mail tunnels)
    StationField, // the system name is a host name or address
    PhoneField,   // a "000-" phone with an IPv4 address
    None,         // nowhere: the node publishes none
};

// One way to reach the node over TCP/IP. A flag gives one service per host it may be reached at.
struct InternetService
{
    qsizetype flagIndex = 0; // the flag in DecodedEntry::flags
    QString flag;            // "IBN", "IFC", "ITN", "IVM" or "IFT"
    ServiceProtocol protocol = ServiceProtocol::Binkp;
    std::optional<QString> host; // a host name, an IPv4 or an IPv6 address (without brackets)
    quint16 port = 0;            // 1 to 65535
    bool defaultPort = true;
    AddressSource hostSource = AddressSource::None;
};

// "host:port", "[IPv6]:port"; empty when the service has no host.
QString endpointText(const InternetService &service);

// Mail sent as e-mail.
struct MailTunnel
{
    qsizetype flagIndex = 0;
    QString flag; // "IEM", "ITX", "IUC", "IMI", "ISE", "EVY" or "EMA"
    std::optional<QString> address;
    AddressSource addressSource = AddressSource::None;
};

enum class PeriodSource : quint8 {
    OnlineTimes,  // a T flag
    MailHour,     // a #nn or !nn flag: another zone's mail hour kept as well
    ZoneMailHour, // the entry's own zone's mail hour, which every node keeps and none flags
};

// Times are minutes after midnight, 0 to 1439; an end before its start runs past midnight.
struct OnlinePeriod
{
    PeriodSource source = PeriodSource::OnlineTimes;
    QString flag; // as written; empty for the zone's mail hour
    int utcStart = 0;
    int utcEnd = 0;
    int localStart = 0;
    int localEnd = 0;
};

// "20:30-01:00": two times of the day, each in minutes from 0 to 1439.
QString periodText(int start, int end);

struct EntryAvailability
{
    bool mailAlways = false;     // CM: mail 24 hours a day by every listed method
    bool internetAlways = false; // ICM: 24 hours a day over TCP/IP; the periods are for dial-up then
    std::vector<OnlinePeriod> periods;
    int localOffsetMinutes = 0; // the reader's offset from UTC the local times use
    QString localZoneName;      // "CET", "UTC+01:00"
};

// Addresses as "zone:net/node" texts, as the Address label shows them; nothing where the list has
// no such level above the entry (a node of a region with no host, a node before the first hub).
struct EntryRouting
{
    // The network of the entry's list (NodeStore::networkName), told only with several lists open.
    std::optional<QString> network;
    std::optional<QString> zone;
    std::optional<QString> region;
    std::optional<QString> net; // the Host the entry belongs to
    std::optional<QString> hub; // the Hub whose group holds the entry (a Hub is its own)
};

struct DecodedEntry
{
    EntryStatus status;
    std::vector<DecodedFlag> flags;        // every flag in the order of the record, the user flags last
    qsizetype omittedFlags = 0;            // flags past MaxDecodedFlags: counted, not decoded
    std::vector<InternetService> services; // in the order of the flags
    qsizetype omittedServices = 0;         // past MaxDecodedServices
    std::vector<MailTunnel> mailTunnels;
    bool noIncomingIpv4 = false; // INO4
    EntryAvailability availability;
    std::vector<QString> conflicts; // flags that contradict each other, one text per rule broken
    EntryRouting routing;
};
