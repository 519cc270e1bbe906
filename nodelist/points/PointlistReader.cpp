#include "PointlistReader.h"

#include "Ascii.h"
#include "LineTable.h"
#include "PlainNumber.h"
#include "RecordFields.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The address of a Boss record: "2:5020/1042", "240/2188" (no zone) or "2:465/101.0" (the node
// itself), without blanks inside. Nothing for any other text, such as a point's address.
std::optional<Pointlist::Boss> bossOfAddress(QByteArrayView address, qsizetype line)
{
    address = RecordFields::trimBlanks(address);
    if (address.contains(' '))
        return std::nullopt;
    Pointlist::Boss boss;
    boss.line = quint32(line);
    const qsizetype colon = address.indexOf(':');
    if (colon >= 0) {
        const std::optional<qint32> zone = plainNumber(address.first(colon));
        if (!zone)
            return std::nullopt;
        boss.zone = *zone;
        boss.zoneWritten = true;
        address = address.sliced(colon + 1);
    }
    const qsizetype slash = address.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    QByteArrayView node = address.sliced(slash + 1);
    const qsizetype dot = node.indexOf('.');
    if (dot >= 0) {
        if (plainNumber(node.sliced(dot + 1)) != 0)
            return std::nullopt;
        node = node.first(dot);
    }
    const std::optional<qint32> netNumber = plainNumber(address.first(slash));
    const std::optional<qint32> nodeNumber = plainNumber(node);
    if (!netNumber || !nodeNumber)
        return std::nullopt;
    boss.net = *netNumber;
    boss.node = *nodeNumber;
    return boss;
}

// Field 2 of a record, where a point's number stands; found at once in the most common point
// record, one without a keyword (",7,..."), whose blanks around the number plainNumber passes.
QByteArrayView numberField(QByteArrayView line)
{
    if (line.isEmpty() || line.front() != ',')
        return RecordFields(line).field(2);
    const qsizetype end = line.indexOf(',', 1);
    return line.sliced(1, (end < 0 ? line.size() : end) - 1);
}

} // namespace

PointlistReader::Keyword PointlistReader::keywordOf(QByteArrayView line)
{
    // Most records of a list are nodes or points with no keyword, known at once.
    if (!line.isEmpty() && line.front() == ',')
        return Keyword::Member;
    const RecordFields fields(line);
    if (!fields.isRecord())
        return Keyword::NoRecord;
    // Views of known length: most names are told apart by their length alone.
    static constexpr std::array<std::pair<QByteArrayView, Keyword>, 10> Keywords = {{
        {"", Keyword::Member},
        {"PVT", Keyword::Member},
        {"HOLD", Keyword::Member},
        {"DOWN", Keyword::Member},
        {"HUB", Keyword::Hub},
        {"ZONE", Keyword::Zone},
        {"REGION", Keyword::Region},
        {"HOST", Keyword::Host},
        {"BOSS", Keyword::Boss},
        {"POINT", Keyword::Point},
    }};
    const QByteArrayView keyword = RecordFields::trimBlanks(fields.field(1));
    for (const auto &[name, known] : Keywords) {
        if (Ascii::equalsCaseBlind(keyword, name))
            return known;
    }
    return Keyword::Other;
}

void PointlistReader::addLine(qsizetype index, QByteArrayView line)
{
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
        const std::optional<Pointlist::Boss> boss = bossOfAddress(RecordFields(line).field(2), index);
        m_inBossBlock = boss.has_value();
        if (boss)
            m_bossFamily.bosses.push_back(*boss);
        return;
    }
    if (!m_inBossBlock || (keyword != Keyword::Member && keyword != Keyword::Point))
        return;
    const std::optional<qint32> number = plainNumber(numberField(line));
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
        m_net = plainNumber(RecordFields(line).field(2));
        m_zone = m_net.value_or(Pointlist::UnknownZone);
        nameNode(true);
        return;
    case Keyword::Region:
    case Keyword::Host:
        m_net = plainNumber(RecordFields(line).field(2));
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

    const std::optional<qint32> number = plainNumber(RecordFields(line).field(2));
    if (!number || m_nodeLine == 0 || !m_net)
        return;
    if (!m_nodeHasBoss) {
        // The node's number is read only now: most nodes of a list have no points.
        const std::optional<qint32> node = m_nodeIsCoordinator ? 0 : plainNumber(RecordFields(m_nodeRecord).field(2));
        if (!node)
            return;
        m_pointFormat.bosses.push_back({m_zone, *m_net, *node, quint32(m_nodeLine), m_zone != Pointlist::UnknownZone});
        m_nodeHasBoss = true;
    }
    m_pointFormat.points.push_back({quint32(m_pointFormat.bosses.size() - 1), *number, quint32(index)});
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
