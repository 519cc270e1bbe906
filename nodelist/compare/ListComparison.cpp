#include "ListComparison.h"

#include "Ascii.h"
#include "NodelistRecord.h"
#include "RecordFields.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Every record of a list is sorted by a key of four 32-bit parts, one for each part of its address.
// A number n stands as n + NumberBias (numbers run from -999,999,999 to 999,999,999), a text as
// FirstText and its rank among the texts of both lists, and a missing point as 0, before every
// point.
constexpr quint32 NoPoint = 0;
constexpr qint64 NumberBias = 1'000'000'000;
constexpr quint32 FirstText = 0x8000'0000;

struct KeyedRecord
{
    quint64 zoneNet;   // the zone's part, then the net's
    quint64 nodePoint; // the node's part, then the point's
    quint32 line;

    static KeyedRecord of(const std::array<quint32, 4> &parts, qsizetype line)
    {
        return {quint64(parts[0]) << 32 | parts[1], quint64(parts[2]) << 32 | parts[3], quint32(line)};
    }
    std::array<quint32, 4> parts() const
    {
        return {quint32(zoneNet >> 32), quint32(zoneNet), quint32(nodePoint >> 32), quint32(nodePoint)};
    }
    bool operator<(const KeyedRecord &other) const
    {
        return zoneNet != other.zoneNet ? zoneNet < other.zoneNet : nodePoint < other.nodePoint;
    }
    bool sameAddress(const KeyedRecord &other) const
    {
        return zoneNet == other.zoneNet && nodePoint == other.nodePoint;
    }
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
    void rank(std::vector<KeyedRecord> &oldRecords, std::vector<KeyedRecord> &newRecords)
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
        for (std::vector<KeyedRecord> *records : {&oldRecords, &newRecords}) {
            for (KeyedRecord &record : *records) {
                std::array<quint32, 4> parts = record.parts();
                for (quint32 &part : parts) {
                    if (part >= FirstText)
                        part = FirstText + rankOfId[part - FirstText];
                }
                record = KeyedRecord::of(parts, record.line);
            }
        }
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
std::vector<KeyedRecord> keyedRecords(const LineTable &lines, AddressTexts &texts)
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

    std::vector<KeyedRecord> records;
    records.reserve(size_t(lines.byteCount() / 64 + 16));
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        const QByteArrayView line = lines.bytes(index);
        if (line.startsWith(',')) {
            // A node without a keyword, as most records are: its number is all it takes.
            const qsizetype comma = line.indexOf(',', 1);
            last = {zone, net, keyPart(line.sliced(1, (comma < 0 ? line.size() : comma) - 1)), NoPoint};
            records.push_back(KeyedRecord::of(last, index));
            continue;
        }
        const std::optional<RecordClass> recordClass = classifyRecord(line, lines);
        const std::array<QByteArrayView, 3> fields = RecordFields(line).split<3>();
        if (!recordClass) {
            if (!RecordFields(line).isRecord() || !isPointKeyword(RecordFields::trimBlanks(fields[0])))
                continue;
            std::array<quint32, 4> key = last;
            key[3] = keyPart(fields[1]);
            records.push_back(KeyedRecord::of(key, index));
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
        records.push_back(KeyedRecord::of(last, index));
    }
    return records;
}

// Lists hold the records of a net together, mostly in the order of their numbers, but their nets
// need not be in order: Region 11 follows the hosts of region 10, numbered 101 to 119. So the
// records are taken in blocks of one zone and net, each sorted by node and point, and the blocks
// are put in order.
void sortByAddress(std::vector<KeyedRecord> &records)
{
    struct Block
    {
        size_t begin;
        size_t end;
    };
    std::vector<Block> blocks;
    for (size_t begin = 0, at = 1; at <= records.size(); ++at) {
        if (at == records.size() || records[at].zoneNet != records[begin].zoneNet) {
            const auto first = records.begin() + qsizetype(begin);
            const auto last = records.begin() + qsizetype(at);
            if (!std::is_sorted(first, last))
                std::stable_sort(first, last);
            blocks.push_back({begin, at});
            begin = at;
        }
    }
    const auto zoneNetOf = [&records](const Block &block) { return records[block.begin].zoneNet; };
    if (std::is_sorted(blocks.begin(), blocks.end(),
                       [&](const Block &a, const Block &b) { return zoneNetOf(a) < zoneNetOf(b); }))
        return;
    std::stable_sort(blocks.begin(), blocks.end(),
                     [&](const Block &a, const Block &b) { return zoneNetOf(a) < zoneNetOf(b); });
    std::vector<KeyedRecord> sorted;
    sorted.reserve(records.size());
    for (size_t block = 0; block < blocks.size();) {
        // The blocks of one net, in list order: those of a net written in two places are sorted together.
        const size_t netBegin = sorted.size();
        const size_t netBlock = block;
        for (; block < blocks.size() && zoneNetOf(blocks[block]) == zoneNetOf(blocks[netBlock]); ++block) {
            sorted.insert(sorted.end(), records.begin() + qsizetype(blocks[block].begin),
                          records.begin() + qsizetype(blocks[block].end));
        }
        if (block - netBlock > 1)
            std::stable_sort(sorted.begin() + qsizetype(netBegin), sorted.end());
    }
    records = std::move(sorted);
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
    std::vector<KeyedRecord> before = keyedRecords(oldList, texts);
    std::vector<KeyedRecord> after = keyedRecords(newList, texts);
    if (!texts.isEmpty())
        texts.rank(before, after);
    sortByAddress(before);
    sortByAddress(after);

    std::vector<ListChange> changes;
    const auto change = [&](ListChange::Kind kind, const KeyedRecord &record, qsizetype oldLine, qsizetype newLine,
                            ChangedFields fields = {}) {
        const std::array<quint32, 4> key = record.parts();
        ListAddress address{texts.partOf(key[0]), texts.partOf(key[1]), texts.partOf(key[2]), {}, key[3] != NoPoint};
        if (address.hasPoint)
            address.point = texts.partOf(key[3]);
        changes.push_back({kind, std::move(address), oldLine, newLine, fields});
    };

    // Both in address order: walk them side by side, one address at a time.
    auto old = before.cbegin();
    auto now = after.cbegin();
    while (old != before.cend() || now != after.cend()) {
        const bool oldFirst = now == after.cend() || (old != before.cend() && *old < *now);
        const bool newFirst = old == before.cend() || (now != after.cend() && *now < *old);
        const KeyedRecord key = oldFirst ? *old : *now;
        auto oldEnd = old;
        while (!newFirst && oldEnd != before.cend() && oldEnd->sameAddress(key))
            ++oldEnd;
        auto newEnd = now;
        while (!oldFirst && newEnd != after.cend() && newEnd->sameAddress(key))
            ++newEnd;

        const qsizetype paired = std::min(oldEnd - old, newEnd - now);
        for (auto unpaired = old + paired; unpaired != oldEnd; ++unpaired)
            change(ListChange::Kind::Removed, key, unpaired->line, 0);
        for (qsizetype pair = 0; pair < paired; ++pair) {
            const QByteArrayView oldRecord = oldList.bytes(old[pair].line);
            const QByteArrayView newRecord = newList.bytes(now[pair].line);
            if (comparedRecord(oldRecord) != comparedRecord(newRecord))
                change(ListChange::Kind::Changed, key, old[pair].line, now[pair].line,
                       changedFields(oldRecord, newRecord));
        }
        for (auto unpaired = now + paired; unpaired != newEnd; ++unpaired)
            change(ListChange::Kind::Added, key, 0, unpaired->line);
        old = oldEnd;
        now = newEnd;
    }
    return changes;
}

ListAddress::Part addressPartOf(QByteArrayView numberField)
{
    const QByteArrayView trimmed = RecordFields::trimBlanks(numberField);
    if (const std::optional<qint32> number = numberOf(trimmed))
        return {*number, {}, false};
    return {0, trimmed.toByteArray(), true};
}
