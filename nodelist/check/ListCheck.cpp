#include "nodelist/check/ListCheck.h"

#include "common/Ascii.h"
#include "nodelist/check/DataLine.h"
#include "nodelist/check/FlagFacts.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/points/PointlistReader.h"
#include "nodelist/published/NodelistInfo.h"

#include <QHash>
#include <QtEndian>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELMORA_LIST_CHECK_SSE2 1
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Maintainers keep lines within this many characters, their line ends not counted.
constexpr qsizetype LongestLine = 157;
constexpr int FieldsOfARecord = 7;
constexpr int PhoneField = 6;
constexpr int SpeedField = 7;
constexpr int FirstFlagField = 8;
constexpr QByteArrayView Unpublished = "-Unpublished-";
constexpr qsizetype LongestUserFlag = 32;
// The commas a line's split finds at once: those before its first flag.
constexpr qsizetype EagerCommas = FirstFlagField - 1;
// The lines checked between two calls of the progress.
constexpr qsizetype ProgressStep = 1 << 16;

bool isPhoneNumber(QByteArrayView phone)
{
    // Digits and single hyphens, a digit at either end. A node reached over the internet alone may
    // write "000-" and its IPv4 address with hyphens ("000-192-0-2-7"), which is of that form too.
    if (phone.size() < 3 || phone.size() > 29 || !Ascii::isDigit(phone.back()))
        return false;
    bool afterDigit = false;
    for (const char c : phone) {
        if (Ascii::isDigit(c))
            afterDigit = true;
        else if (c == '-' && afterDigit)
            afterDigit = false;
        else
            return false;
    }
    return true;
}

// The bytes of a text of at most eight bytes as one number, to compare short texts at once.
constexpr quint64 packed(QByteArrayView text)
{
    quint64 bytes = 0;
    for (qsizetype at = text.size(); at-- > 0;)
        bytes = (bytes << 8) | quint8(text[at]);
    return bytes;
}

// Whether `speed` is a usual speed written as lists write it, without leading zeros: how most
// lines write theirs, known without reading the number.
bool isUsualSpeedText(QByteArrayView speed)
{
    static constexpr quint64 Usual[] = {
        packed("300"),   packed("1200"),  packed("2400"),  packed("4800"),  packed("9600"),
        packed("14400"), packed("16800"), packed("19200"), packed("28800"), packed("33600"),
    };
    if (speed.size() < 3 || speed.size() > 5)
        return false;
    quint64 bytes = 0;
    std::memcpy(&bytes, speed.data(), size_t(speed.size()));
    bytes = qFromLittleEndian(bytes);
    return std::find(std::begin(Usual), std::end(Usual), bytes) != std::end(Usual);
}

bool isUsualSpeed(qint32 speed)
{
    switch (speed) {
    case 300:
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 16800:
    case 19200:
    case 28800:
    case 33600:
        return true;
    default:
        return false;
    }
}

bool isUserFlagText(QByteArrayView flag)
{
    return !flag.isEmpty() && flag.size() <= LongestUserFlag
        && std::all_of(flag.begin(), flag.end(), [](char c) { return Ascii::isLetter(c) || Ascii::isDigit(c); });
}

// A hash of a flag whatever the case of its letters, to find repeated flags among many quickly.
quint64 caseBlindHash(QByteArrayView text)
{
    quint64 hash = 0xCBF29CE484222325ULL;
    for (const char c : text)
        hash = (hash ^ quint8(Ascii::toUpper(c))) * 0x100000001B3ULL;
    return hash;
}

// A hash of a text for SeenTexts: its length and its first and last eight bytes, which tell the
// flags of most lines apart; the texts themselves are compared after.
quint64 hashOfBytes(QByteArrayView text)
{
    quint64 head = 0;
    quint64 tail = 0;
    if (text.size() >= 8) {
        std::memcpy(&head, text.data(), sizeof head);
        std::memcpy(&tail, text.data() + text.size() - 8, sizeof tail);
    } else {
        for (qsizetype at = 0; at < text.size(); ++at)
            head |= quint64(quint8(text[at])) << (8 * at);
    }
    const quint64 hash = (head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xFF51AFD7ED558CCDULL) ^ quint64(text.size());
    return hash ^ (hash >> 31);
}

// Texts seen before, a few thousand at most: a slot for each of their hashes, a text that comes
// later in the place of one before it.
class SeenTexts
{
public:
    bool holds(QByteArrayView text) const
    {
        const quint64 hash = hashOfBytes(text);
        const Slot &slot = m_slots[slotOf(hash)];
        return slot.hash == hash && QByteArrayView(slot.text) == text;
    }

    void add(QByteArrayView text)
    {
        if (text.size() > LongestKept)
            return;
        const quint64 hash = hashOfBytes(text);
        Slot &slot = m_slots[slotOf(hash)];
        slot.hash = hash;
        slot.text = text.toByteArray();
    }

private:
    static constexpr qsizetype LongestKept = 256;
    static constexpr size_t Slots = 1024;

    struct Slot
    {
        quint64 hash = 0;
        QByteArray text;
    };

    static size_t slotOf(quint64 hash) { return size_t(hash % Slots); }

    std::array<Slot, Slots> m_slots;
};

// One line's flag, as the flag rules compare them.
struct LineFlag
{
    qsizetype column = 0; // 0-based: the start of its field, or of its part of a joined field
    QByteArrayView text;  // without the blanks around it, without the "U" glued to a first user flag
    quint64 hash = 0;     // caseBlindHash of the text
    FlagFacts facts;
};

// The rule flags that contradict another.
constexpr RuleFlagSet MayConflict = bitOf(RuleFlag::CM) | bitOf(RuleFlag::ICM) | bitOf(RuleFlag::V90C)
    | bitOf(RuleFlag::V90S) | bitOf(RuleFlag::X2C) | bitOf(RuleFlag::X2S) | bitOf(RuleFlag::HST) | bitOf(RuleFlag::H14)
    | bitOf(RuleFlag::H16) | bitOf(RuleFlag::ZYX) | bitOf(RuleFlag::Z19);

bool mayConflict(const FlagFacts &facts)
{
    return facts.timeFlag() || facts.fileRequest() || (MayConflict & bitOf(facts.ruleFlag));
}

} // namespace

// Checks lines one at a time, as a table's lines are split or as they stand in it.
class LineChecker
{
public:
    explicit LineChecker(bool pointlist)
        : m_pointlist(pointlist)
    {
        m_nodeStamps.fill(0);
        m_nodeLines.fill(0);
    }

    void addLine(const LineTable &lines, qsizetype index, QByteArrayView line)
    {
        if (m_ended)
            return;
        m_contentEnd = lines.content().data() + lines.content().size();
        // The text ends at the first end-of-file mark.
        if (const qsizetype mark = splitFields(line); mark >= 0) {
            line = line.first(mark);
            splitFields(line);
            m_ended = true;
        }
        if (index == 1) {
            m_hasHeader = NodelistHeader::parse(lines.decode(line)).statedCrc.has_value();
            // Room at once for a node a record of some 90 bytes.
            m_firstBlockNodes.reserve(size_t(lines.content().size() / 90));
        }
        m_result.lastLine = index;
        m_result.lastLineSize = line.size();
        m_crc.addLine(index, line);
        checkLine(index, line);
    }

    ListCheck finish(const LineTable &lines, PointlistKind kind)
    {
        endNetBlock();
        m_result.kind = kind;
        if (!m_result.segment)
            checkCrc(lines);
        return std::move(m_result);
    }

    // The findings of the lines so far, when the check stops early.
    ListCheck stop()
    {
        m_result.stopped = true;
        return std::move(m_result);
    }

private:
    // A net seen in the list, and the nodes of its first block of lines, kept for the nodes of the
    // net listed again to be compared with: [firstNode, endNode) of m_firstBlockNodes.
    struct Net
    {
        qsizetype firstLine = 0;
        size_t firstNode = 0;
        size_t endNode = 0;
        bool listedAgain = false;
        bool blockEnded = false;
    };

    // A node of a net's first block: its number and line.
    struct BlockNode
    {
        qint32 number;
        quint32 line;
    };

    void add(CheckRule rule, Severity severity, qsizetype column, qsizetype length = 0,
             Finding::Detail detail = Finding::Detail::None)
    {
        Finding finding;
        finding.line = quint32(m_index);
        finding.column = quint32(column + 1);
        finding.length = quint32(length);
        finding.rule = rule;
        finding.severity = severity;
        finding.detail = detail;
        m_result.findings.push_back(finding);
    }

    Finding &added() { return m_result.findings.back(); }

    void checkLine(qsizetype index, QByteArrayView line)
    {
        m_index = index;
        const size_t lineStart = m_result.findings.size();
        if (line.size() > LongestLine) {
            add(CheckRule::LongLine, Severity::Warning, 0);
            added().other = quint32(std::min<qsizetype>(line.size(), std::numeric_limits<quint32>::max()));
        }
        qsizetype first = 0;
        while (first < line.size() && line[first] == ' ')
            ++first;
        if (first < line.size() && line[first] != ';')
            checkDataLine();
        if (m_result.findings.size() - lineStart > 1) {
            std::stable_sort(m_result.findings.begin() + qsizetype(lineStart), m_result.findings.end(),
                             [](const Finding &a, const Finding &b) {
                                 return a.column != b.column ? a.column < b.column : a.rule < b.rule;
                             });
        }
    }

    // Field `number` of the line split last, blanks included.
    qsizetype fieldStart(int number) const { return number == 1 ? 0 : qsizetype(m_commas[size_t(number - 2)]) + 1; }
    QByteArrayView field(int number) const
    {
        const qsizetype start = fieldStart(number);
        const qsizetype end = number - 1 < m_commaCount ? qsizetype(m_commas[size_t(number - 1)]) : m_line.size();
        return m_line.sliced(start, end - start);
    }
    // Whether the line has field `number`, of the first FirstFlagField fields.
    bool hasField(int number) const { return m_commaCount >= number - 1; }
    // The fields of the line, every comma found.
    int fieldCount()
    {
        findEveryComma();
        return int(std::min<qsizetype>(m_commaCount, std::numeric_limits<int>::max() - 1)) + 1;
    }

    void checkDataLine()
    {
        const LineKeyword keyword = lineKeywordOf(m_line);
        if (!m_sawDataLine) {
            m_sawDataLine = true;
            m_result.segment = !m_hasHeader && (keyword == LineKeyword::Host || keyword == LineKeyword::Region);
        }
        if (m_pointlist && keyword == LineKeyword::Boss) {
            checkBlanks();
            return;
        }
        m_number = hasField(2) ? usableNumber(field(2)) : 0;
        if (!hasField(FieldsOfARecord)) {
            add(CheckRule::Fields, Severity::Error, 0);
            added().other = quint32(fieldCount());
            placeInList(keyword, Report::Quietly);
            return;
        }
        if (keyword == LineKeyword::None
            || (!m_pointlist && (keyword == LineKeyword::Point || keyword == LineKeyword::Boss)))
            add(CheckRule::Keyword, Severity::Error, 0, field(1).size(),
                m_pointlist ? Finding::Detail::InPointlist : Finding::Detail::None);
        checkNumber();
        placeInList(keyword, Report::Faults);
        checkBlanks();
        const bool unpublished = checkPhone();
        checkSpeed(unpublished);
        if (keyword == LineKeyword::Member && !unpublished
            && Ascii::equalsCaseBlind(RecordFields::trimBlanks(field(1)), "PVT"))
            add(CheckRule::PvtPhone, Severity::Warning, fieldStart(PhoneField), field(PhoneField).size());
        checkFlags();
    }

    void checkNumber()
    {
        if (m_number == 0)
            add(CheckRule::Number, Severity::Error, fieldStart(2), field(2).size());
        else if (RecordFields::trimBlanks(field(2)).front() == '0')
            add(CheckRule::Number, Severity::Warning, fieldStart(2), field(2).size(), Finding::Detail::LeadingZeros);
    }

    bool checkPhone()
    {
        const QByteArrayView phone = RecordFields::trimBlanks(field(PhoneField));
        const qsizetype start = fieldStart(PhoneField);
        const qsizetype length = field(PhoneField).size();
        if (phone.size() == Unpublished.size()
            && std::memcmp(phone.data(), Unpublished.data(), size_t(phone.size())) == 0)
            return true;
        if (Ascii::equalsCaseBlind(phone, Unpublished)) {
            add(CheckRule::PhoneCase, Severity::Warning, start, length);
            return true;
        }
        if (!isPhoneNumber(phone))
            add(CheckRule::Phone, Severity::Error, start, length);
        return false;
    }

    void checkSpeed(bool unpublished)
    {
        const QByteArrayView text = field(SpeedField);
        const QByteArrayView speed = RecordFields::trimBlanks(text);
        const qsizetype start = fieldStart(SpeedField);
        const qsizetype length = text.size();
        if (isUsualSpeedText(speed)) {
            if (unpublished && speed != "300")
                add(CheckRule::Speed, Severity::Warning, start, length, Finding::Detail::SpeedWithoutPhone);
            return;
        }
        const qint32 value = FieldNumber::digitsValue(speed);
        if (value == FieldNumber::NotDigits) {
            add(CheckRule::Speed, Severity::Error, start, length, Finding::Detail::NotANumber);
            return;
        }
        if (!isUsualSpeed(value))
            add(CheckRule::Speed, Severity::Warning, start, length, Finding::Detail::UnusualSpeed);
        else if (unpublished && value != 300)
            add(CheckRule::Speed, Severity::Warning, start, length, Finding::Detail::SpeedWithoutPhone);
    }

    // Finds the commas of a line, whether it holds a blank and where its first end-of-file mark
    // stands (-1 for none), in one look at its bytes: a line of a list is some 90 bytes long, and
    // most hold no blank.
    qsizetype splitFields(QByteArrayView line)
    {
        m_line = line;
        // Room for the commas of sixteen more bytes; a line holds as many commas as it likes.
        qsizetype count = 0;
        quint32 *commas = m_commas.data();
        const auto makeRoom = [&] {
            if (size_t(count) + 16 > m_commas.size()) {
                m_commas.resize(std::max<size_t>(2 * m_commas.size(), 64));
                commas = m_commas.data();
            }
        };
        const auto done = [&](bool blank, qsizetype mark) {
            m_commaCount = count;
            m_everyCommaFound = count < EagerCommas;
            m_lineHasBlank = blank;
            return mark;
        };
        const char *const data = line.data();
        qsizetype at = 0;
        bool blank = false;
#ifdef VELMORA_LIST_CHECK_SSE2
        // The last bytes of a line are looked at sixteen at a time too, the bytes after it left
        // aside, where the content goes on that far.
        const qsizetype blocks = data + line.size() + 16 <= m_contentEnd ? line.size() : line.size() - 15;
        const __m128i commaBytes = _mm_set1_epi8(',');
        const __m128i blankBytes = _mm_set1_epi8(' ');
        const __m128i markBytes = _mm_set1_epi8(0x1A);
        unsigned blanks = 0;
        for (; at < blocks; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            const unsigned inLine = line.size() - at >= 16 ? 0xFFFFu : (1u << (line.size() - at)) - 1;
            if (const unsigned marks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, markBytes))) & inLine)
                return done(blanks != 0, at + qCountTrailingZeroBits(marks));
            blanks |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blankBytes))) & inLine;
            makeRoom();
            for (unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, commaBytes))) & inLine;
                 found != 0 && count < EagerCommas; found &= found - 1)
                commas[count++] = quint32(at + qCountTrailingZeroBits(found));
        }
        blank = blanks != 0;
#endif
        for (; at < line.size(); ++at) {
            if (data[at] == ',') {
                makeRoom();
                if (count < EagerCommas)
                    commas[count++] = quint32(at);
            } else if (data[at] == ' ') {
                blank = true;
            } else if (data[at] == 0x1A) {
                return done(blank, at);
            }
        }
        return done(blank, -1);
    }

    // The commas after those of the fields before the flags, found when asked for: most lines'
    // flags are known faultless without them.
    void findEveryComma()
    {
        if (m_everyCommaFound)
            return;
        m_everyCommaFound = true;
        const char *const end = m_line.data() + m_line.size();
        for (const char *at = m_line.data() + m_commas[size_t(m_commaCount - 1)] + 1;;) {
            const void *comma = std::memchr(at, ',', size_t(end - at));
            if (!comma)
                return;
            if (size_t(m_commaCount) == m_commas.size())
                m_commas.resize(2 * m_commas.size());
            m_commas[size_t(m_commaCount++)] = quint32(static_cast<const char *>(comma) - m_line.data());
            at = static_cast<const char *>(comma) + 1;
        }
    }

    void checkBlanks()
    {
        if (!m_lineHasBlank)
            return;
        for (int number = 1; number <= fieldCount(); ++number) {
            const QByteArrayView text = field(number);
            if (std::memchr(text.data(), ' ', size_t(text.size()))) {
                add(CheckRule::Blank, Severity::Warning, fieldStart(number), text.size());
                added().other = quint32(number);
            }
        }
    }

    // ---- hierarchy and duplicates ----

    enum class Report { Faults, Quietly };

    // Takes the line's place in the zones, regions and nets of the list: whether it comes where it
    // may, and whether its zone, net or node was listed before.
    void placeInList(LineKeyword keyword, Report report)
    {
        if (m_pointlist || !(isCoordinator(keyword) || isNodeKeyword(keyword)))
            return;
        const bool faults = report == Report::Faults;
        const bool topLevel = !m_result.segment;
        if (keyword == LineKeyword::Zone) {
            m_sawZone = m_sawCoordinator = true;
        } else if (isCoordinator(keyword)) {
            if (faults && topLevel && !m_sawZone)
                add(CheckRule::Hierarchy, Severity::Error, 0, 0, Finding::Detail::CoordinatorBeforeZone);
            m_sawCoordinator = true;
        } else if (faults && topLevel && !m_sawCoordinator) {
            add(CheckRule::Hierarchy, Severity::Error, 0);
        }
        if (isCoordinator(keyword))
            openScope(keyword, m_number, faults);
        else if (m_number != 0 && m_net)
            placeNode(m_number, faults);
    }

    void openScope(LineKeyword keyword, qint32 number, bool faults)
    {
        endNetBlock();
        if (keyword == LineKeyword::Zone) {
            if (number == 0) {
                m_zone = Finding::UnknownZone;
                m_zoneScope = ++m_anonymousZones;
                m_net.reset();
                return;
            }
            const auto found = m_zones.constFind(number);
            const bool isNew = found == m_zones.cend();
            if (isNew)
                m_zones.insert(number, m_index);
            else if (faults)
                addDuplicate(Finding::Detail::ZoneTwice, *found, number, 0);
            m_zone = number;
            m_zoneScope = quint64(number);
            openNet(number, faults && isNew, Finding::Detail::NetTwice);
            return;
        }
        if (number == 0) {
            m_net.reset();
            return;
        }
        openNet(number, faults,
                keyword == LineKeyword::Region ? Finding::Detail::RegionTwice : Finding::Detail::NetTwice);
    }

    void openNet(qint32 number, bool faults, Finding::Detail detail)
    {
        // Zone numbers are 1 to 32767; scopes past them are those of Zone lines without a number,
        // and 0 is the scope before any zone.
        const quint64 key = (m_zoneScope << 16) | quint64(number);
        const auto found = m_netIndex.constFind(key);
        m_netNumber = number;
        if (found == m_netIndex.cend()) {
            m_netIndex.insert(key, qsizetype(m_nets.size()));
            m_net = qsizetype(m_nets.size());
            Net &net = m_nets.emplace_back();
            net.firstLine = m_index;
            net.firstNode = m_firstBlockNodes.size();
            ++m_netGeneration;
            return;
        }
        m_net = *found;
        Net &net = m_nets[size_t(*m_net)];
        if (faults)
            addDuplicate(detail, net.firstLine, m_zone, number);
        if (!net.listedAgain)
            keepFirstBlock(*m_net);
    }

    // The block of the net listed last ends where the next coordinator line begins.
    void endNetBlock()
    {
        if (!m_net)
            return;
        Net &net = m_nets[size_t(*m_net)];
        if (!net.blockEnded) {
            net.blockEnded = true;
            net.endNode = m_firstBlockNodes.size();
        }
    }

    // A net listed again: the nodes of its first block are kept from now on by their net and
    // number, as every later node of the net is.
    void keepFirstBlock(qsizetype netIndex)
    {
        Net &net = m_nets[size_t(netIndex)];
        net.listedAgain = true;
        for (size_t at = net.firstNode; at < net.endNode; ++at) {
            const BlockNode &node = m_firstBlockNodes[at];
            m_nodesOfNetsListedAgain.insert(nodeKey(netIndex, node.number), node.line);
        }
    }

    static quint64 nodeKey(qsizetype netIndex, qint32 number)
    {
        return (quint64(netIndex) << 16) | quint64(number);
    }

    void placeNode(qint32 number, bool faults)
    {
        const auto report = [&](qsizetype first) {
            if (faults)
                addDuplicate(Finding::Detail::NodeTwice, first, m_zone, m_netNumber);
        };
        if (m_nets[size_t(*m_net)].listedAgain) {
            const quint64 key = nodeKey(*m_net, number);
            if (const auto found = m_nodesOfNetsListedAgain.constFind(key); found != m_nodesOfNetsListedAgain.cend())
                report(*found);
            else
                m_nodesOfNetsListedAgain.insert(key, m_index);
            return;
        }
        // The nodes of a net's first block, which most nets have alone, are marked in one array
        // for all: a mark of another block counts for nothing.
        if (m_nodeStamps[size_t(number)] == m_netGeneration) {
            report(m_nodeLines[size_t(number)]);
            return;
        }
        m_nodeStamps[size_t(number)] = m_netGeneration;
        m_nodeLines[size_t(number)] = quint32(m_index);
        m_firstBlockNodes.push_back({number, quint32(m_index)});
    }

    void addDuplicate(Finding::Detail detail, qsizetype first, qint32 zone, qint32 net)
    {
        add(CheckRule::Duplicate, Severity::Error, fieldStart(2), field(2).size(), detail);
        added().other = quint32(first);
        added().zone = zone;
        added().net = net;
    }

    // ---- flags ----

    void checkFlags()
    {
        // What the flag rules find depends on the flags alone, and lists give the same few sets of
        // flags on line after line: a set found faultless once is so again.
        const QByteArrayView flags = hasField(FirstFlagField) ? m_line.sliced(fieldStart(FirstFlagField))
                                                              : QByteArrayView();
        if (m_faultlessFlags.holds(flags))
            return;
        const size_t findingsBefore = m_result.findings.size();
        checkEachFlag();
        if (m_result.findings.size() == findingsBefore)
            m_faultlessFlags.add(flags);
    }

    void checkEachFlag()
    {
        m_normalFlags.clear();
        m_userFlags.clear();
        bool inUserFlags = false;
        bool sawLoneU = false;
        for (int number = FirstFlagField; number <= fieldCount(); ++number) {
            const QByteArrayView text = field(number);
            const qsizetype start = fieldStart(number);
            const QByteArrayView flag = RecordFields::trimBlanks(text);
            if (flag.isEmpty())
                continue;
            const bool beginsWithU = flag.front() == 'U' || flag.front() == 'u';
            if (flag.size() == 1 && beginsWithU) {
                if (sawLoneU)
                    add(CheckRule::UserFlag, Severity::Warning, start, text.size(), Finding::Detail::SecondLoneU);
                sawLoneU = inUserFlags = true;
                continue;
            }
            if (!inUserFlags && beginsWithU) {
                inUserFlags = true;
                addUserFlag(start, text, flag.sliced(1));
            } else if (inUserFlags) {
                addUserFlag(start, text, flag);
            } else {
                addNormalFlags(start, text, flag);
            }
        }
        reportRepeated(m_normalFlags);
        reportRepeated(m_userFlags);
        reportRedundantAndConflicting();
    }

    void addUserFlag(qsizetype start, QByteArrayView field, QByteArrayView flag)
    {
        if (!isUserFlagText(flag))
            add(CheckRule::UserFlag, Severity::Warning, start, field.size());
        LineFlag &added = m_userFlags.emplace_back();
        added.column = start;
        added.text = flag;
        added.hash = caseBlindHash(flag);
    }

    void addNormalFlags(qsizetype start, QByteArrayView field, QByteArrayView flag)
    {
        if (flag.front() != '#' && flag.front() != '!') {
            addNormalFlag(start, flag, (flag.data() - field.data()) + flag.size());
            return;
        }
        // Mail hours may be joined ("#02#09"): each "#" or "!" begins one.
        qsizetype column = start;
        while (!flag.isEmpty()) {
            qsizetype next = 1;
            while (next < flag.size() && flag[next] != '#' && flag[next] != '!')
                ++next;
            const qsizetype length = (flag.data() - m_line.data()) + next - column;
            addNormalFlag(column, flag.first(next), length);
            flag = flag.sliced(next);
            column = flag.data() - m_line.data();
        }
    }

    void addNormalFlag(qsizetype column, QByteArrayView flag, qsizetype length)
    {
        qsizetype nameSize = 0;
        while (nameSize < flag.size() && flag[nameSize] != ':')
            ++nameSize;
        const FlagFacts facts = m_flagFacts.of(flag.first(nameSize));
        if (!facts.known())
            add(CheckRule::UnknownFlag, Severity::Warning, column, length);
        LineFlag &added = m_normalFlags.emplace_back();
        added.column = column;
        added.text = flag;
        added.hash = caseBlindHash(flag);
        added.facts = facts;
    }

    qsizetype spanOf(const LineFlag &flag) const
    {
        return (flag.text.data() - m_line.data()) + flag.text.size() - flag.column;
    }

    void reportFlagPair(CheckRule rule, const LineFlag &at, const LineFlag &other)
    {
        add(rule, rule == CheckRule::ConflictingFlags ? Severity::Error : Severity::Warning, at.column, spanOf(at));
        added().other = quint32(other.column + 1);
        added().otherLength = quint32(spanOf(other));
    }

    // Each flag that repeats an earlier one, named with the first of them.
    void reportRepeated(const std::vector<LineFlag> &flags)
    {
        constexpr size_t ComparedInPairs = 64;
        if (flags.size() <= ComparedInPairs) {
            for (size_t later = 1; later < flags.size(); ++later) {
                for (size_t earlier = 0; earlier < later; ++earlier) {
                    if (flags[earlier].hash == flags[later].hash
                        && Ascii::equalsCaseBlind(flags[earlier].text, flags[later].text)) {
                        reportFlagPair(CheckRule::RepeatedFlag, flags[later], flags[earlier]);
                        break;
                    }
                }
            }
            return;
        }
        // A damaged line may hold a great many flags: they are sorted by their hash instead.
        std::vector<std::pair<quint64, size_t>> order(flags.size());
        for (size_t at = 0; at < flags.size(); ++at)
            order[at] = {flags[at].hash, at};
        std::sort(order.begin(), order.end());
        for (size_t run = 0; run < order.size();) {
            size_t end = run + 1;
            while (end < order.size() && order[end].first == order[run].first)
                ++end;
            for (size_t later = run + 1; later < end; ++later) {
                for (size_t earlier = run; earlier < later; ++earlier) {
                    if (Ascii::equalsCaseBlind(flags[order[earlier].second].text, flags[order[later].second].text)) {
                        reportFlagPair(CheckRule::RepeatedFlag, flags[order[later].second],
                                       flags[order[earlier].second]);
                        break;
                    }
                }
            }
            run = end;
        }
    }

    // The first flag of a line that is each rule flag, or nullptr.
    using FirstOfEach = std::array<const LineFlag *, RuleFlagCount>;

    void reportRedundantAndConflicting()
    {
        FirstOfEach firstOf{};
        RuleFlagSet present = 0;
        const LineFlag *firstTimeFlag = nullptr;
        const LineFlag *firstFileRequest = nullptr;
        const LineFlag *firstOtherFileRequest = nullptr; // the first of another name than the first
        bool internet = false;
        for (const LineFlag &flag : m_normalFlags) {
            if (mayConflict(flag.facts)) {
                if (const LineFlag *earlier = conflictOf(flag, firstOf, firstTimeFlag, firstFileRequest,
                                                         firstOtherFileRequest))
                    reportFlagPair(CheckRule::ConflictingFlags, flag, *earlier);
            }
            internet = internet || flag.facts.internet();
            if (flag.facts.timeFlag() && !firstTimeFlag)
                firstTimeFlag = &flag;
            if (flag.facts.fileRequest()) {
                if (!firstFileRequest)
                    firstFileRequest = &flag;
                else if (!firstOtherFileRequest && !Ascii::equalsCaseBlind(flag.text, firstFileRequest->text))
                    firstOtherFileRequest = &flag;
            }
            if (flag.facts.ruleFlag != RuleFlag::None && !firstOf[size_t(flag.facts.ruleFlag)]) {
                firstOf[size_t(flag.facts.ruleFlag)] = &flag;
                present |= bitOf(flag.facts.ruleFlag);
            }
        }
        if (const LineFlag *icm = firstOf[size_t(RuleFlag::ICM)]; icm && !internet)
            add(CheckRule::IcmWithoutIp, Severity::Warning, icm->column, spanOf(*icm));
        RuleFlagSet impliedByAny = 0;
        for (RuleFlagSet rest = present; rest != 0; rest &= rest - 1)
            impliedByAny |= impliedBy(RuleFlag(qCountTrailingZeroBits(rest)));
        for (RuleFlagSet redundant = present & impliedByAny; redundant != 0; redundant &= redundant - 1) {
            const int implied = qCountTrailingZeroBits(redundant);
            const LineFlag *implier = nullptr;
            for (RuleFlagSet rest = present; rest != 0; rest &= rest - 1) {
                const int flag = qCountTrailingZeroBits(rest);
                const LineFlag *candidate = firstOf[size_t(flag)];
                if ((impliedBy(RuleFlag(flag)) & bitOf(RuleFlag(implied)))
                    && (!implier || candidate->column < implier->column))
                    implier = candidate;
            }
            reportFlagPair(CheckRule::RedundantFlag, *firstOf[size_t(implied)], *implier);
        }
    }

    // The earliest flag before `flag` that it contradicts; nullptr for none. Two flags of one name
    // never contradict each other.
    static const LineFlag *conflictOf(const LineFlag &flag, const FirstOfEach &firstOf, const LineFlag *firstTimeFlag,
                                      const LineFlag *firstFileRequest, const LineFlag *firstOtherFileRequest)
    {
        const LineFlag *earliest = nullptr;
        const auto consider = [&](const LineFlag *earlier) {
            if (earlier && (!earliest || earlier->column < earliest->column))
                earliest = earlier;
        };
        const auto first = [&](RuleFlag ruleFlag) { return firstOf[size_t(ruleFlag)]; };
        const auto considerHstFamily = [&] {
            for (const RuleFlag hst : {RuleFlag::HST, RuleFlag::H14, RuleFlag::H16, RuleFlag::X2C, RuleFlag::X2S})
                consider(first(hst));
        };
        const auto considerZyxel = [&] {
            consider(first(RuleFlag::ZYX));
            consider(first(RuleFlag::Z19));
        };
        if (flag.facts.timeFlag())
            consider(first(RuleFlag::CM));
        if (flag.facts.fileRequest() && firstFileRequest)
            consider(Ascii::equalsCaseBlind(flag.text, firstFileRequest->text) ? firstOtherFileRequest
                                                                               : firstFileRequest);
        switch (flag.facts.ruleFlag) {
        case RuleFlag::CM:
            consider(first(RuleFlag::ICM));
            consider(firstTimeFlag);
            break;
        case RuleFlag::ICM:
            consider(first(RuleFlag::CM));
            break;
        case RuleFlag::V90C:
            consider(first(RuleFlag::V90S));
            break;
        case RuleFlag::V90S:
            consider(first(RuleFlag::V90C));
            break;
        case RuleFlag::X2C:
            consider(first(RuleFlag::X2S));
            considerZyxel();
            break;
        case RuleFlag::X2S:
            consider(first(RuleFlag::X2C));
            considerZyxel();
            break;
        case RuleFlag::HST:
        case RuleFlag::H14:
        case RuleFlag::H16:
            considerZyxel();
            break;
        case RuleFlag::ZYX:
        case RuleFlag::Z19:
            considerHstFamily();
            break;
        default:
            break;
        }
        return earliest;
    }

    // ---- the header ----

    void checkCrc(const LineTable &lines)
    {
        Finding finding;
        finding.line = 1;
        finding.rule = CheckRule::Crc;
        if (!m_hasHeader) {
            finding.detail = Finding::Detail::MissingHeader;
        } else {
            const quint16 computed = m_crc.value();
            if (NodelistHeader::parse(lines.decode(m_result.lineOf(lines, 1))).statedCrc == computed)
                return;
            finding.other = computed;
        }
        // After the findings of line 1 at column 1, before those further on.
        const auto at = std::find_if(m_result.findings.begin(), m_result.findings.end(),
                                     [](const Finding &other) { return other.line > 1 || other.column > 1; });
        m_result.findings.insert(at, finding);
    }

    const bool m_pointlist;
    bool m_ended = false;
    ListCheck m_result;
    bool m_hasHeader = false;
    FlagFactsCache m_flagFacts;
    SeenTexts m_faultlessFlags;
    NodelistCrc m_crc;

    // The line being checked and its findings.
    qsizetype m_index = 0;
    QByteArrayView m_line;
    const char *m_contentEnd = nullptr;
    std::vector<quint32> m_commas; // room for the commas of the line, the first m_commaCount of it found
    qsizetype m_commaCount = 0;
    bool m_everyCommaFound = true; // the commas after the fields before the flags too
    bool m_lineHasBlank = false;
    qint32 m_number = 0; // of field 2 when usable, else 0
    std::vector<LineFlag> m_normalFlags;
    std::vector<LineFlag> m_userFlags;

    // Where the lines so far leave the list.
    bool m_sawDataLine = false;
    bool m_sawZone = false;
    bool m_sawCoordinator = false;
    qint32 m_zone = Finding::NoZone;
    quint64 m_zoneScope = 0;
    quint64 m_anonymousZones = HighestNumber;
    std::optional<qsizetype> m_net; // the net whose nodes are compared, of m_nets
    qint32 m_netNumber = 0;
    QHash<qint32, qsizetype> m_zones;     // zone: its first line
    QHash<quint64, qsizetype> m_netIndex; // zone scope and net: of m_nets
    std::vector<Net> m_nets;
    quint32 m_netGeneration = 0;
    std::array<quint32, HighestNumber + 1> m_nodeStamps;
    std::array<quint32, HighestNumber + 1> m_nodeLines;
    std::vector<BlockNode> m_firstBlockNodes;
    QHash<quint64, qsizetype> m_nodesOfNetsListedAgain; // net and node: its first line
};

qsizetype ListCheck::count(Severity severity) const
{
    return std::count_if(findings.begin(), findings.end(),
                         [severity](const Finding &f) { return f.severity == severity; });
}

QByteArrayView ListCheck::lineOf(const LineTable &lines, qsizetype index) const
{
    if (index > lastLine)
        return {};
    const QByteArrayView line = listLine(lines, index);
    return index == lastLine ? line.first(std::min(line.size(), lastLineSize)) : line;
}

ListChecker::ListChecker()
    : m_checker(std::make_unique<LineChecker>(false))
{
}

ListChecker::~ListChecker() = default;

void ListChecker::addLine(const LineTable &lines, qsizetype index, QByteArrayView line)
{
    m_checker->addLine(lines, index, line);
    m_kind.addLine(index, line);
}

ListCheck ListChecker::finish(const LineTable &lines)
{
    const PointlistKind kind = m_kind.finish().kind;
    if (kind == PointlistKind::Nodelist)
        return m_checker->finish(lines, kind);
    // The lines were checked as a nodelist's: a pointlist's keywords and rules differ.
    LineChecker pointlist(true);
    for (qsizetype index = 1; index <= lines.upperBound(); ++index)
        pointlist.addLine(lines, index, listLine(lines, index));
    return pointlist.finish(lines, kind);
}

ListCheck ListChecker::stop()
{
    return m_checker->stop();
}

LineTable ListChecker::splitAndCheck(FileContent content, TextCodec::Choice encoding, ListCheck &check)
{
    ListChecker checker;
    LineTable lines = LineTable::fromContent(std::move(content), encoding,
                                             [&checker](const LineTable &table, qsizetype index, QByteArrayView line) {
                                                 checker.addLine(table, index, line);
                                             });
    check = checker.finish(lines);
    return lines;
}

ListCheck checkList(const LineTable &lines, const CheckProgress &progress)
{
    ListChecker checker;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        if (progress && index % ProgressStep == 0 && !progress(index, lines.upperBound()))
            return checker.stop();
        checker.addLine(lines, index, listLine(lines, index));
    }
    return checker.finish(lines);
}
