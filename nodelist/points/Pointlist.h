#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <vector>

class NetZones;

// The kinds of list that the structure of a file shows (see PointlistReader): a nodelist, or a
// pointlist in one of the three formats in use.
//   Boss   "Boss,2:5020/1042" opens the points of that node; a point record has an empty keyword
//          (or Pvt, Hold, Down) and the point number in field 2.
//   Poss   as Boss, but the point records carry the keyword Point.
//   Point  nodelist-shaped: Zone, Region, Host, Hub and node records set the place, and each
//          "Point,7,..." record is a point of the node last named.
enum class PointlistKind : quint8 { Nodelist, Boss, Poss, Point };

// "nodelist", "boss", "poss" or "point", as `vmr info` names a kind.
QLatin1StringView pointlistKindName(PointlistKind kind);

// The bosses and points of a pointlist, in file order, on two flat arrays. A nodelist has neither,
// whatever Point records stand among its nodes: it shows as a nodelist.
struct Pointlist
{
    // The zone of a boss that neither its list nor a nodelist nor the caller has given.
    static constexpr qint32 UnknownZone = -1;

    // A node that points stand under: "Boss,2:5020/1042" (a ".0" after the address names the node
    // itself), or a node record that Point records follow. Two Boss lines of one node are two
    // bosses; lists that repeat a node are rare, and which of them counts is the caller's to say.
    struct Boss
    {
        qint32 zone = UnknownZone; // as written, resolved (resolveZones), or UnknownZone
        qint32 net = 0;
        qint32 node = 0;
        quint32 line = 0;         // the Boss line, or the node's record in the Point format
        bool zoneWritten = false; // the list itself gives the zone
    };

    // A point record: the point `number` of bosses[boss].
    struct Point
    {
        quint32 boss = 0;
        qint32 number = 0;
        quint32 line = 0;
    };

    PointlistKind kind = PointlistKind::Nodelist;
    // Bosses in the order of their lines, each before its points.
    std::vector<Boss> bosses;
    // Points in the order of their lines; the boss of each is the last boss before it.
    std::vector<Point> points;
    // Why the list was refused, naming the line: "Line 12: ...". Empty for a list that was read.
    // A refused list holds no bosses and no points, and its kind is Nodelist.
    QString refusal;

    bool isPointlist() const { return kind != PointlistKind::Nodelist; }
    bool isRefused() const { return !refusal.isEmpty(); }

    // Gives every boss without a zone the zone in which its net stands in a nodelist (`nets`, see
    // NetZones::fromNodelist), else `defaultZone` when there is one. Bosses whose zone is known
    // keep it. Returns the number of bosses still without a zone.
    qsizetype resolveZones(const NetZones &nets, std::optional<qint32> defaultZone);
    // The same with no nodelist at hand: only `defaultZone` resolves.
    qsizetype resolveZones(std::optional<qint32> defaultZone);

    // The first boss still without a zone, or nothing when every boss has one.
    std::optional<qsizetype> firstBossWithoutZone() const;
    // What the caller tells the user of the first boss without a zone, before it asks for a
    // default zone ("--zone N"): "Line 2: the zone of net 240 is unknown (boss 240/2188)." Empty
    // when every boss has one.
    QString missingZoneText() const;
};
