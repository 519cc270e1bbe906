/*
 * Keys every record of one list as its lines are read, then puts the keys in address order so that
 * two lists can be paired. addLine follows the zone and net that Zone, Region and Host records
 * leave. It appends a Record of node, point and line for each record, and groups the records of
 * one zone and net that stand together into Runs. From the first Boss record on, a second keying
 * under the bosses is kept beside it, which keyAsBossFamily may put in place of the first. Numbers
 * are stored biased and texts as provisional ids that rankTexts turns into ranks shared by both
 * lists; sortByAddress then publishes each net as a span in m_nets. Lines go to addLine in list
 * order, then putInOrder or putInOrderAfter runs, and only then are nets() and addressOf read.
 */
#include "nodelist/compare/ListRecords.h"

#include "common/Ascii.h"
#include "nodelist/lines/Address.h"
#include "nodelist/lines/FieldNumber.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace {

// The zone takes the high 32 bits, so comparing two packed values orders by zone first and by net
// only within one zone.
quint64 zoneNetOf(quint32 zone, quint32 net)
{
    return quint64(zone) << 32 | net;
}

} // namespace

ListRecords ListRecords::of(const LineTable &lines)
{
    ListRecords records;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index)
        records.addLine(lines, index, lines.bytes(index));
    return records;
}

LineTable ListRecords::splitAndKey(FileContent content, ListRecords &records, TextCodec::Choice encoding)
{
    return LineTable::fromContent(std::move(content), encoding,
                                  [&records](const LineTable &lines, qsizetype index, QByteArrayView line) {
                                      records.addLine(lines, index, line);
                                  });
}

void ListRecords::addLine(const LineTable &lines, qsizetype index, QByteArrayView line)
{
    // A guess of one record per 64 bytes plus 16: a list of 640,000 bytes reserves 10,016 Records.
    // Only the first line reserves.
    if (index == 1)
        m_records.reserve(size_t(lines.byteCount() / 64 + 16));
    if (line.startsWith(',')) {
        // A node without a keyword, as most records are: its number is all it takes.
        ++m_recordLines;
        m_last = {m_zone, m_net, numberPart(line, 0), NoPoint};
        add(m_last, index);
        if (m_bossReading)
            addBossPoint(index, line);
        return;
    }
    const std::optional<RecordClass> recordClass = classifyRecord(line, lines);
    if (!recordClass) {
        addOtherLine(index, line);
        return;
    }
    ++m_recordLines;
    const quint32 number = numberPart(line, line.indexOf(','));
    switch (*recordClass) {
    case RecordClass::Zone:
        // A Zone record is also the net of its own number, and coordinators take node 0 (ZoneZero
        // is the key of 0): "Zone,2" keys as 2:2/0.
        m_zone = m_net = number;
        m_last = {m_zone, m_net, ZoneZero, NoPoint};
        m_hasContext = true;
        break;
    case RecordClass::Region:
    case RecordClass::Host:
        m_net = number;
        m_last = {m_zone, m_net, ZoneZero, NoPoint};
        m_hasContext = true;
        break;
    case RecordClass::Node: {
        m_last = {m_zone, m_net, number, NoPoint};
        char upper[6];
        // A Hub counts as context that rules out the Boss family; any other node is also keyed as
        // a point under the open boss.
        if (recordKeyword(line, upper) == 3 && std::memcmp(upper, "HUB", 3) == 0)
            m_hasContext = true;
        else if (m_bossReading)
            addBossPoint(index, line);
        break;
    }
    }
    add(m_last, index);
}

void ListRecords::addOtherLine(qsizetype index, QByteArrayView line)
{
    char upper[6];
    const qsizetype size = recordKeyword(line, upper);
    if (size == NoRecordKeyword)
        return;
    ++m_recordLines;
    if (size == 4 && std::memcmp(upper, "BOSS", 4) == 0) {
        if (!m_bossReading)
            m_bossReading = std::make_unique<BossReading>();
        ++m_bossReading->records;
        // The open boss is dropped first, so when the new Boss address cannot be read, the points
        // after it stay out of the Boss keying.
        m_bossReading->boss.reset();
        if (const std::optional<BossAddress> boss = BossAddress::read(RecordFields(line).field(2))) {
            // A boss without a zone gets the text "?", which sorts after every number: a biased
            // number is at most 1,999,999,999, below FirstText, 2,147,483,648.
            const quint32 zone = boss->zone ? quint32(qint64(*boss->zone) + NumberBias) : keyPart("?");
            m_bossReading->boss = {zone, quint32(qint64(boss->net) + NumberBias),
                                   quint32(qint64(boss->node) + NumberBias)};
        }
        return;
    }
    if (size != 5 || std::memcmp(upper, "POINT", 5) != 0)
        return;
    std::array<quint32, 4> key = m_last;
    key[3] = keyPart(RecordFields(line).field(2));
    add(key, index);
    if (m_bossReading)
        addBossPoint(index, line);
}

void ListRecords::addBossPoint(qsizetype index, QByteArrayView line)
{
    if (!m_bossReading->boss)
        return;
    ++m_bossReading->records;
    const std::array<quint32, 3> &boss = *m_bossReading->boss;
    m_bossReading->points.push_back({{boss[0], boss[1], boss[2], keyPart(RecordFields(line).field(2))}, quint32(index)});
}

void ListRecords::keyAsBossFamily()
{
    // Taking the reading out frees it whatever is decided, so the decision is made once and a
    // second call finds nothing to do.
    const std::unique_ptr<BossReading> reading = std::move(m_bossReading);
    if (!reading || m_hasContext || !holdsMostly(reading->records, m_recordLines))
        return;
    m_records.clear();
    m_runs.clear();
    for (const auto &[key, line] : reading->points)
        add(key, line);
}

void ListRecords::add(const std::array<quint32, 4> &key, qsizetype line)
{
    const quint64 zoneNet = zoneNetOf(key[0], key[1]);
    // A net written again after another one opens a new run; sortByAddress merges such runs later.
    if (m_runs.empty() || m_runs.back().zoneNet != zoneNet)
        m_runs.push_back({zoneNet, m_records.size(), m_records.size()});
    m_records.push_back({key[2], key[3], quint32(line)});
    ++m_runs.back().end;
}

quint32 ListRecords::keyPart(QByteArrayView field)
{
    const QByteArrayView trimmed = RecordFields::trimBlanks(field);
    // A number n becomes n + NumberBias: "-5" becomes 999,999,995 and "0" becomes ZoneZero.
    if (const std::optional<qint32> number = signedNumber(trimmed))
        return quint32(qint64(*number) + NumberBias);
    const QByteArray text = trimmed.toByteArray();
    const auto found = m_textIds.constFind(text);
    if (found != m_textIds.cend())
        return FirstText + *found;
    const quint32 id = quint32(m_texts.size());
    m_texts.push_back(text);
    m_textIds.insert(text, id);
    return FirstText + id;
}

quint32 ListRecords::numberPart(QByteArrayView line, qsizetype keywordComma)
{
    // Lists write nearly every number as plain digits right up to the next comma; those are read
    // at once.
    quint32 number = 0;
    qsizetype end = keywordComma + 1;
    for (; keywordComma >= 0 && end < line.size() && end - keywordComma <= 9 && Ascii::isDigit(line[end]); ++end)
        number = number * 10 + quint32(line[end] - '0');
    // ",123,Name" has its comma at 0, reads 123 and stops at the comma at 4, giving 1,000,000,123;
    // blanks, signs, letters, ten digits or an empty field fall back to keyPart of field 2.
    if (end > keywordComma + 1 && (end == line.size() || line[end] == ','))
        return quint32(number + NumberBias);
    return keyPart(RecordFields(line).field(2));
}

ListAddress::Part ListRecords::partOf(quint32 keyPart) const
{
    if (keyPart >= FirstText)
        return {0, m_texts[keyPart - FirstText], true};
    return {qint32(qint64(keyPart) - NumberBias), {}, false};
}

ListAddress ListRecords::addressOf(quint64 zoneNet, const Record &record) const
{
    ListAddress address{partOf(quint32(zoneNet >> 32)),
                        partOf(quint32(zoneNet)),
                        partOf(record.node),
                        {},
                        record.point != NoPoint};
    // NoPoint is 0, below the smallest biased number, 1, so a record without a point sorts before
    // its points.
    if (address.hasPoint)
        address.point = partOf(record.point);
    return address;
}

void ListRecords::putInOrder(ListRecords &oldRecords, ListRecords &newRecords)
{
    // The Boss keys must be in place first, because ranking and sorting rewrite m_records and
    // m_runs but not the Boss reading.
    oldRecords.keyAsBossFamily();
    newRecords.keyAsBossFamily();
    if (!oldRecords.m_texts.empty() || !newRecords.m_texts.empty()) {
        // Both lists rank against this one sorted vector without duplicates, so a text gets the
        // same key in both.
        std::vector<QByteArray> ranked = oldRecords.m_texts;
        ranked.insert(ranked.end(), newRecords.m_texts.cbegin(), newRecords.m_texts.cend());
        std::sort(ranked.begin(), ranked.end());
        ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
        oldRecords.rankTexts(ranked);
        newRecords.rankTexts(ranked);
    }
    oldRecords.sortByAddress();
    newRecords.sortByAddress();
}

bool ListRecords::putInOrderAfter(const ListRecords & /*inOrder*/, ListRecords &records)
{
    // The key parts of the records in order keep their ranks: numbers read alike in both lists,
    // and texts only those records hold sort after every number and among themselves by rank.
    records.keyAsBossFamily();
    // Without texts every key part is a number whose key does not depend on the other list, so
    // this list can be sorted alone.
    if (!records.m_texts.empty())
        return false;
    records.sortByAddress();
    return true;
}

void ListRecords::rankTexts(const std::vector<QByteArray> &ranked)
{
    std::vector<quint32> rankOfId(m_texts.size());
    for (size_t id = 0; id < m_texts.size(); ++id)
        rankOfId[id] = quint32(std::lower_bound(ranked.cbegin(), ranked.cend(), m_texts[id]) - ranked.cbegin());
    const auto rankedPart = [&rankOfId](quint32 part) {
        return part >= FirstText ? FirstText + rankOfId[part - FirstText] : part;
    };
    // With no texts of its own the keys stay as they are, but m_texts still takes the shared
    // ranking that partOf reads.
    if (!rankOfId.empty()) {
        for (Run &run : m_runs)
            run.zoneNet = zoneNetOf(rankedPart(quint32(run.zoneNet >> 32)), rankedPart(quint32(run.zoneNet)));
        for (Record &record : m_records) {
            record.node = rankedPart(record.node);
            record.point = rankedPart(record.point);
        }
    }
    m_texts = ranked;
    m_textIds.clear();
}

template <typename OnNet>
void ListRecords::forEachNet(OnNet onNet) const
{
    for (auto run = m_runs.cbegin(); run != m_runs.cend();) {
        auto lastRun = run;
        while (lastRun != m_runs.cend() && lastRun->zoneNet == run->zoneNet)
            ++lastRun;
        onNet(run, lastRun);
        run = lastRun;
    }
}

void ListRecords::sortByAddress()
{
    // Lists hold the records of a net together, mostly in the order of their numbers, but their
    // nets need not be in order: Region 11 follows the hosts of region 10, numbered 101 to 119. So
    // each run of one zone and net is sorted in place, and the runs are put in order; only the
    // records of a net written in several places are copied, to be sorted together.
    for (const Run &run : m_runs) {
        const auto first = m_records.begin() + qsizetype(run.begin);
        const auto last = m_records.begin() + qsizetype(run.end);
        // Already sorted runs, the usual case, are only checked; stable_sort keeps records of one
        // address in list order.
        if (!std::is_sorted(first, last))
            std::stable_sort(first, last);
    }
    const auto byZoneNet = [](const Run &a, const Run &b) { return a.zoneNet < b.zoneNet; };
    if (!std::is_sorted(m_runs.cbegin(), m_runs.cend(), byZoneNet))
        std::stable_sort(m_runs.begin(), m_runs.end(), byZoneNet);

    // Room for all the copies is made before any of them is taken as a span, so that none moves.
    size_t copied = 0;
    // A net with runs of 3 and 2 records adds 5; nets of a single run add nothing, as they are not
    // copied.
    forEachNet([&copied](auto firstRun, auto lastRun) {
        for (auto run = firstRun; lastRun - firstRun > 1 && run != lastRun; ++run)
            copied += run->end - run->begin;
    });
    // Reserving the total means the inserts below never reallocate m_merged, so spans taken into
    // it earlier stay valid.
    m_merged.reserve(copied);
    m_nets.reserve(m_runs.size());
    forEachNet([this](auto firstRun, auto lastRun) {
        if (lastRun - firstRun == 1) {
            m_nets.push_back(
                {firstRun->zoneNet, std::span(m_records).subspan(firstRun->begin, firstRun->end - firstRun->begin)});
            return;
        }
        const size_t begin = m_merged.size();
        for (auto run = firstRun; run != lastRun; ++run)
            m_merged.insert(m_merged.end(), m_records.cbegin() + qsizetype(run->begin),
                            m_records.cbegin() + qsizetype(run->end));
        // Each run is sorted already; a stable sort of their concatenation orders the whole net
        // and keeps list order at equal addresses.
        std::stable_sort(m_merged.begin() + qsizetype(begin), m_merged.end());
        m_nets.push_back({firstRun->zoneNet, std::span(m_merged).subspan(begin)});
    });
}
