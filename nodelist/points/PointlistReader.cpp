#include "nodelist/points/PointlistReader.h"

#include "common/Ascii.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// The address of a Boss record: "2:5020/1042", "240/2188" (no zone) or "2:465/101.0" (the node
// itself), its numbers plain and without blanks inside; false for any other text, such as a
// point's address.
bool readBossAddress(QByteArrayView address, Pointlist::Boss &boss)
{
    address = RecordFields::trimBlanks(address);
    const qsizetype slash = address.indexOf('/');
    if (slash < 0)
        return false;
    const qsizetype colon = address.first(slash).indexOf(':');
    QByteArrayView node = address.sliced(slash + 1);
    if (const qsizetype dot = node.indexOf('.'); dot >= 0) {
        if (FieldNumber::ofDigits(node.sliced(dot + 1)) != 0)
            return false;
        node = node.first(dot);
    }
    const std::optional<qint32> zone = colon >= 0 ? FieldNumber::ofDigits(address.first(colon)) : boss.zone;
    const std::optional<qint32> net = FieldNumber::ofDigits(address.sliced(colon + 1, slash - colon - 1));
    const std::optional<qint32> number = FieldNumber::ofDigits(node);
    if (!zone || !net || !number)
        return false;
    boss.zone = *zone;
    boss.zoneWritten = colon >= 0;
    boss.net = *net;
    boss.node = *number;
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
    addToBossFamily(index, line, keyword);
    // Once a Boss record is seen, the file is of the Boss family or refused.
    if (m_firstBossLine == 0)
        addToPointFormat(index, line, keyword);
}

void PointlistReader::addToBossFamily(qsizetype index, QByteArrayView line, Keyword keyword)
{
    if (keyword == Keyword::Boss) {
        Pointlist::Boss boss;
        boss.line = quint32(index);
        m_inBossBlock = readBossAddress(numberFieldOf(line), boss);
        if (m_inBossBlock)
            m_bossFamily.bosses.push_back(boss);
        return;
    }
    if (!m_inBossBlock || (keyword != Keyword::Member && keyword != Keyword::Point))
        return;
    const std::optional<qint32> number = plainNumber(numberFieldOf(line));
    if (!number)
        return;
    m_bossFamily.points.push_back({quint32(m_bossFamily.bosses.size() - 1), *number, quint32(index)});
    if (keyword == Keyword::Point)
        ++m_pointKeywordPoints;
}

void PointlistReader::addToPointFormat(qsizetype index, QByteArrayView line, Keyword keyword)
{
    const auto nameNode = [&](bool coordinator) {
        m_nodeRecord = line;
        m_nodeLine = index;
        m_nodeIsCoordinator = coordinator;
        m_nodeHasBoss = false;
    };
    switch (keyword) {
    case Keyword::Zone:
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
    if (!number || m_nodeLine == 0 || !m_net)
        return;
    if (!m_nodeHasBoss) {
        // The node's number is read only now: most nodes of a list have no points.
        const std::optional<qint32> node = m_nodeIsCoordinator ? 0 : plainNumber(numberFieldOf(m_nodeRecord));
        if (!node)
            return;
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
    const QString context = QLatin1StringView(named != ContextNames.end() ? named->second : "");
    Pointlist list;
    if (m_firstBossLine < m_firstContextLine)
        list.refusal = QStringLiteral("Line %1: a %2 record among Boss records (the first on line %3); the list mixes "
                                      "two pointlist formats.")
                           .arg(m_firstContextLine)
                           .arg(context)
                           .arg(m_firstBossLine);
    else
        list.refusal = QStringLiteral("Line %1: a Boss record among %2 records (the first on line %3); the list mixes "
                                      "two pointlist formats.")
                           .arg(m_firstBossLine)
                           .arg(context)
                           .arg(m_firstContextLine);
    return list;
}

Pointlist PointlistReader::finish()
{
    Pointlist list;
    if (m_firstBossLine != 0 && m_firstContextLine != 0) {
        list = refused();
    } else if (m_firstBossLine != 0) {
        list = std::move(m_bossFamily);
        const bool possPoints = m_pointKeywordPoints > 0 && 2 * m_pointKeywordPoints >= qsizetype(list.points.size());
        list.kind = possPoints ? PointlistKind::Poss : PointlistKind::Boss;
    } else if (m_pointRecords > 0 && 2 * m_pointRecords >= m_records) {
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
    for (qsizetype index = 1; index <= upperBound; ++index)
        reader.addLine(index, lines.bytes(index));
    return reader.finish();
}
