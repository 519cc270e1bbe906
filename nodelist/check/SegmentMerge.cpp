/*
 * Builds the merged list in steps. unitsOfSegment splits the segment into units of its first
 * keyword and refuses it with one sentence naming the line; unitsOfList finds the list's units of
 * that keyword with their zones; zoneOfSegment picks the zone. mergeSegment then pairs each
 * segment unit with the first list unit of its number in that zone and copies the list line by
 * line, putting the paired segment unit in place of a whole list unit. Segment units left unpaired
 * go after the last unit replaced. Any error leaves merge.list empty.
 */
#include "nodelist/check/SegmentMerge.h"

#include "nodelist/check/DataLine.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/published/NodelistInfo.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A run of lines that one coordinator line opens: [first, last].
struct Unit
{
    qint32 zone = 0;
    qint32 number = 0;
    qsizetype first = 0;
    qsizetype last = 0;
};

// The last line of a table's text: before the first 0x1A, and before the empty line that follows
// the last line end.
qsizetype lastTextLine(const LineTable &lines)
{
    // A line holding a 0x1A is dropped whole, with any bytes before the 0x1A on it.
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        if (listLine(lines, index).contains('\x1A'))
            return index - 1;
    }
    const qsizetype last = lines.upperBound();
    return last > 0 && listLine(lines, last).isEmpty() ? last - 1 : last;
}

bool isDataLine(QByteArrayView line)
{
    return RecordFields(line).isRecord();
}

// Whether `keyword` ends a unit opened by a line of `tier`: a line of that keyword or a higher one.
bool endsUnit(LineKeyword keyword, LineKeyword tier)
{
    return keyword == LineKeyword::Zone || keyword == LineKeyword::Region
        || (tier == LineKeyword::Host && keyword == LineKeyword::Host);
}

QString tierName(LineKeyword tier)
{
    return tier == LineKeyword::Region ? u"region"_s : u"net"_s;
}

struct SegmentUnits
{
    LineKeyword tier = LineKeyword::None;
    std::vector<Unit> units;
    QString error;
};

SegmentUnits unitsOfSegment(const LineTable &segment)
{
    SegmentUnits read;
    const qsizetype last = lastTextLine(segment);
    for (qsizetype index = 1; index <= last; ++index) {
        const QByteArrayView line = listLine(segment, index);
        // Comments and blank lines after a unit's line join that unit; those before the first unit
        // are left out.
        if (!isDataLine(line)) {
            if (!read.units.empty())
                read.units.back().last = index;
            continue;
        }
        const LineKeyword keyword = lineKeywordOf(line);
        // The first data line sets the tier. It is then always pushed as the first unit or refused
        // below, so units.back() is never taken on an empty vector.
        if (read.tier == LineKeyword::None) {
            if (keyword != LineKeyword::Region && keyword != LineKeyword::Host) {
                read.error = u"Line %1: a segment begins with a Region or a Host."_s.arg(index);
                return read;
            }
            read.tier = keyword;
        }
        // A Region segment may hold Host lines, which belong to the region's unit.
        if (keyword == LineKeyword::Zone || (keyword == LineKeyword::Region && read.tier == LineKeyword::Host)) {
            read.error = u"Line %1: a segment of %2s holds no %3 line."_s.arg(index).arg(tierName(read.tier),
                                                                                         keyword == LineKeyword::Zone
                                                                                             ? u"Zone"_s
                                                                                             : u"Region"_s);
            return read;
        }
        if (keyword == read.tier) {
            const qint32 number = usableNumber(RecordFields(line).field(2));
            // usableNumber gives 0 for a number it cannot use.
            if (number == 0) {
                read.error = u"Line %1: the %2 has no number from 1 to 32767."_s.arg(index).arg(tierName(read.tier));
                return read;
            }
            read.units.push_back({0, number, index, index});
        }
        // Every data line up to the next tier line extends the open unit.
        read.units.back().last = index;
    }
    if (read.units.empty())
        read.error = u"The segment holds no region and no net."_s;
    return read;
}

// The list's units of `tier`, each with the zone it stands in (0 before any Zone line).
std::vector<Unit> unitsOfList(const LineTable &list, LineKeyword tier)
{
    std::vector<Unit> units;
    qsizetype open = -1; // of units, -1 for none
    qint32 zone = 0;
    const qsizetype last = lastTextLine(list);
    for (qsizetype index = 1; index <= last; ++index) {
        const QByteArrayView line = listLine(list, index);
        if (isDataLine(line)) {
            const LineKeyword keyword = lineKeywordOf(line);
            // A Zone or a Region closes any open unit, but a Host closes only Host units, so a
            // Region unit keeps its nets.
            if (endsUnit(keyword, tier))
                open = -1;
            // A Zone without a usable number puts the following units in zone 0.
            if (keyword == LineKeyword::Zone)
                zone = usableNumber(RecordFields(line).field(2));
            if (keyword == tier) {
                // A tier line without a usable number opens no unit; its lines lie outside every
                // unit and are copied as they stand.
                if (const qint32 number = usableNumber(RecordFields(line).field(2)); number != 0) {
                    open = qsizetype(units.size());
                    units.push_back({zone, number, index, index});
                }
            }
        }
        if (open >= 0)
            units[size_t(open)].last = index;
    }
    return units;
}

// The zone the segment belongs to: the one zone of the list that holds the first of its units
// found there.
std::optional<qint32> zoneOfSegment(const SegmentUnits &segment, const std::vector<Unit> &listUnits, QString &error)
{
    // Segment units are tried in order; a number the list lacks passes to the next unit. With
    // segment nets 240 and 241, and 241 only in zone 2 of the list, the zone is 2.
    for (const Unit &unit : segment.units) {
        QList<qint32> zones;
        for (const Unit &inList : listUnits) {
            // A number repeated within one zone counts that zone once.
            if (inList.number == unit.number && !zones.contains(inList.zone))
                zones.append(inList.zone);
        }
        if (zones.size() == 1)
            return zones.constFirst();
        if (zones.size() > 1) {
            QStringList names;
            for (const qint32 zone : zones)
                names.append(QString::number(zone));
            error = u"The %1 %2 stands in zones %3 of the list: which one the segment is for is unclear."_s
                        .arg(tierName(segment.tier))
                        .arg(unit.number)
                        .arg(names.join(u", "_s));
            return std::nullopt;
        }
    }
    error = u"None of the segment's %1s is in the list."_s.arg(tierName(segment.tier));
    return std::nullopt;
}

void appendLines(QByteArray &out, const LineTable &lines, qsizetype first, qsizetype last)
{
    for (qsizetype index = first; index <= last; ++index) {
        out += listLine(lines, index);
        out += "\r\n";
    }
}

} // namespace

SegmentMerge mergeSegment(const LineTable &list, const LineTable &segment)
{
    SegmentMerge merge;
    const SegmentUnits read = unitsOfSegment(segment);
    if (!read.error.isEmpty()) {
        merge.error = read.error;
        return merge;
    }
    const std::vector<Unit> listUnits = unitsOfList(list, read.tier);
    const std::optional<qint32> zone = zoneOfSegment(read, listUnits, merge.error);
    if (!zone)
        return merge;

    // Each unit of the segment in place of the first of the list's of its number in the zone.
    QHash<qint32, size_t> firstInZone; // number: of listUnits
    // Walking backwards lets each insert overwrite a later unit's entry, so the first unit of each
    // number in the zone remains.
    for (size_t at = listUnits.size(); at-- > 0;) {
        if (listUnits[at].zone == *zone)
            firstInZone.insert(listUnits[at].number, at);
    }
    std::vector<const Unit *> replacing(listUnits.size(), nullptr);
    std::vector<const Unit *> added;
    for (const Unit &unit : read.units) {
        const auto inList = firstInZone.constFind(unit.number);
        // A second segment unit of a number already paired, or one the list lacks, goes to added.
        if (inList != firstInZone.cend() && !replacing[*inList])
            replacing[*inList] = &unit;
        else
            added.push_back(&unit);
    }
    // The chosen zone holds at least one segment unit's number, so at least one list unit is
    // replaced and added units are always written.
    qsizetype lastReplaced = -1;
    for (size_t at = 0; at < listUnits.size(); ++at) {
        if (replacing[at])
            lastReplaced = qsizetype(at);
    }

    const qsizetype last = lastTextLine(list);
    merge.list.reserve(list.byteCount() + segment.byteCount());
    // The list's units stand apart from each other, in the order of their lines.
    size_t next = 0;
    for (qsizetype index = 1; index <= last;) {
        // List units do not overlap and come in line order, so checking the next unit's first line
        // is enough; lines between units are copied one at a time.
        if (next == listUnits.size() || listUnits[next].first != index) {
            appendLines(merge.list, list, index, index);
            ++index;
            continue;
        }
        const Unit &unit = listUnits[next];
        if (const Unit *put = replacing[next])
            appendLines(merge.list, segment, put->first, put->last);
        else
            appendLines(merge.list, list, unit.first, unit.last);
        if (qsizetype(next) == lastReplaced) {
            for (const Unit *newUnit : added)
                appendLines(merge.list, segment, newUnit->first, newUnit->last);
        }
        // Jumping past the whole list unit drops it, even when a segment unit was written in its
        // place.
        index = unit.last + 1;
        ++next;
    }
    return merge;
}
