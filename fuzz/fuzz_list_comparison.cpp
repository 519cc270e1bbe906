// Two lists, the old one before the first NUL byte and the new one after it. The changes compareLists
// finds, applied to the records of the old list, give the records of the new one; they come in
// address order; a list compared with itself gives none; and compared the other way round, the
// added and removed records swap. Records keyed as each list is split give the same changes.

#include "fuzz/FuzzInput.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/compare/ListRecords.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "tests/support/BossAddressTheLongWay.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

bool isPointLine(QByteArrayView line)
{
    return RecordFields::trimBlanks(RecordFields(line).field(1)).compare("point", Qt::CaseInsensitive) == 0;
}

// The upper-case keyword of a record, ASCII letters only.
QByteArray upperKeyword(QByteArrayView line)
{
    QByteArray keyword = RecordFields::trimBlanks(RecordFields(line).field(1)).toByteArray();
    std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    return keyword;
}

// The records of a list as compared, sorted: the lines that make items, and Point lines; in a list
// of the Boss family (its Boss records and the records of their blocks at least half of its
// records, and no Zone, Region, Host or Hub record among them) the records of its Boss blocks.
std::vector<QByteArray> recordsOf(const LineTable &lines)
{
    std::vector<QByteArray> items;
    std::vector<QByteArray> inBlocks;
    qsizetype records = 0;
    qsizetype bossFamily = 0;
    bool anyBoss = false;
    bool context = false;
    bool inBlock = false;
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        const QByteArrayView line = lines.bytes(index);
        if (!RecordFields(line).isRecord())
            continue;
        ++records;
        if (upperKeyword(line) == "BOSS") {
            anyBoss = true;
            ++bossFamily;
            inBlock = isReadableBoss(line);
            continue;
        }
        const std::optional<RecordClass> recordClass = classifyRecord(line, lines);
        const bool point = isPointLine(line);
        if (recordClass || point)
            items.push_back(comparedRecord(line).toByteArray());
        if (recordClass && (*recordClass != RecordClass::Node || upperKeyword(line) == "HUB")) {
            context = true;
        } else if (inBlock && (recordClass || point)) {
            ++bossFamily;
            inBlocks.push_back(comparedRecord(line).toByteArray());
        }
    }
    std::vector<QByteArray> compared = anyBoss && !context && 2 * bossFamily >= records ? inBlocks : items;
    std::sort(compared.begin(), compared.end());
    return compared;
}

// An address part in sort order: numbers, then texts by their bytes.
auto sortKey(const ListAddress::Part &part)
{
    return std::make_tuple(part.isText, part.isText ? 0 : part.number, part.text);
}

bool sameChanges(const std::vector<ListChange> &some, const std::vector<ListChange> &others)
{
    return std::equal(some.begin(), some.end(), others.begin(), others.end(), [](const auto &a, const auto &b) {
        return a.kind == b.kind && a.address == b.address && a.oldLine == b.oldLine && a.newLine == b.newLine
            && a.fields == b.fields;
    });
}

auto sortKey(const ListChange &change)
{
    const ListAddress &at = change.address;
    return std::make_tuple(sortKey(at.zone), sortKey(at.net), sortKey(at.node), at.hasPoint, sortKey(at.point),
                           int(change.kind));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineTable before = LineTable::fromFileBytes(input.takeUntilNul().toByteArray());
    const LineTable after = LineTable::fromFileBytes(input.rest().toByteArray());

    const std::vector<ListChange> changes = compareLists(before, after);
    std::vector<QByteArray> made = recordsOf(before);
    qsizetype added = 0;
    qsizetype removed = 0;
    for (size_t at = 0; at < changes.size(); ++at) {
        const ListChange &change = changes[at];
        if (at > 0)
            FUZZ_CHECK(!(sortKey(change) < sortKey(changes[at - 1])));
        FUZZ_CHECK((change.oldLine > 0) == (change.kind != ListChange::Kind::Added));
        FUZZ_CHECK((change.newLine > 0) == (change.kind != ListChange::Kind::Removed));
        FUZZ_CHECK(bool(change.fields) == (change.kind == ListChange::Kind::Changed));
        added += change.kind == ListChange::Kind::Added;
        removed += change.kind == ListChange::Kind::Removed;
        if (change.oldLine > 0) {
            const auto found = std::find(made.begin(), made.end(), comparedRecord(before.bytes(change.oldLine)));
            FUZZ_CHECK(found != made.end());
            made.erase(found);
        }
        if (change.newLine > 0)
            made.push_back(comparedRecord(after.bytes(change.newLine)).toByteArray());
    }
    std::sort(made.begin(), made.end());
    FUZZ_CHECK(made == recordsOf(after));

    FUZZ_CHECK(compareLists(before, before).empty());
    qsizetype addedBack = 0;
    qsizetype removedBack = 0;
    for (const ListChange &change : compareLists(after, before)) {
        addedBack += change.kind == ListChange::Kind::Added;
        removedBack += change.kind == ListChange::Kind::Removed;
    }
    FUZZ_CHECK(addedBack == removed && removedBack == added);

    ListRecords oldRecords;
    ListRecords newRecords;
    const LineTable oldSplit = ListRecords::splitAndKey(FileContent::fromBytes(before.content().toByteArray()),
                                                        oldRecords);
    const LineTable newSplit = ListRecords::splitAndKey(FileContent::fromBytes(after.content().toByteArray()),
                                                        newRecords);
    FUZZ_CHECK(sameChanges(compareLists(oldSplit, std::move(oldRecords), newSplit, std::move(newRecords)), changes));
    return 0;
}
