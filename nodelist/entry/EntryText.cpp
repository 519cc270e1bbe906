/*
 * Turns a DecodedEntry into readable text with no shared state. entrySections builds five headed
 * sections in a fixed order (Status, Reach, When, Capabilities, Routing) from the entry's fields,
 * and fills any section with no lines with the single line "none". flagMeaningLines gives one line
 * per kept flag. periodTimesText and firstBinkpEndpoint format single parts of an entry for other
 * callers.
 */
#include "nodelist/entry/EntryText.h"

#include <QStringList>

namespace {

// A known flag shows its meaning and an unknown one the word "unknown"; any problem follows in
// parentheses, so text "X", meaning "M" and problem "P" give "X: M (P)".
QString flagLine(const DecodedFlag &flag)
{
    QString line = flag.text + QStringLiteral(": ") + (flag.known ? flag.meaning : QStringLiteral("unknown"));
    if (!flag.problem.isEmpty())
        line += QStringLiteral(" (") + flag.problem + u')';
    return line;
}

void addSection(std::vector<EntrySection> &sections, const QString &heading, const QStringList &lines)
{
    // Every section keeps at least one line, so an empty list becomes "none" rather than a bare
    // heading.
    sections.push_back({heading, lines.isEmpty() ? QStringList{QStringLiteral("none")} : lines});
}

QString periodLine(const OnlinePeriod &period, const EntryAvailability &availability)
{
    QString what;
    switch (period.source) {
    case PeriodSource::OnlineTimes:
        what = QStringLiteral("online (") + period.flag + u')';
        break;
    case PeriodSource::MailHour:
        what = QStringLiteral("mail hour (") + period.flag + u')';
        break;
    // A zone mail hour comes from the entry's place in the list, not from a flag, so no flag text
    // is shown.
    case PeriodSource::ZoneMailHour:
        what = QStringLiteral("zone mail hour");
        break;
    }
    return what + QStringLiteral(": ") + periodTimesText(period, availability);
}

} // namespace

std::vector<EntrySection> entrySections(const DecodedEntry &entry)
{
    std::vector<EntrySection> sections;

    QStringList status;
    status.append(entry.status.meaning);
    if (!entry.status.phoneMeaning.isEmpty())
        status.append(QStringLiteral("Phone: ") + entry.status.phoneMeaning);
    for (const QString &conflict : entry.conflicts)
        status.append(QStringLiteral("Contradiction: ") + conflict);
    addSection(sections, QStringLiteral("Status"), status);

    QStringList reach;
    for (const InternetService &service : entry.services) {
        // An empty endpoint is written as "(no host published)" rather than left blank.
        const QString endpoint = endpointText(service);
        reach.append(protocolName(service.protocol) + QStringLiteral("  ")
                     + (endpoint.isEmpty() ? QStringLiteral("(no host published)") : endpoint));
    }
    // omittedServices counts services past the kept limit, which are summed up here instead of
    // listed.
    if (entry.omittedServices > 0)
        reach.append(QStringLiteral("and %1 more").arg(entry.omittedServices));
    for (const MailTunnel &tunnel : entry.mailTunnels)
        reach.append(tunnel.flag + QStringLiteral(" mail  ") + tunnel.address.value_or(QStringLiteral("(no address)")));
    if (entry.noIncomingIpv4)
        reach.append(QStringLiteral("no incoming IPv4 (INO4)"));
    addSection(sections, QStringLiteral("Reach"), reach);

    QStringList when;
    if (entry.availability.mailAlways)
        when.append(QStringLiteral("mail around the clock (CM)"));
    if (entry.availability.internetAlways)
        when.append(QStringLiteral("internet around the clock (ICM)"));
    for (const OnlinePeriod &period : entry.availability.periods)
        when.append(periodLine(period, entry.availability));
    addSection(sections, QStringLiteral("When"), when);

    QStringList capabilities;
    QStringList userFlags;
    QStringList unknownFlags;
    // Unknown flags are named only by their text, and known user flags are joined into one line.
    // Known internet-service and online-times flags are left out because Reach and When already
    // show what they say.
    for (const DecodedFlag &flag : entry.flags) {
        if (!flag.known)
            unknownFlags.append(flag.text);
        else if (flag.user)
            userFlags.append(flagLine(flag));
        else if (flag.kind != FlagKind::InternetService && flag.kind != FlagKind::OnlineTimes)
            capabilities.append(flagLine(flag));
    }
    if (!userFlags.isEmpty())
        capabilities.append(QStringLiteral("user flags: ") + userFlags.join(QStringLiteral("; ")));
    if (!unknownFlags.isEmpty())
        capabilities.append(QStringLiteral("unknown: ") + unknownFlags.join(QStringLiteral(", ")));
    if (entry.omittedFlags > 0)
        capabilities.append(QStringLiteral("and %1 more flags").arg(entry.omittedFlags));
    addSection(sections, QStringLiteral("Capabilities"), capabilities);

    const EntryRouting &routing = entry.routing;
    const QString none = QStringLiteral("none");
    QStringList routingLines;
    if (routing.network)
        routingLines.append(QStringLiteral("network ") + *routing.network);
    // Zone, region, net and hub always get a line, with "none" for an absent value, while the
    // network line appears only when it is set.
    routingLines += {QStringLiteral("zone ") + routing.zone.value_or(none),
                     QStringLiteral("region ") + routing.region.value_or(none),
                     QStringLiteral("net ") + routing.net.value_or(none),
                     QStringLiteral("hub ") + routing.hub.value_or(none)};
    addSection(sections, QStringLiteral("Routing"), routingLines);
    return sections;
}

QString flagMeaningLines(const DecodedEntry &entry)
{
    QStringList lines;
    // Unlike the Capabilities section, this lists every kept flag, including service, online-times
    // and unknown ones.
    for (const DecodedFlag &flag : entry.flags)
        lines.append(flagLine(flag));
    if (entry.omittedFlags > 0)
        lines.append(QStringLiteral("and %1 more flags").arg(entry.omittedFlags));
    return lines.join(u'\n');
}

QString periodTimesText(const OnlinePeriod &period, const EntryAvailability &availability)
{
    const QString utc = periodText(period.utcStart, period.utcEnd) + QStringLiteral(" UTC");
    // A zero offset prints only UTC, even when a zone name is known. With a nonzero offset and an
    // empty name, the local times are labelled "local".
    if (availability.localOffsetMinutes == 0)
        return utc;
    const QString zone = availability.localZoneName.isEmpty() ? QStringLiteral("local") : availability.localZoneName;
    return utc + QStringLiteral(" (%1 %2)").arg(periodText(period.localStart, period.localEnd), zone);
}

std::optional<QString> firstBinkpEndpoint(const DecodedEntry &entry)
{
    for (const InternetService &service : entry.services) {
        // A Binkp service without a host is skipped, so a later one that has a host can still be
        // returned.
        if (service.protocol == ServiceProtocol::Binkp && service.host)
            return endpointText(service);
    }
    return std::nullopt;
}
