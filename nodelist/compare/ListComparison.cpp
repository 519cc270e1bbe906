#include "nodelist/compare/ListComparison.h"

#include "common/TextCodec.h"
#include "nodelist/compare/ListRecords.h"
#include "nodelist/lines/RecordFields.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Where the changes of one zone and net go, with what their addresses and records are read from.
struct NetChanges
{
    const LineTable &oldList;
    const LineTable &newList;
    const ListRecords &records; // either list's: both read their key parts alike
    quint64 zoneNet;
    std::vector<ListChange> &changes;
    bool readApart; // the lists read bytes that are no ASCII in different encodings

    void add(ListChange::Kind kind, const ListRecords::Record &at, qsizetype occurrence, qsizetype oldLine,
             qsizetype newLine, ChangedFields fields = {}) const
    {
        changes.push_back({kind, records.addressOf(zoneNet, at), oldLine, newLine, fields, int(occurrence)});
    }
};

// The changes from the records of one zone and net in the old list to those in the new, both in
// address order: walks them side by side, one address at a time.
void compareNets(const NetChanges &out, std::span<const ListRecords::Record> before,
                 std::span<const ListRecords::Record> after)
{
    auto old = before.begin();
    auto now = after.begin();
    while (old != before.end() || now != after.end()) {
        const bool oldFirst = now == after.end() || (old != before.end() && *old < *now);
        const bool newFirst = old == before.end() || (now != after.end() && *now < *old);
        const ListRecords::Record key = oldFirst ? *old : *now;
        auto oldEnd = old;
        while (!newFirst && oldEnd != before.end() && oldEnd->sameAddress(key))
            ++oldEnd;
        auto newEnd = now;
        while (!oldFirst && newEnd != after.end() && newEnd->sameAddress(key))
            ++newEnd;

        const qsizetype paired = std::min(oldEnd - old, newEnd - now);
        for (auto unpaired = old + paired; unpaired != oldEnd; ++unpaired)
            out.add(ListChange::Kind::Removed, key, unpaired - old, unpaired->line, 0);
        for (qsizetype pair = 0; pair < paired; ++pair) {
            const QByteArrayView oldRecord = out.oldList.bytes(old[pair].line);
            const QByteArrayView newRecord = out.newList.bytes(now[pair].line);
            if (comparedRecord(oldRecord) == comparedRecord(newRecord))
                continue;
            if (out.readApart && !(TextCodec::isAscii(oldRecord) && TextCodec::isAscii(newRecord))) {
                // Lines that differ in bytes may read alike: the texts are what is compared.
                const QByteArray oldText = out.oldList.decode(oldRecord).toUtf8();
                const QByteArray newText = out.newList.decode(newRecord).toUtf8();
                if (comparedRecord(oldText) != comparedRecord(newText))
                    out.add(ListChange::Kind::Changed, key, pair, old[pair].line, now[pair].line,
                            changedFields(oldText, newText));
                continue;
            }
            out.add(ListChange::Kind::Changed, key, pair, old[pair].line, now[pair].line,
                    changedFields(oldRecord, newRecord));
        }
        for (auto unpaired = now + paired; unpaired != newEnd; ++unpaired)
            out.add(ListChange::Kind::Added, key, unpaired - now, 0, unpaired->line);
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
    return compareLists(oldList, ListRecords::of(oldList), newList, ListRecords::of(newList));
}

std::vector<ListChange> compareLists(const LineTable &oldList, ListRecords oldRecords, const LineTable &newList,
                                     ListRecords newRecords)
{
    ListRecords::putInOrder(oldRecords, newRecords);
    return compareInOrder(oldList, oldRecords, newList, newRecords);
}

std::vector<ListChange> compareInOrder(const LineTable &oldList, const ListRecords &oldRecords,
                                       const LineTable &newList, const ListRecords &newRecords)
{
    const std::vector<ListRecords::Net> &before = oldRecords.nets();
    const std::vector<ListRecords::Net> &after = newRecords.nets();
    std::vector<ListChange> changes;
    const bool readApart = oldList.encoding() != newList.encoding();
    // Both in address order: walk them side by side, one net at a time.
    auto oldNet = before.cbegin();
    auto newNet = after.cbegin();
    while (oldNet != before.cend() || newNet != after.cend()) {
        const bool oldFirst = newNet == after.cend() || (oldNet != before.cend() && oldNet->zoneNet < newNet->zoneNet);
        const bool newFirst = oldNet == before.cend() || (newNet != after.cend() && newNet->zoneNet < oldNet->zoneNet);
        const quint64 zoneNet = oldFirst ? oldNet->zoneNet : newNet->zoneNet;
        const std::span<const ListRecords::Record> oldRecordsOfNet = newFirst ? std::span<const ListRecords::Record>()
                                                                              : oldNet++->records;
        const std::span<const ListRecords::Record> newRecordsOfNet = oldFirst ? std::span<const ListRecords::Record>()
                                                                              : newNet++->records;
        compareNets(NetChanges{oldList, newList, oldRecords, zoneNet, changes, readApart}, oldRecordsOfNet,
                    newRecordsOfNet);
    }
    return changes;
}
