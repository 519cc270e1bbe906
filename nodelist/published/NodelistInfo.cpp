#include "nodelist/published/NodelistInfo.h"

#include "nodelist/points/PointlistReader.h"
#include "nodelist/published/Crc16.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

QByteArrayView trimmedBlanks(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && bytes.front() == ' ')
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return bytes;
}

// The keywords with places of their own in the counts; the empty one counts as "Node".
constexpr std::array<const char *, 8> KnownKeywords = {"ZONE", "REGION", "HOST", "HUB", "PVT", "HOLD", "DOWN", ""};
constexpr std::array<const char *, 8> KnownNames = {"Zone", "Region", "Host", "Hub", "Pvt", "Hold", "Down", "Node"};
constexpr std::array<char, 5> InterestFlags = {'S', 'U', 'F', 'A', 'E'};

int knownKeyword(QByteArrayView keyword)
{
    for (size_t k = 0; k < KnownKeywords.size(); ++k) {
        const QByteArrayView known(KnownKeywords[k]);
        if (keyword.size() == known.size() && keyword.compare(known, Qt::CaseInsensitive) == 0)
            return int(k);
    }
    return -1;
}

// A keyword is a word: 1 to MostKeywordBytes printable ASCII characters without blanks. Anything
// else in a record's first field, such as a whole line without a comma, is counted apart and
// never copied.
constexpr qsizetype MostKeywordBytes = 32;

bool isKeywordWord(QByteArrayView keyword)
{
    return !keyword.isEmpty() && keyword.size() <= MostKeywordBytes
        && std::all_of(keyword.begin(), keyword.end(), [](char c) { return c > ' ' && c < '\x7F'; });
}

// The header of line 1. Only a comment states one, so no other first line, however long, is
// decoded.
NodelistHeader headerOf(const LineTable &lines)
{
    const QByteArrayView first = listLine(lines, 1);
    if (!trimmedBlanks(first).startsWith(';'))
        return {};
    return NodelistHeader::parse(lines.decode(first));
}

} // namespace

QByteArrayView listLine(const LineTable &lines, qsizetype index)
{
    QByteArrayView line = lines.bytes(index);
    if (index == lines.upperBound() && line.endsWith(EndOfFileMark))
        line.chop(1);
    return line;
}

NodelistInfo::CrcCheck NodelistInfo::crcCheck() const
{
    if (!header.statedCrc)
        return CrcCheck::Missing;
    return *header.statedCrc == computedCrc ? CrcCheck::Verified : CrcCheck::Mismatch;
}

QString NodelistInfo::crcText() const
{
    switch (crcCheck()) {
    case CrcCheck::Verified:
        return QStringLiteral("verified");
    case CrcCheck::Mismatch:
        return QStringLiteral("mismatch: stated %1, computed %2").arg(*header.statedCrc).arg(computedCrc);
    case CrcCheck::Missing:
        break;
    }
    return QStringLiteral("no CRC in the header");
}

quint16 computeNodelistCrc(const LineTable &lines)
{
    return computeNodelistCrc(lines, lines.upperBound(), listLine(lines, lines.upperBound()).size());
}

quint16 computeNodelistCrc(const LineTable &lines, qsizetype lastLine, qsizetype lastLineSize)
{
    NodelistCrc crc;
    for (qsizetype index = 2; index <= lastLine; ++index) {
        const QByteArrayView line = listLine(lines, index);
        crc.addLine(index, index == lastLine ? line.first(std::min(line.size(), lastLineSize)) : line);
    }
    return crc.value();
}

namespace {

constexpr char CrLf[] = "\r\n";

} // namespace

void NodelistCrc::addLine(qsizetype index, QByteArrayView line)
{
    // Line 1, the header, is not covered.
    if (index < 2)
        return;
    m_lastLineEmpty = line.isEmpty();
    // A line that follows the one before at two bytes' distance in the file was ended by a CR LF
    // there: such lines go through the CRC together with their line ends, so a list written with
    // CR LF goes through in one piece. Any other line end is counted as a CR LF.
    if (m_inRun && line.data() - m_runEnd == 2) {
        m_runEnd = line.data() + line.size();
        return;
    }
    if (m_inRun) {
        m_crc = Crc16::xmodem(QByteArrayView(m_runStart, m_runEnd), m_crc);
        m_crc = Crc16::xmodem(CrLf, m_crc);
    }
    m_inRun = true;
    m_runStart = line.data();
    m_runEnd = line.data() + line.size();
}

quint16 NodelistCrc::value() const
{
    if (!m_inRun)
        return 0;
    quint16 crc = Crc16::xmodem(QByteArrayView(m_runStart, m_runEnd), m_crc);
    // A last line that is not empty had no line end in the file: it counts as ended by one.
    if (!m_lastLineEmpty)
        crc = Crc16::xmodem(CrLf, crc);
    return crc;
}

NodelistInfo::CrcCheck checkNodelistCrc(const LineTable &lines)
{
    NodelistInfo info;
    info.header = headerOf(lines);
    if (info.header.statedCrc)
        info.computedCrc = computeNodelistCrc(lines);
    return info.crcCheck();
}

NodelistInfo describeNodelist(const LineTable &lines)
{
    NodelistInfo info;
    info.header = headerOf(lines);
    info.computedCrc = computeNodelistCrc(lines);

    std::array<qsizetype, KnownKeywords.size()> known{};
    std::vector<NodelistInfo::Count> others;
    QHash<QByteArray, size_t> otherIndex;
    qsizetype notWords = 0;
    std::array<qsizetype, InterestFlags.size() + 1> flags{};

    PointlistReader pointlist;
    const qsizetype last = lines.upperBound();
    for (qsizetype index = 1; index <= last; ++index) {
        pointlist.addLine(index, listLine(lines, index));
        const QByteArrayView line = trimmedBlanks(listLine(lines, index));
        if (line.isEmpty())
            continue;
        if (line.front() == ';') {
            const char flag = line.size() > 1 ? line.at(1) : '\0';
            size_t slot = InterestFlags.size();
            for (size_t f = 0; f < InterestFlags.size(); ++f) {
                if (flag == InterestFlags[f])
                    slot = f;
            }
            ++flags[slot];
            info.commentLines.append(lines.decode(listLine(lines, index)));
            continue;
        }
        ++info.records;
        const qsizetype comma = line.indexOf(',');
        const QByteArrayView keyword = trimmedBlanks(comma < 0 ? line : line.first(comma));
        const int k = knownKeyword(keyword);
        if (k >= 0) {
            ++known[size_t(k)];
            continue;
        }
        if (!isKeywordWord(keyword)) {
            ++notWords;
            continue;
        }
        const QByteArray key = keyword.toByteArray().toUpper();
        const auto found = otherIndex.constFind(key);
        if (found != otherIndex.cend()) {
            ++others[*found].count;
        } else {
            otherIndex.insert(key, others.size());
            others.push_back({lines.decode(keyword), 1});
        }
    }

    const Pointlist read = pointlist.finish();
    info.kind = read.kind;
    info.bosses = qsizetype(read.bosses.size());
    info.points = qsizetype(read.points.size());
    info.kindRefusal = read.refusal;

    for (size_t k = 0; k < known.size(); ++k) {
        if (known[k] > 0)
            info.keywords.push_back({QString::fromLatin1(KnownNames[k]), known[k]});
    }
    info.keywords.insert(info.keywords.end(), others.begin(), others.end());
    if (notWords > 0)
        info.keywords.push_back({NodelistInfo::NotAKeyword, notWords});
    for (size_t f = 0; f < flags.size(); ++f) {
        if (flags[f] == 0)
            continue;
        QString name(u';');
        if (f < InterestFlags.size())
            name += QLatin1Char(InterestFlags[f]);
        info.comments.push_back({name, flags[f]});
    }
    return info;
}
