/*
 * Renders protocol facts, a service's endpoint and an online period as the short texts the decoded
 * entry shows.
 */
#include "nodelist/entry/DecodedEntry.h"

#include "nodelist/entry/ServiceProtocols.h"

QString protocolName(ServiceProtocol protocol)
{
    return QString::fromLatin1(factsOf(protocol).name);
}

quint16 defaultPort(ServiceProtocol protocol)
{
    return factsOf(protocol).defaultPort;
}

QString endpointText(const InternetService &service)
{
    if (!service.host)
        return QString();
    const QString port = QString::number(service.port);
    // An IPv6 host holds colons itself, so it is bracketed to keep the port's colon apart.
    if (service.host->contains(u':'))
        return u'[' + *service.host + QStringLiteral("]:") + port;
    return *service.host + u':' + port;
}

QString periodText(int start, int end)
{
    // Eleven characters, "HH:MM-HH:MM": 1230 and 90 give "20:30-01:30"; the dash at 5 stays.
    QString text(11, u'-');
    const auto put = [&text](qsizetype at, int minutes) {
        const int hour = minutes / 60 % 100;
        const int minute = minutes % 60;
        text[at] = QChar(u'0' + hour / 10);
        text[at + 1] = QChar(u'0' + hour % 10);
        text[at + 2] = u':';
        text[at + 3] = QChar(u'0' + minute / 10);
        text[at + 4] = QChar(u'0' + minute % 10);
    };
    put(0, start);
    put(6, end);
    return text;
}
