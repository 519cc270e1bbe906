#pragma once

#include "nodelist/points/Pointlist.h"

#include <QByteArrayView>

class LineTable;

// Reads what a list's lines are, from their structure alone (never the file's name), and the
// bosses and points of a pointlist (see PointlistKind), in one pass that looks at each record's
// keyword and at the number fields of the records that need them.
//
// Keywords match whatever their case and surrounding blanks; comment lines and empty lines count
// for nothing. What a file is:
//   - When its Boss records and the points under them are at least half of its records, it is of
//     the Boss family: Poss when at least half of its point records carry the keyword Point, else
//     Boss. A record with an empty keyword, Pvt, Hold, Down or Point after a Boss record is a point
//     of that boss; a Boss record whose address is unreadable opens no block, and the points after
//     it until the next Boss record are left out, as are point records before the first Boss
//     record. Other keywords are left out.
//   - Else, when at least half of its records are Point records, it is of the Point format: each
//     point is one of the node last named by a Zone, Region, Host, Hub or node (empty keyword,
//     Pvt, Hold, Down) record. Zone, Region and Host records name the node 0 of their net. A point
//     before any node, or under a node whose net or number is no plain number, is left out.
//   - Else it is a nodelist, whatever few Boss or Point records stand among its nodes.
//   - A pointlist of one format that holds records of the other (Zone, Region, Host or Hub records
//     in the Boss family, a Boss record in the Point format) is two formats at once: the file is
//     refused, naming the first line at which both are seen.
// A number is one to nine decimal digits, with blanks around them at most. A point record whose
// number is not one is left out.
class PointlistReader
{
public:
    // Takes line `index` of a list, as LineTable gives it; lines come in order, from line 1.
    void addLine(qsizetype index, QByteArrayView line);

    // Makes room at once for the bosses and points of a list of `bytes` bytes.
    void reserveFor(qsizetype bytes);

    // What the lines added make; the reader starts again empty.
    Pointlist finish();

private:
    enum class Keyword : quint8 { NoRecord, Member, Hub, Zone, Region, Host, Boss, Point, Other };

    static Keyword keywordOf(QByteArrayView line);
    void addToBossFamily(qsizetype index, QByteArrayView line, Keyword keyword);
    void addToPointFormat(qsizetype index, QByteArrayView line, Keyword keyword);
    Pointlist refused() const;

    qsizetype m_records = 0;
    qsizetype m_pointRecords = 0;
    qsizetype m_bossFamilyRecords = 0; // Boss records and the records of their blocks
    qsizetype m_firstBossLine = 0;
    qsizetype m_firstPointLine = 0;
    qsizetype m_firstContextLine = 0; // the first Zone, Region, Host or Hub record
    Keyword m_firstContext = Keyword::NoRecord;

    // The file as the Boss family reads it.
    Pointlist m_bossFamily;
    bool m_inBossBlock = false;
    qsizetype m_pointKeywordPoints = 0;

    // The file as the Point format reads it: the zone and net of the records above, the node
    // record last seen (its number is read when a point follows it), and the boss made of it.
    Pointlist m_pointFormat;
    qint32 m_zone = Pointlist::UnknownZone;
    std::optional<qint32> m_net;
    QByteArrayView m_nodeRecord;
    qsizetype m_nodeLine = 0;
    bool m_nodeIsCoordinator = false; // a Zone, Region or Host record: node 0 of its net
    bool m_nodeHasBoss = false;
};

// The list's lines read by a PointlistReader.
Pointlist readPointlist(const LineTable &lines);
