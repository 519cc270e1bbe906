/*
 * Names the list kinds and completes the zones of a pointlist's bosses. resolveZones fills only
 * bosses still at UnknownZone, taking a nodelist's zone for the boss's net first and the default
 * zone second. Because it never overwrites a known zone, a caller can run it once with nets alone
 * and then again with a default, and only the bosses still missing a zone change. missingZoneText
 * reports the first boss that is still missing one.
 */
#include "nodelist/points/Pointlist.h"

#include "nodelist/points/NetZones.h"

// Nodelist falls through to the return after the switch, so any value the cases do not match also
// reads as "nodelist".
QLatin1StringView pointlistKindName(PointlistKind kind)
{
    switch (kind) {
    case PointlistKind::Nodelist:
        break;
    case PointlistKind::Boss:
        return QLatin1StringView("boss");
    case PointlistKind::Poss:
        return QLatin1StringView("poss");
    case PointlistKind::Point:
        return QLatin1StringView("point");
    }
    return QLatin1StringView("nodelist");
}

qsizetype Pointlist::resolveZones(const NetZones &nets, std::optional<qint32> defaultZone)
{
    qsizetype unresolved = 0;
    for (Boss &boss : bosses) {
        if (boss.zone != UnknownZone)
            continue;
        // The nodelist wins over the default: a net it knows never gets the default zone.
        if (const std::optional<qint32> zone = nets.zoneOf(boss.net))
            boss.zone = *zone;
        else if (defaultZone)
            boss.zone = *defaultZone;
        else
            ++unresolved;
    }
    return unresolved;
}

qsizetype Pointlist::resolveZones(std::optional<qint32> defaultZone)
{
    return resolveZones(NetZones(), defaultZone);
}

std::optional<qsizetype> Pointlist::firstBossWithoutZone() const
{
    for (size_t at = 0; at < bosses.size(); ++at) {
        if (bosses[at].zone == UnknownZone)
            return qsizetype(at);
    }
    return std::nullopt;
}

QString Pointlist::missingZoneText() const
{
    const std::optional<qsizetype> at = firstBossWithoutZone();
    if (!at)
        return {};
    const Boss &boss = bosses[size_t(*at)];
    // %2 appears twice, and arg fills every marker of the lowest number left, so the net goes into
    // both places and the node takes %3.
    return QStringLiteral("Line %1: the zone of net %2 is unknown (boss %2/%3).")
        .arg(boss.line)
        .arg(boss.net)
        .arg(boss.node);
}
