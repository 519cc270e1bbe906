#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <optional>

// What one binkp test of a node gave: one address family of one host and port its entry names, or
// why the node was not tested. Every text the remote sent is kept as plain text, as it came
// (decoded as UTF-8 when it is valid UTF-8, else as Windows-1252); a view shows it as plain text,
// vmr escapes it.

enum class AddressFamily : quint8 { None, IPv4, IPv6 };

// Whether the test reached the remote.
enum class Connection : quint8 {
    Connected,
    NotTested,        // nothing was tried: `reason` says why
    ResolutionFailed, // the host's name gave no address of a family the node takes
    Refused,          // the port refused the connection
    NoAnswer,         // the connection was not made within the time limit
    Unreachable,      // the network could not carry it (no route, no such network)
};

// How a session that connected ended.
enum class SessionEnd : quint8 {
    None,        // it never connected
    Ok,          // M_OK: the remote accepted the session; `endText` is its argument
    Error,       // M_ERR, with its text
    Busy,        // M_BSY, with its text
    Fault,       // the remote broke the protocol: `endText` names how
    ClosedEarly, // the remote closed the connection before M_OK
    Timeout,     // the remote said nothing within the time limit: `endText` says what was awaited
};

// What the remote said of itself, in its M_NUL frames and its M_ADR: nothing for what it did not
// send.
struct RemoteSystem
{
    std::optional<QString> system;        // SYS
    std::optional<QString> sysop;         // ZYZ
    std::optional<QString> location;      // LOC
    std::optional<QString> mailer;        // VER
    std::optional<QString> nodeInfo;      // NDL
    std::optional<QString> time;          // TIME
    std::optional<QStringList> addresses; // M_ADR, each as written

    bool operator==(const RemoteSystem &) const = default;
};

struct ProbeResult
{
    QString address; // the node's address as the list gives it, "2:5020/101"
    QString network; // the network of its list; empty when the list names none
    QString host;    // as the entry gives it: a name, or an IP address without brackets
    quint16 port = 0;
    AddressFamily family = AddressFamily::None;
    QString ip;         // the IP address connected to
    QDateTime testedAt; // UTC, when the test began
    Connection connection = Connection::NotTested;
    QString reason;                    // why it was not tested or did not connect; empty when it connected
    std::optional<qint64> connectMs;   // from the start to the connection made
    std::optional<qint64> addressesMs; // from the start to the remote's M_ADR
    RemoteSystem remote;
    // Whether the list agrees with what the remote said: its address among the remote's, and its
    // station, sysop and location (compared whatever their case, an underscore as a blank).
    // Nothing for what the remote did not say.
    std::optional<bool> addressListed;
    std::optional<bool> stationAgrees;
    std::optional<bool> sysopAgrees;
    std::optional<bool> locationAgrees;
    SessionEnd end = SessionEnd::None;
    QString endText;

    // Whether the node answered with a session (M_OK).
    bool answered() const { return end == SessionEnd::Ok; }
    // Whether anything was tried.
    bool isTested() const { return connection != Connection::NotTested; }

    // "host:port", an IPv6 address in brackets ("[::1]:24554"); empty when there is no host.
    QString endpoint() const;
    // What the test came to, in a few words: "session (non-secure)", "refused",
    // "M_ERR: Bad password", "protocol fault: ...", "not tested: no binkp service".
    QString resultText() const;
    // The agreement in words: "listed", "not listed; station differs", ...; empty before M_ADR.
    QString agreementText() const;

    // The result as a JSON object, keyed as JsonKeys lists: null for what is unknown.
    QJsonObject toJson() const;
    // A result from toJson()'s object; nothing when it is no such object.
    static std::optional<ProbeResult> fromJson(const QJsonObject &object);
    // The keys of toJson() in the order a reader expects them.
    static const QList<QLatin1StringView> &jsonKeys();

    bool operator==(const ProbeResult &) const = default;
};

// "ipv4", "ipv6"; empty for None.
QString familyName(AddressFamily family);
