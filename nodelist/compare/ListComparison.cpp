#include "ListComparison.h"

#include "Ascii.h"
#include "NodelistRecord.h"
#include "RecordFields.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

namespace {

// Every record of a list is sorted by a key of four 32-bit parts, one for each part of its address.
// A number n stands as n + NumberBias (numbers run from -999,999,999 to 999,999,999), a text as
// FirstText and its rank among the texts of both lists, and a missing point as 0, before every
// point.
constexpr quint32 NoPoint = 0;
constexpr qint64 NumberBias = 1'000'000'000;
constexpr quint32 FirstText = 0x8000'0000;

// The zone's key part, then the net's.
using ZoneNet = quint64;

ZoneNet zoneNetOf(quint32 zone, quint32 net)
{
    return quint64(zone) << 32 | net;
}

// A record within its zone and net: the key parts of its node and point, and its line. A list
// holds one for every record, so it is kept small.
struct NetRecord
{
    quint32 node;
    quint32 point;
    quint32 line;

    bool operator<(const NetRecord &other) const
    {
        return node != other.node ? node < other.node : point < other.point;
    }
    bool sameAddress(const NetRecord &other) const { return node == other.node && point == other.point; }
};

// The records of one zone and net, in address order.
struct NetRecords
{
    ZoneNet zoneNet;
    std::span<const NetRecord> records;
};

// The records of a list with their keys. They are added in list order; once sorted, they are
// read net by net in address order.
//
// Lists hold the records of a net together, mostly in the order of their numbers, but their nets
// need not be in order: Region 11 follows the hosts of region 10, numbered 101 to 119. So the
// records are kept in runs of one zone and net, each sorted in place by node and point, and the
// runs are put in order; only the records of a net written in several places are copied, to be
// sorted together.
class KeyedList
{
public:
    void reserve(size_t records) { m_records.reserve(records); }

    void add(const std::array<quint32, 4> &key, qsizetype line)
    {
        const ZoneNet zoneNet = zoneNetOf(key[0], key[1]);
        if (m_runs.empty() || m_runs.back().zoneNet != zoneNet)
            m_runs.push_back({zoneNet, m_records.size(), m_records.size()});
        m_records.push_back({key[2], key[3], quint32(line)});
        ++m_runs.back().end;
    }

    // Gives every key part that stands for a text the part of `keyPartOfText`.
    template <typename KeyPartOfText>
    void renumberTexts(KeyPartOfText keyPartOfText)
    {
        const auto renumbered = [&keyPartOfText](quint32 part) {
            return part >= FirstText ? keyPartOfText(part) : part;
        };
        for (Run &run : m_runs)
            run.zoneNet = zoneNetOf(renumbered(quint32(run.zoneNet >> 32)), renumbered(quint32(run.zoneNet)));
        for (NetRecord &record : m_records) {
            record.node = renumbered(record.node);
            record.point = renumbered(record.point);
        }
    }

    // Puts the records in address order; at one address they stay in list order.
    void sortByAddress()
    {
        for (const Run &run : m_runs) {
            const auto first = m_records.begin() + qsizetype(run.begin);
            const auto last = m_records.begin() + qsizetype(run.end);
            if (!std::is_sorted(first, last))
                std::stable_sort(first, last);
        }
        const auto byZoneNet = [](const Run &a, const Run &b) { return a.zoneNet < b.zoneNet; };
        if (!std::is_sorted(m_runs.begin(), m_runs.end(), byZoneNet))
            std::stable_sort(m_runs.begin(), m_runs.end(), byZoneNet);

        // The copies of the nets written in several places, made before any of them is taken as a
        // span, so that no span of them moves.
        size_t copied = 0;
        forEachNet([&copied](auto firstRun, auto lastRun) {
            for (auto run = firstRun; lastRun - firstRun > 1 && run != lastRun; ++run)
                copied += run->end - run->begin;
        });
        m_merged.reserve(copied);
        forEachNet([this](auto firstRun, auto lastRun) {
            if (lastRun - firstRun == 1) {
                m_nets.push_back({firstRun->zoneNet,
                                  std::span(m_records).subspan(firstRun->begin, firstRun->end - firstRun->begin)});
                return;
            }
            const size_t begin = m_merged.size();
            for (auto run = firstRun; run != lastRun; ++run) {
                m_merged.insert(m_merged.end(), m_records.begin() + qsizetype(run->begin),
                                m_records.begin() + qsizetype(run->end));
            }
            std::stable_sort(m_merged.begin() + qsizetype(begin), m_merged.end());
            m_nets.push_back({firstRun->zoneNet, std::span(m_merged).subspan(begin)});
        });
    }

    // Each net's records in address order, the nets in order; once sorted.
    const std::vector<NetRecords> &nets() const { return m_nets; }

private:
    // Records of one zone and net that stand together in the list: [begin, end) of m_records.
    struct Run
    {
        ZoneNet zoneNet;
        size_t begin;
        size_t end;
    };

    // Calls onNet(firstRun, lastRun) for the runs of each net, the runs being in order.
    template <typename OnNet>
    void forEachNet(OnNet onNet) const
    {
        for (auto run = m_runs.cbegin(); run != m_runs.cend();) {
            auto lastRun = run;
            while (lastRun != m_runs.cend() && lastRun->zoneNet == run->zoneNet)
                ++lastRun;
            onNet(run, lastRun);
            run = lastRun;
        }
    }

    std::vector<NetRecord> m_records;
    std::vector<Run> m_runs;
    std::vector<NetRecord> m_merged;
    std::vector<NetRecords> m_nets;
};

// The texts that stand for numbers in both lists. Each gets a provisional id when it is first met;
// once both lists are read, the ids are turned into ranks, so that texts sort by their bytes.
class AddressTexts
{
public:
    quint32 idOf(QByteArrayView text)
    {
        const auto found = m_ids.constFind(text.toByteArray());
        if (found != m_ids.cend())
            return *found;
        const quint32 id = quint32(m_texts.size());
        m_texts.push_back(text.toByteArray());
        m_ids.insert(m_texts.back(), id);
        return id;
    }

    bool isEmpty() const { return m_texts.empty(); }

    // Replaces the provisional ids of the keys by ranks, and keeps the texts in rank order.
    void rank(KeyedList &oldRecords, KeyedList &newRecords)
    {
        std::vector<quint32> order(m_texts.size());
        for (quint32 id = 0; id < order.size(); ++id)
            order[id] = id;
        std::sort(order.begin(), order.end(), [this](quint32 a, quint32 b) { return m_texts[a] < m_texts[b]; });
        std::vector<quint32> rankOfId(order.size());
        std::vector<QByteArray> ranked(order.size());
        for (quint32 rank = 0; rank < order.size(); ++rank) {
            rankOfId[order[rank]] = rank;
            ranked[rank] = m_texts[order[rank]];
        }
        for (KeyedList *records : {&oldRecords, &newRecords})
            records->renumberTexts([&rankOfId](quint32 part) { return FirstText + rankOfId[part - FirstText]; });
        m_texts = std::move(ranked);
    }

    // The part of an address that a key part stands for, once ranked.
    ListAddress::Part partOf(quint32 keyPart) const
    {
        if (keyPart >= FirstText)
            return {0, m_texts[keyPart - FirstText], true};
        return {qint32(qint64(keyPart) - NumberBias), {}, false};
    }

private:
    std::vector<QByteArray> m_texts;
    QHash<QByteArray, quint32> m_ids;
};

// The number an address part's field stands for: an optional "-" and one to nine digits, blanks
// around them aside.
std::optional<qint32> numberOf(QByteArrayView field)
{
    QByteArrayView digits = field;
    const bool negative = digits.startsWith('-');
    if (negative)
        digits = digits.sliced(1);
    if (digits.isEmpty() || digits.size() > 9 || !Ascii::isDigits(digits))
        return std::nullopt;
    qint32 number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return negative ? -number : number;
}

bool isPointKeyword(QByteArrayView keyword)
{
    return keyword.size() == 5 && Ascii::toUpper(keyword[0]) == 'P' && Ascii::toUpper(keyword[1]) == 'O'
        && Ascii::toUpper(keyword[2]) == 'I' && Ascii::toUpper(keyword[3]) == 'N' && Ascii::toUpper(keyword[4]) == 'T';
}

// The records of a list with their keys, in list order, following the zone, net and node that
// each record sets for those after it.
KeyedList keyedRecords(const LineTable &lines, AddressTexts &texts)
{
    const auto keyPart = [&texts](QByteArrayView field) {
        const QByteArrayView trimmed = RecordFields::trimBlanks(field);
        if (const std::optional<qint32> number = numberOf(trimmed))
            return quint32(qint64(*number) + NumberBias);
        return FirstText + texts.idOf(trimmed);
    };
    const quint32 zoneZero = quint32(NumberBias);
    quint32 zone = zoneZero;
    quint32 net = zoneZero;
    std::array<quint32, 4> last{zoneZero, zoneZero, zoneZero, NoPoint};

    KeyedList records;
    records.reserve(size_t(lines.byteCount() / 64 + 16));
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        const QByteArrayView line = lines.bytes(index);
        if (line.startsWith(',')) {
            // A node without a keyword, as most records are: its number is all it takes.
            const qsizetype comma = line.indexOf(',', 1);
            last = {zone, net, keyPart(line.sliced(1, (comma < 0 ? line.size() : comma) - 1)), NoPoint};
            records.add(last, index);
            continue;
        }
        const std::optional<RecordClass> recordClass = classifyRecord(line, lines);
        const std::array<QByteArrayView, 3> fields = RecordFields(line).split<3>();
        if (!recordClass) {
            if (!RecordFields(line).isRecord() || !isPointKeyword(RecordFields::trimBlanks(fields[0])))
                continue;
            std::array<quint32, 4> key = last;
            key[3] = keyPart(fields[1]);
            records.add(key, index);
            continue;
        }
        const quint32 number = keyPart(fields[1]);
        switch (*recordClass) {
        case RecordClass::Zone:
            zone = net = number;
            last = {zone, net, zoneZero, NoPoint};
            break;
        case RecordClass::Region:
        case RecordClass::Host:
            net = number;
            last = {zone, net, zoneZero, NoPoint};
            break;
        case RecordClass::Node:
            last = {zone, net, number, NoPoint};
            break;
        }
        records.add(last, index);
    }
    return records;
}

// Where the changes of one zone and net go, with what their addresses and records are read from.
struct NetChanges
{
    const LineTable &oldList;
    const LineTable &newList;
    const AddressTexts &texts;
    ZoneNet zoneNet;
    std::vector<ListChange> &changes;

    void add(ListChange::Kind kind, const NetRecord &at, qsizetype oldLine, qsizetype newLine,
             ChangedFields fields = {}) const
    {
        ListAddress address{texts.partOf(quint32(zoneNet >> 32)),
                            texts.partOf(quint32(zoneNet)),
                            texts.partOf(at.node),
                            {},
                            at.point != NoPoint};
        if (address.hasPoint)
            address.point = texts.partOf(at.point);
        changes.push_back({kind, std::move(address), oldLine, newLine, fields});
    }
};

// The changes from the records of one zone and net in the old list to those in the new, both in
// address order: walks them side by side, one address at a time.
void compareNets(const NetChanges &out, std::span<const NetRecord> before, std::span<const NetRecord> after)
{
    auto old = before.begin();
    auto now = after.begin();
    while (old != before.end() || now != after.end()) {
        const bool oldFirst = now == after.end() || (old != before.end() && *old < *now);
        const bool newFirst = old == before.end() || (now != after.end() && *now < *old);
        const NetRecord key = oldFirst ? *old : *now;
        auto oldEnd = old;
        while (!newFirst && oldEnd != before.end() && oldEnd->sameAddress(key))
            ++oldEnd;
        auto newEnd = now;
        while (!oldFirst && newEnd != after.end() && newEnd->sameAddress(key))
            ++newEnd;

        const qsizetype paired = std::min(oldEnd - old, newEnd - now);
        for (auto unpaired = old + paired; unpaired != oldEnd; ++unpaired)
            out.add(ListChange::Kind::Removed, key, unpaired->line, 0);
        for (qsizetype pair = 0; pair < paired; ++pair) {
            const QByteArrayView oldRecord = out.oldList.bytes(old[pair].line);
            const QByteArrayView newRecord = out.newList.bytes(now[pair].line);
            if (comparedRecord(oldRecord) != comparedRecord(newRecord))
                out.add(ListChange::Kind::Changed, key, old[pair].line, now[pair].line,
                        changedFields(oldRecord, newRecord));
        }
        for (auto unpaired = now + paired; unpaired != newEnd; ++unpaired)
            out.add(ListChange::Kind::Added, key, 0, unpaired->line);
        old = oldEnd;
        now = newEnd;
    }
}

// The flags of a record as they compare: each without its blanks, the empty ones at the end left
// out (a trailing comma is no flag).
std::vector<QByteArrayView> comparedFlags(QByteArrayView fromFirstFlag)
{
    std::vector<QByteArrayView> flags;
    for (const QByteArrayView flag : RecordFields::flagsOf(fromFirstFlag))
        flags.push_back(flag);
    while (!flags.empty() && flags.back().isEmpty())
        flags.pop_back();
    return flags;
}

} // namespace

QByteArray ListAddress::text() const
{
    QByteArray out = zone.written() + ':' + net.written() + '/' + node.written();
    if (hasPoint)
        out += '.' + point.written();
    return out;
}

QByteArrayView comparedRecord(QByteArrayView line)
{
    while (!line.isEmpty() && line.back() == ' ')
        line.chop(1);
    return line;
}

ChangedFields changedFields(QByteArrayView oldRecord, QByteArrayView newRecord)
{
    const std::array<QByteArrayView, 8> before = RecordFields(oldRecord).split<8>();
    const std::array<QByteArrayView, 8> after = RecordFields(newRecord).split<8>();
    ChangedFields fields;
    for (size_t field = 0; field < 7; ++field) {
        if (RecordFields::trimBlanks(before[field]) != RecordFields::trimBlanks(after[field]))
            fields |= ChangedField(1u << field);
    }
    if (comparedFlags(before[7]) != comparedFlags(after[7]))
        fields |= ChangedField::Flags;
    if (!fields && comparedRecord(oldRecord) != comparedRecord(newRecord))
        fields |= ChangedField::Blanks;
    return fields;
}

QList<QByteArrayView> changedFieldNames(ChangedFields fields)
{
    static constexpr std::array<const char *, 9> Names{"keyword", "number", "station", "location", "sysop",
                                                       "phone",   "speed",  "flags",   "blanks"};
    QList<QByteArrayView> names;
    for (size_t field = 0; field < Names.size(); ++field) {
        if (fields.testFlag(ChangedField(1u << field)))
            names.append(QByteArrayView(Names[field]));
    }
    return names;
}

FlagChanges flagChanges(QByteArrayView oldRecord, QByteArrayView newRecord)
{
    // What one list of flags holds that the other does not, each flag of the other taking away
    // one equal flag at most.
    const auto onlyIn = [](QByteArrayView record, QByteArrayView other) {
        std::vector<QByteArrayView> unmatched;
        for (const QByteArrayView flag : RecordFields(other).flags()) {
            if (!flag.isEmpty())
                unmatched.push_back(flag);
        }
        QList<QByteArrayView> only;
        for (const QByteArrayView flag : RecordFields(record).flags()) {
            if (flag.isEmpty())
                continue;
            const auto match = std::find(unmatched.begin(), unmatched.end(), flag);
            if (match == unmatched.end())
                only.append(flag);
            else
                unmatched.erase(match);
        }
        return only;
    };
    return {onlyIn(newRecord, oldRecord), onlyIn(oldRecord, newRecord)};
}

std::vector<ListChange> compareLists(const LineTable &oldList, const LineTable &newList)
{
    AddressTexts texts;
    KeyedList before = keyedRecords(oldList, texts);
    KeyedList after = keyedRecords(newList, texts);
    if (!texts.isEmpty())
        texts.rank(before, after);
    before.sortByAddress();
    after.sortByAddress();

    std::vector<ListChange> changes;
    // Both in address order: walk them side by side, one net at a time.
    auto oldNet = before.nets().cbegin();
    auto newNet = after.nets().cbegin();
    while (oldNet != before.nets().cend() || newNet != after.nets().cend()) {
        const bool oldFirst = newNet == after.nets().cend()
            || (oldNet != before.nets().cend() && oldNet->zoneNet < newNet->zoneNet);
        const bool newFirst = oldNet == before.nets().cend()
            || (newNet != after.nets().cend() && newNet->zoneNet < oldNet->zoneNet);
        const ZoneNet zoneNet = oldFirst ? oldNet->zoneNet : newNet->zoneNet;
        const std::span<const NetRecord> oldRecords = newFirst ? std::span<const NetRecord>() : oldNet++->records;
        const std::span<const NetRecord> newRecords = oldFirst ? std::span<const NetRecord>() : newNet++->records;
        compareNets(NetChanges{oldList, newList, texts, zoneNet, changes}, oldRecords, newRecords);
    }
    return changes;
}
