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
    return 0;
}

QString endpointText(const InternetService &service)
{
    if (!service.host)
        return QString();
    const QString port = QString::number(service.port);
    if (service.host->contains(u':'))
        return u'[' + *service.host + QStringLiteral("]:") + port;
    return *service.host + u':' + port;
}

QString periodText(int start, int end)
{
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
