/*
 * Decides in one pass whether a list's lines form a Boss-family pointlist, a Point-format
 * pointlist or a nodelist. addLine works out each record's keyword and keeps counts and first
 * lines. It builds two readings at once: the Boss-family one always, and the Point-format one only
 * until a Boss record appears. finish picks a reading from those counts, or refuses a mix of
 * formats, then resets the reader. Line indexes start at 1, so 0 stands for "not seen yet" in
 * every first-line field and in m_nodeLine.
 */
#include "nodelist/points/PointlistReader.h"

#include "common/Ascii.h"
#include "nodelist/lines/Address.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// Reads the address of a Boss record into `boss`; false for an unreadable one.
bool readBossAddress(QByteArrayView field, Pointlist::Boss &boss)
{
    const std::optional<BossAddress> address = BossAddress::read(field);
    if (!address)
        return false;
    boss.zoneWritten = address->zone.has_value();
    // An address without a zone leaves boss.zone at its default UnknownZone, for resolveZones to
    // fill later.
    boss.zone = address->zone.value_or(boss.zone);
    boss.net = address->net;
    boss.node = address->node;
    return true;
}

} // namespace

PointlistReader::Keyword PointlistReader::keywordOf(QByteArrayView line)
{
    // Most records of a list are nodes or points with no keyword, known at once.
    if (!line.isEmpty() && line.front() == ',')
        return Keyword::Member;
    char upper[6];
    const qsizetype size = recordKeyword(line, upper);
    if (size == NoRecordKeyword)
        return Keyword::NoRecord;
    // Compares four bytes of a five-byte literal, leaving out its terminating NUL.
    const auto is = [&upper](const char(&name)[5]) { return std::memcmp(upper, name, 4) == 0; };
    switch (size) {
    case 0:
        return Keyword::Member;
    case 3:
        return std::memcmp(upper, "PVT", 3) == 0 ? Keyword::Member
            : std::memcmp(upper, "HUB", 3) == 0  ? Keyword::Hub
                                                 : Keyword::Other;
    case 4:
        return is("BOSS")              ? Keyword::Boss
            : is("HOLD") || is("DOWN") ? Keyword::Member
            : is("ZONE")               ? Keyword::Zone
            : is("HOST")               ? Keyword::Host
                                       : Keyword::Other;
    case 5:
        return std::memcmp(upper, "POINT", 5) == 0 ? Keyword::Point : Keyword::Other;
    case 6:
        return std::memcmp(upper, "REGION", 6) == 0 ? Keyword::Region : Keyword::Other;
    default:
        return Keyword::Other;
    }
}

void PointlistReader::addLine(qsizetype index, QByteArrayView line)
{
    // The record most lines of a Boss list are: a point with no keyword, ",7,...".
    if (m_inBossBlock && !line.isEmpty() && line.front() == ',') {
        ++m_records;
        ++m_bossFamilyRecords;
        if (const std::optional<qint32> number = plainNumber(numberFieldOf(line)))
            m_bossFamily.points.push_back({quint32(m_bossFamily.bosses.size() - 1), *number, quint32(index)});
        return;
    }
    const Keyword keyword = keywordOf(line);
    if (keyword == Keyword::NoRecord)
        return;
    ++m_records;
    switch (keyword) {
    case Keyword::Boss:
        if (m_firstBossLine == 0)
            m_firstBossLine = index;
        break;
    case Keyword::Point:
        if (m_firstPointLine == 0)
            m_firstPointLine = index;
        ++m_pointRecords;
        break;
    case Keyword::Hub:
    case Keyword::Zone:
    case Keyword::Region:
    case Keyword::Host:
        if (m_firstContextLine == 0) {
            m_firstContextLine = index;
            m_firstContext = keyword;
        }
        break;
    default:
        break;
    }
    // The Boss record that sets m_firstBossLine is therefore never passed to addToPointFormat, and
    // the Point-format reading stops growing from here on.
    addToBossFamily(index, line, keyword);
    // Once a Boss record is seen, the file is of the Boss family or refused.
    if (m_firstBossLine == 0)
        addToPointFormat(index, line, keyword);
}

void PointlistReader::addToBossFamily(qsizetype index, QByteArrayView line, Keyword keyword)
{
    if (keyword == Keyword::Boss) {
        ++m_bossFamilyRecords;
        Pointlist::Boss boss;
        boss.line = quint32(index);
        // An unreadable address ends the block. Points that follow are dropped until the next Boss
        // record, instead of going to the previous boss.
        m_inBossBlock = readBossAddress(numberFieldOf(line), boss);
        if (m_inBossBlock)
            m_bossFamily.bosses.push_back(boss);
        return;
    }
    // Hub, Zone and other records inside a block are left out, but they do not close it.
    if (!m_inBossBlock || (keyword != Keyword::Member && keyword != Keyword::Point))
        return;
    ++m_bossFamilyRecords;
    // A point whose number is unreadable still counts toward m_bossFamilyRecords, but it is not
    // stored.
    const std::optional<qint32> number = plainNumber(numberFieldOf(line));
    if (!number)
        return;
    m_bossFamily.points.push_back({quint32(m_bossFamily.bosses.size() - 1), *number, quint32(index)});
    // Only stored points are counted here, to match points.size(), against which finish weighs
    // this count.
    if (keyword == Keyword::Point)
        ++m_pointKeywordPoints;
}

void PointlistReader::addToPointFormat(qsizetype index, QByteArrayView line, Keyword keyword)
{
    // m_nodeRecord is a view into the caller's line. Those bytes must stay alive through later
    // addLine calls until a point reads the node's number.
    const auto nameNode = [&](bool coordinator) {
        m_nodeRecord = line;
        m_nodeLine = index;
        m_nodeIsCoordinator = coordinator;
        m_nodeHasBoss = false;
    };
    switch (keyword) {
    case Keyword::Zone:
        // A Zone record's number is both its zone and its net. An unreadable one clears both, so
        // points are dropped until a Region or Host record gives a net.
        m_net = plainNumber(numberFieldOf(line));
        m_zone = m_net.value_or(Pointlist::UnknownZone);
        nameNode(true);
        return;
    case Keyword::Region:
    case Keyword::Host:
        m_net = plainNumber(numberFieldOf(line));
        nameNode(true);
        return;
    case Keyword::Hub:
    case Keyword::Member:
        nameNode(false);
        return;
    case Keyword::Point:
        break;
    default:
        return;
    }

    const std::optional<qint32> number = plainNumber(numberFieldOf(line));
    // Points are dropped when they come before any node record or when no readable net is above
    // them.
    if (!number || m_nodeLine == 0 || !m_net)
        return;
    if (!m_nodeHasBoss) {
        // The node's number is read only now: most nodes of a list have no points.
        const std::optional<qint32> node = m_nodeIsCoordinator ? 0 : plainNumber(numberFieldOf(m_nodeRecord));
        if (!node)
            return;
        // Example: "Zone,2", "Host,5020", ",1042", then "Point,7" gives boss {2, 5020, 1042} with
        // zoneWritten true, and point 7 under it.
        m_pointFormat.bosses.push_back({m_zone, *m_net, *node, quint32(m_nodeLine), m_zone != Pointlist::UnknownZone});
        m_nodeHasBoss = true;
    }
    m_pointFormat.points.push_back({quint32(m_pointFormat.bosses.size() - 1), *number, quint32(index)});
}

void PointlistReader::reserveFor(qsizetype bytes)
{
    // Point records of real lists are 40 bytes or more, and a boss has a point or more; a list of
    // shorter ones grows the room.
    m_bossFamily.points.reserve(size_t(bytes / 24 + 1));
    m_bossFamily.bosses.reserve(size_t(bytes / 64 + 1));
}

Pointlist PointlistReader::refused() const
{
    static constexpr std::array<std::pair<Keyword, const char *>, 4> ContextNames = {{
        {Keyword::Zone, "Zone"},
        {Keyword::Region, "Region"},
        {Keyword::Host, "Host"},
        {Keyword::Hub, "Hub"},
    }};
    const auto named = std::find_if(ContextNames.begin(), ContextNames.end(),
                                    [this](const auto &name) { return name.first == m_firstContext; });
    // In the Point format, the records a Boss record stands among are the first Zone, Region, Host or
    // Hub record, else the first Point record.
    const bool pointRecordsOnly = m_firstContextLine == 0;
    // Without a Zone, Region, Host or Hub record, the Point format can only have shown itself
    // through its Point records.
    const QString context = pointRecordsOnly ? QStringLiteral("Point")
                                             : QLatin1StringView(named != ContextNames.end() ? named->second : "");
    const qsizetype contextLine = pointRecordsOnly ? m_firstPointLine : m_firstContextLine;
    Pointlist list;
    if (m_firstBossLine < contextLine)
        list.refusal = QStringLiteral("Line %1: a %2 record among Boss records (the first on line %3); the list mixes "
                                      "two pointlist formats.")
                           .arg(contextLine)
                           .arg(context)
                           .arg(m_firstBossLine);
    else
        list.refusal = QStringLiteral("Line %1: a Boss record among %2 records (the first on line %3); the list mixes "
                                      "two pointlist formats.")
                           .arg(m_firstBossLine)
                           .arg(context)
                           .arg(contextLine);
    return list;
}

Pointlist PointlistReader::finish()
{
    Pointlist list;
    // The Boss family is tested first, so the Point format is considered only for a file that is
    // not of the Boss family.
    const bool bossFamily = m_firstBossLine != 0 && holdsMostly(m_bossFamilyRecords, m_records);
    const bool pointFormat = !bossFamily && holdsMostly(m_pointRecords, m_records);
    if ((bossFamily && m_firstContextLine != 0) || (pointFormat && m_firstBossLine != 0)) {
        list = refused();
    } else if (bossFamily) {
        list = std::move(m_bossFamily);
        // Poss when the points written with the keyword Point pass holdsMostly against all stored
        // points; otherwise Boss.
        const bool possPoints = holdsMostly(m_pointKeywordPoints, qsizetype(list.points.size()));
        list.kind = possPoints ? PointlistKind::Poss : PointlistKind::Boss;
    } else if (pointFormat) {
        list = std::move(m_pointFormat);
        list.kind = PointlistKind::Point;
    }
    *this = PointlistReader();
    return list;
}

Pointlist readPointlist(const LineTable &lines)
{
    PointlistReader reader;
    const qsizetype upperBound = lines.upperBound();
    // Lines run from 1 through upperBound inclusive, in order, as addLine requires.
    for (qsizetype index = 1; index <= upperBound; ++index)
        reader.addLine(index, lines.bytes(index));
    return reader.finish();
}
