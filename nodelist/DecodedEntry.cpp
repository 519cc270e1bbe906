/*
 * Maps each of the five service protocols to its lower-case name and its default port, and formats
 * an internet service's endpoint and a span of minutes for display; each function is independent,
 * with no shared state.
 */
#include "DecodedEntry.h"

QString protocolName(ServiceProtocol protocol)
{
    switch (protocol) {
    case ServiceProtocol::Binkp:
        return QStringLiteral("binkp");
    case ServiceProtocol::Ifcico:
        return QStringLiteral("ifcico");
    case ServiceProtocol::Telnet:
        return QStringLiteral("telnet");
    case ServiceProtocol::Vmodem:
        return QStringLiteral("vmodem");
    case ServiceProtocol::Ftp:
        return QStringLiteral("ftp");
    }
    // Reached only when the value is none of the five listed protocols; the name is then empty.
    return QString();
}

quint16 defaultPort(ServiceProtocol protocol)
{
    switch (protocol) {
    case ServiceProtocol::Binkp:
        return 24554;
    case ServiceProtocol::Ifcico:
        return 60179;
    case ServiceProtocol::Telnet:
        return 23;
    case ServiceProtocol::Vmodem:
        return 3141;
    case ServiceProtocol::Ftp:
        return 21;
    }
    // The same unlisted case gives port 0.
    return 0;
}

QString endpointText(const InternetService &service)
{
    // Without a host there is no endpoint text, whatever the port holds.
    if (!service.host)
        return QString();
    const QString port = QString::number(service.port);
    // A host with a colon, such as an IPv6 literal, is bracketed so the port's colon stays
    // separate: "::1" with port 24554 gives "[::1]:24554".
    if (service.host->contains(u':'))
        return u'[' + *service.host + QStringLiteral("]:") + port;
    return *service.host + u':' + port;
}

QString periodText(int start, int end)
{
    // Minutes count from midnight and are not wrapped: 90 gives "01:30" and 1440 gives "24:00", so
    // periodText(90, 1440) is "01:30-24:00".
    const auto clock = [](int minutes) {
        return QStringLiteral("%1:%2")
            .arg(minutes / 60, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    };
    return clock(start) + u'-' + clock(end);
}
