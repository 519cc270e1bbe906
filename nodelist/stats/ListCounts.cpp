#include "nodelist/stats/ListCounts.h"

#include "common/Ascii.h"
#include "common/NumberFunctions.h"
#include "common/TextCodec.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/PhoneField.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/lines/SoughtFlag.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

namespace {

constexpr std::array<const char *, ListCountKinds> CountNames = {"records",  "zones", "regions", "hosts", "hubs",
                                                                 "nodes",    "pvt",   "hold",    "down",  "cm",
                                                                 "internet", "binkp", "telnet",  "ino4",  "pstn"};

constexpr int PhoneField = 6;
constexpr size_t FieldsBeforeFlags = 7;

// The keyword of a record (upper case, recordKeyword's) as the kind it is counted as; Records for
// a keyword of no kind.
ListCount kindOfKeyword(const char *upper, qsizetype size)
{
    if (size == 0)
        return ListCount::Nodes;
    struct Kind
    {
        const char *keyword;
        ListCount count;
    };
    static constexpr Kind Kinds[] = {{"", ListCount::Nodes},         {"ZONE", ListCount::Zones},
                                     {"REGION", ListCount::Regions}, {"HOST", ListCount::Hosts},
                                     {"HUB", ListCount::Hubs},       {"PVT", ListCount::Pvt},
                                     {"HOLD", ListCount::Hold},      {"DOWN", ListCount::Down}};
    for (const Kind &kind : Kinds) {
        if (qsizetype(std::strlen(kind.keyword)) == size && std::memcmp(kind.keyword, upper, size_t(size)) == 0)
            return kind.count;
    }
    return ListCount::Records;
}

// The kind a record is counted as; Records for one of no kind.
ListCount kindOfRecord(QByteArrayView line)
{
    // Most records are nodes written without a keyword.
    if (line.startsWith(','))
        return ListCount::Nodes;
    char upper[6];
    const qsizetype size = recordKeyword(line, upper);
    return size < 0 ? ListCount::Records : kindOfKeyword(upper, size);
}

// The class of the tree's records of a kind.
RecordClass classOfKind(ListCount kind)
{
    switch (kind) {
    case ListCount::Zones:
        return RecordClass::Zone;
    case ListCount::Regions:
        return RecordClass::Region;
    case ListCount::Hosts:
        return RecordClass::Host;
    default:
        return RecordClass::Node;
    }
}

// The flags the counts look for, each a bit, so that a record carrying one twice counts once.
enum FlagBit : quint8 { CmBit = 1, InternetBit = 2, BinkpBit = 4, TelnetBit = 8, Ino4Bit = 16 };

struct CountedFlag
{
    const char *name;
    quint8 bits;
};
constexpr CountedFlag CountedFlags[] = {
    {"CM", CmBit},
    {"IBN", InternetBit | BinkpBit},
    {"ITN", InternetBit | TelnetBit},
    {"IFC", InternetBit},
    {"IVM", InternetBit},
    {"IFT", InternetBit},
    {"IEM", InternetBit},
    {"ITX", InternetBit},
    {"IUC", InternetBit},
    {"IMI", InternetBit},
    {"ISE", InternetBit},
    {"EVY", InternetBit},
    {"EMA", InternetBit},
    {"INO4", Ino4Bit},
};
constexpr qsizetype LongestCountedName = 4;

// A name of at most four upper-case ASCII letters as one number, to compare it at once.
constexpr quint32 packedName(const char *name, qsizetype size)
{
    quint32 packed = 0;
    for (qsizetype at = 0; at < size; ++at)
        packed = packed << 8 | quint8(name[at]);
    return packed | quint32(size) << 28;
}

struct PackedFlag
{
    quint32 name;
    quint8 bits;
};
// Every flag of a list is compared with these: their names packed once, when the program is built.
constexpr std::array<PackedFlag, std::size(CountedFlags)> PackedFlags = [] {
    std::array<PackedFlag, std::size(CountedFlags)> packed{};
    for (size_t at = 0; at < packed.size(); ++at) {
        const char *name = CountedFlags[at].name;
        packed[at] = {packedName(name, qsizetype(std::char_traits<char>::length(name))), CountedFlags[at].bits};
    }
    return packed;
}();

quint8 bitsOfName(quint32 packed)
{
    for (const PackedFlag &flag : PackedFlags) {
        if (flag.name == packed)
            return flag.bits;
    }
    return 0;
}

// The bits of the counted flag a flag is: its name, before any ":", is one of theirs in any case.
quint8 bitsOfFlag(QByteArrayView flag, const LineTable &lines)
{
    if (TextCodec::isAscii(flag)) {
        const qsizetype colon = flag.indexOf(':');
        const qsizetype size = colon < 0 ? flag.size() : colon;
        if (size < 2 || size > LongestCountedName)
            return 0;
        char upper[LongestCountedName];
        for (qsizetype at = 0; at < size; ++at)
            upper[at] = Ascii::toUpper(flag[at]);
        return bitsOfName(packedName(upper, size));
    }
    // Upper-casing other letters can give plain ones (a dotless i becomes I), as Find All finds.
    const QString text = lines.decode(flag).toUpper();
    const qsizetype colon = text.indexOf(u':');
    const QStringView name = colon < 0 ? QStringView(text) : QStringView(text).first(colon);
    quint8 bits = 0;
    for (const CountedFlag &counted : CountedFlags) {
        if (name == QLatin1StringView(counted.name))
            bits |= counted.bits;
    }
    return bits;
}

// The bits of the counted flags among ASCII flags (fields 8 and on, commas included), read as
// bitsOfFlag reads each, in one walk over the bytes: the counter looks at every flag of every
// record, and most names are a few letters that need no more than a glance.
quint8 bitsOfAsciiFlags(QByteArrayView flags)
{
    const char *at = flags.data();
    const char *const end = at + flags.size();
    quint8 bits = 0;
    while (at < end) {
        while (at < end && *at == ' ')
            ++at;
        // Every name counted begins with C, E or I: other flags are passed over at once.
        const char first = at < end ? Ascii::toUpper(*at) : ',';
        const bool candidate = first == 'C' || first == 'E' || first == 'I';
        quint32 packed = 0;
        qsizetype size = 0;
        for (; candidate && at < end && *at != ',' && *at != ':' && *at != ' '; ++at, ++size)
            packed = packed << 8 | quint8(Ascii::toUpper(*at));
        // A name ends at a ":" or with its flag; blanks may only end the flag.
        bool named = true;
        if (at < end && *at == ' ') {
            while (at < end && *at == ' ')
                ++at;
            named = at == end || *at == ',';
        }
        if (candidate && named && size >= 2 && size <= LongestCountedName)
            bits |= bitsOfName(packed | quint32(size) << 28);
        // Flags are a few bytes each: a call to memchr would cost more than the walk.
        while (at < end && *at != ',')
            ++at;
        if (at < end)
            ++at;
    }
    return bits;
}

// The number of a coordinator's line, as the tree's addresses read it.
qint32 coordinatorNumber(QByteArrayView numberField)
{
    const QByteArrayView trimmed = RecordFields::trimBlanks(numberField);
    if (const std::optional<qint32> number = FieldNumber::ofDigits(trimmed))
        return *number;
    return TextCodec::isAscii(trimmed) ? modCommonFunctions::leadingInt32(trimmed).value_or(0) : 0;
}

// How a record of the tree is reached, from its phone and flags.
ReachBits reachOfFields(QByteArrayView line, const LineTable &lines)
{
    const std::array<QByteArrayView, FieldsBeforeFlags + 1> fields = RecordFields(line).split<FieldsBeforeFlags + 1>();
    const QByteArrayView fromFirstFlag = fields[FieldsBeforeFlags];
    // Lists are ASCII but for a name here and there: one look tells for every flag of the record.
    quint8 bits = 0;
    if (TextCodec::isAscii(fromFirstFlag)) {
        bits = bitsOfAsciiFlags(fromFirstFlag);
    } else {
        for (const QByteArrayView flag : RecordFields::flagsOf(fromFirstFlag))
            bits |= bitsOfFlag(flag, lines);
    }
    ReachBits reach = 0;
    const auto reachIf = [&reach](bool reached, ListCount count) {
        if (reached)
            reach |= ReachBits(1U << (size_t(count) - size_t(ListCount::Cm)));
    };
    reachIf(bits & CmBit, ListCount::Cm);
    reachIf(bits & InternetBit, ListCount::Internet);
    reachIf(bits & BinkpBit, ListCount::Binkp);
    reachIf(bits & TelnetBit, ListCount::Telnet);
    reachIf(bits & Ino4Bit, ListCount::Ino4);
    reachIf(isDialablePhone(RecordFields::trimBlanks(fields[PhoneField - 1])), ListCount::Pstn);
    return reach;
}

} // namespace

const char *listCountName(ListCount count)
{
    return CountNames[size_t(count)];
}

bool AddressOrder::operator()(const NodeAddress &a, const NodeAddress &b) const
{
    return std::tie(a.zone, a.net, a.node, a.point) < std::tie(b.zone, b.net, b.node, b.point);
}

bool isDialablePhone(QByteArrayView phone)
{
    return phoneKind(phone) == PhoneKind::Number;
}

void ListCounter::addLine(const LineTable &lines, qsizetype, QByteArrayView line)
{
    // Most records are nodes without a keyword, their kind and class known from their first byte.
    const bool plainNode = line.startsWith(',');
    if (!plainNode) {
        const QByteArrayView trimmed = RecordFields::trimBlanks(line);
        if (trimmed.isEmpty() || trimmed.front() == ';')
            return;
    }
    ++m_counts.totals[size_t(ListCount::Records)];
    const ListCount kind = plainNode ? ListCount::Nodes : kindOfRecord(line);
    if (kind != ListCount::Records)
        ++m_counts.totals[size_t(kind)];

    // A kind names the class at once; a line of no kind may still be one of the tree (a keyword
    // beyond ASCII that reads as one), which classifyRecord tells.
    const std::optional<RecordClass> recordClass = kind != ListCount::Records ? classOfKind(kind)
                                                                              : classifyRecord(line, lines);
    if (!recordClass)
        return;
    if (*recordClass != RecordClass::Node) {
        const qint32 number = coordinatorNumber(RecordFields(line).field(2));
        if (*recordClass == RecordClass::Zone)
            enterZone(number);
        else if (*recordClass == RecordClass::Region)
            enterRegion(number);
        else
            enterNet(number);
    } else if (!m_netCount) {
        // Nodes before any coordinator stand in net 0 of zone 0, as their addresses say.
        enterNet(0);
    }
    for (qsizetype *count : {m_zoneCount, m_regionCount, m_netCount}) {
        if (count)
            ++*count;
    }
    if (m_scope == Scope::Everything)
        addReach(m_counts, reachOfFields(line, lines), 1);
}

void ListCounter::enterZone(qint32 zone)
{
    m_zone = zone;
    m_zoneCount = &m_counts.zones[zone];
    m_regionCount = nullptr;
    enterNet(zone);
}

void ListCounter::enterRegion(qint32 region)
{
    m_regionCount = &m_counts.regions[NodeAddress{m_zone, region, 0, 0}];
    enterNet(region);
}

void ListCounter::enterNet(qint32 net)
{
    m_netCount = &m_counts.nets[NodeAddress{m_zone, net, 0, 0}];
}

ListCount kindOf(QByteArrayView record)
{
    return kindOfRecord(record);
}

qint32 countedNumber(const ListAddress::Part &part)
{
    if (!part.isText)
        return part.number;
    return coordinatorNumber(part.text);
}

ReachBits reachOf(QByteArrayView line, const LineTable &lines)
{
    return classifyRecord(line, lines) ? reachOfFields(line, lines) : 0;
}

void addReach(ListCounts &counts, ReachBits reach, int sign)
{
    for (size_t bit = 0; reach != 0; ++bit, reach >>= 1) {
        if (reach & 1)
            counts.totals[size_t(ListCount::Cm) + bit] += sign;
    }
}

void countReach(ListCounts &counts, const LineTable &lines)
{
    for (size_t count = size_t(ListCount::Cm); count <= size_t(ListCount::Pstn); ++count)
        counts.totals[count] = 0;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index)
        addReach(counts, reachOf(lines.bytes(index), lines), 1);
}

ListCounts countList(const LineTable &lines)
{
    ListCounter counter;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index)
        counter.addLine(lines, index, lines.bytes(index));
    return counter.counts();
}

qsizetype countFlag(const LineTable &lines, QStringView name)
{
    const SoughtFlag sought(name);
    if (sought.isEmpty())
        return 0;
    qsizetype count = 0;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        const QByteArrayView line = lines.bytes(index);
        if (classifyRecord(line, lines) && sought.isAmongFlagsOf(line, lines))
            ++count;
    }
    return count;
}
