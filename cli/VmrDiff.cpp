/*
 * Compares an OLD and a NEW list for the diff command and writes what changed. openLists opens
 * both files, refuses OLD when it is a NODEDIFF, and splits each list into a line table and
 * records keyed by address; when NEW is a NODEDIFF, it is applied to OLD's lines first. runDiff
 * passes both to ComparedLists::compare and warns on `err` when OLD is dated after NEW. It then
 * writes either one row per change (tab-separated or one JSON object per line) or counts per zone.
 * The stamps taken at opening are checked last, so a file that changed while it was read fails the
 * command after its output has been written.
 */
#include "cli/VmrDiff.h"

#include "cli/JsonWriter.h"
#include "cli/VmrCommandLine.h"
#include "cli/VmrOutput.h"
#include "cli/VmrPublished.h"
#include "cli/VmrStatus.h"
#include "nodelist/compare/ComparedLists.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/compare/ListRecords.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/published/Nodediff.h"

#include <memory>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The member named for list `list` (0 OLD, 1 NEW), by its own option or by --member before it, and
// the option that names it.
struct NamedMember
{
    std::optional<QString> name;
    QLatin1StringView option;
};

// An own --old-member or --new-member wins over --member given for that list, and the option
// returned is the one that named the member, so an error message names the flag the user typed.
NamedMember memberOf(const VmrCommandLine &line, qsizetype list)
{
    // List 0 is OLD; any other index is taken as NEW.
    const VmrOption own = list == 0 ? VmrOption::OldMember : VmrOption::NewMember;
    if (const std::optional<QString> named = line.value(own))
        return {named, VmrCommandLine::nameOf(own)};
    return {line.listValue(list, VmrOption::Member), VmrCommandLine::nameOf(VmrOption::Member)};
}

// The two lists to compare, each with its lines, its records keyed by address and the stamp of its
// file; NEW is OLD with the NODEDIFF applied when it is one.
struct OpenedLists
{
    LineTable before;
    LineTable after;
    ListRecords oldRecords;
    ListRecords newRecords;
    FileStamp oldStamp;
    FileStamp newStamp;
};

std::optional<OpenedList> openMember(const VmrCommandLine &line, qsizetype list, VmrOutput &err)
{
    const NamedMember member = memberOf(line, list);
    // diff takes no --with, so its lists are exactly its two operands.
    return VmrPublished::openList(line.operands().at(list), member.name, member.option, line.encoding(list), err);
}

std::optional<OpenedLists> openLists(const VmrCommandLine &line, VmrOutput &err)
{
    const QString &oldPath = line.operands().at(0);
    const QString &newPath = line.operands().at(1);
    std::optional<OpenedList> oldList = openMember(line, 0, err);
    // Only OLD must be a real list: NEW may be a NODEDIFF that is applied to it.
    if (!oldList || VmrPublished::refuseNodediff(oldPath, *oldList, err))
        return std::nullopt;
    std::optional<OpenedList> newList = openMember(line, 1, err);
    if (!newList)
        return std::nullopt;
    // The stamps are read here, before splitAndKey moves the content away.
    OpenedLists lists{{}, {}, {}, {}, oldList->content.stamp(), newList->content.stamp()};
    // OLD is split before NEW is looked at because a NODEDIFF is applied to OLD's line table.
    lists.before = ListRecords::splitAndKey(std::move(oldList->content), lists.oldRecords, oldList->encoding);
    if (!isNodediff(newList->content.bytes())) {
        lists.after = ListRecords::splitAndKey(std::move(newList->content), lists.newRecords, newList->encoding);
        return lists;
    }
    NodediffResult applied = applyNodediff(lists.before, newList->content.bytes());
    if (!applied.ok) {
        writeMessage(err, newPath, applied.errorMessage);
        return std::nullopt;
    }
    // OLD brought up to date: read as OLD is.
    lists.after = ListRecords::splitAndKey(FileContent::fromBytes(std::move(applied.bytes)), lists.newRecords,
                                           oldList->encoding);
    return lists;
}

// A record of the list it comes from, as diff writes it: without its trailing blanks, as text.
QString recordText(const LineTable &lines, qsizetype line)
{
    // comparedRecord drops the trailing blanks, and the table's own decode turns the bytes into
    // text.
    return lines.decode(comparedRecord(lines.bytes(line)));
}

void writeFieldNames(ChangedFields fields, VmrOutput &out)
{
    // A zero separator means no name has been written yet, so the names come out joined by commas
    // with none in front.
    char separator = 0;
    for (const QByteArrayView name : changedFieldNames(fields)) {
        if (separator)
            out << separator;
        out << name;
        separator = ',';
    }
}

void writeRow(const ComparedLists &lists, const ListChange &change, VmrOutput &out)
{
    // Both this table and KindNames are indexed by int(change.kind), so their order must follow
    // ListChange::Kind's values.
    static constexpr const char *Signs[] = {"-", "~", "+"};
    // The records a change has: the old one but for an added record, the new one but for a
    // removed one.
    const auto writeRecord = [&out](const LineTable &lines, qsizetype line) {
        // A line of 0 means that side has no record, so a removed record's row is "-", the address
        // and the old record only.
        if (line > 0) {
            out << '\t';
            out.value(recordText(lines, line));
        }
    };
    out << QByteArrayView(Signs[int(change.kind)]) << '\t';
    out.value(lists.addressText(change));
    // Only a changed row carries the names of its changed fields, between the address and the
    // records.
    if (change.kind == ListChange::Kind::Changed) {
        out << '\t';
        writeFieldNames(change.fields, out);
    }
    writeRecord(*lists.oldList.lines, change.oldLine);
    writeRecord(*lists.newList.lines, change.newLine);
    out << '\n';
}

void writeJsonRow(const ComparedLists &lists, const ListChange &change, std::string &text, VmrOutput &out)
{
    static constexpr const char *KindNames[] = {"removed", "changed", "added"};
    // The side a change lacks is written as JSON null rather than left out, so every object has
    // the same keys.
    const auto recordOrNull = [](const LineTable &lines, qsizetype line) {
        return line > 0 ? std::optional<QString>(recordText(lines, line)) : std::nullopt;
    };
    const auto flagArray = [](JsonWriter &json, const LineTable &lines, const QList<QByteArrayView> &flags) {
        json.beginArray();
        for (const QByteArrayView flag : flags)
            json.string(lines.decode(flag));
        json.endArray();
    };
    text.clear();
    JsonWriter json(text);
    json.beginObject();
    json.key("change").string(QByteArrayView(KindNames[int(change.kind)]));
    json.key("address").string(lists.addressText(change));
    json.key("old").stringOrNull(recordOrNull(*lists.oldList.lines, change.oldLine));
    json.key("new").stringOrNull(recordOrNull(*lists.newList.lines, change.newLine));
    json.key("fields").beginArray();
    for (const QByteArrayView name : changedFieldNames(change.fields))
        json.string(name);
    json.endArray();
    // Flags are compared only for changed records; for added or removed ones both flag arrays come
    // out empty.
    FlagChanges flags;
    if (change.kind == ListChange::Kind::Changed)
        flags = flagChanges(lists.oldList.lines->bytes(change.oldLine), lists.newList.lines->bytes(change.newLine));
    // Each flag is a view into its own list's bytes, so added flags decode with NEW's table and
    // removed ones with OLD's.
    flagArray(json.key("flags_added"), *lists.newList.lines, flags.added);
    flagArray(json.key("flags_removed"), *lists.oldList.lines, flags.removed);
    json.endObject();
    // One object per line, so a script can read the changes line by line.
    text += '\n';
    out << QByteArrayView(text);
}

struct ChangeCounts
{
    QString zone;
    qsizetype added = 0;
    qsizetype removed = 0;
    qsizetype changed = 0;

    void count(ListChange::Kind kind)
    {
        // Any kind that is neither Added nor Removed counts as changed.
        ++(kind == ListChange::Kind::Added ? added : kind == ListChange::Kind::Removed ? removed : changed);
    }
};

// OLD dated after NEW gives the changes backwards, added for removed: a script that swapped the two
// is told so, the output left as asked.
void warnOfOrder(const VmrCommandLine &line, const ComparedLists &lists, VmrOutput &err)
{
    const QDate oldDate = NodelistHeader::parse(lists.oldList.lines->text(1)).calendarDate();
    const QDate newDate = NodelistHeader::parse(lists.newList.lines->text(1)).calendarDate();
    if (oldDate.isValid() && newDate.isValid() && oldDate > newDate) {
        writeMessage(err,
                     u"%1 is dated %2, after %3 dated %4: the changes run from the newer list to the older"_s
                         .arg(line.operands().at(0), oldDate.toString(Qt::ISODate), line.operands().at(1),
                              newDate.toString(Qt::ISODate)));
    }
}

} // namespace

namespace VmrDiff {

void writeSummary(const ComparedLists &lists, bool asJson, VmrOutput &out)
{
    ChangeCounts total;
    std::vector<ChangeCounts> zones;
    // Zones are counted in runs: a new entry starts whenever a change's zone text differs from the
    // one before, so changes in zones 1, 1, 2 give two entries, with 2 and 1 changes.
    for (const ListChange &change : lists.changes) {
        total.count(change.kind);
        // The zone is taken as written in the list the change comes from and decoded with that
        // list's table.
        const QString zoneText = lists.linesOf(change).decode(change.address.zone.written());
        if (zones.empty() || zones.back().zone != zoneText)
            zones.push_back({zoneText});
        zones.back().count(change.kind);
    }
    if (!asJson) {
        // Three total lines, then one line per zone run: zone, added, removed, changed.
        out << "added\t" << total.added << "\nremoved\t" << total.removed << "\nchanged\t" << total.changed << '\n';
        for (const ChangeCounts &zone : zones) {
            out << "zone\t";
            out.value(zone.zone);
            out << '\t' << zone.added << '\t' << zone.removed << '\t' << zone.changed << '\n';
        }
        return;
    }
    std::string text;
    JsonWriter json(text);
    const auto counts = [&json](const ChangeCounts &of) {
        json.key("added").number(of.added);
        json.key("removed").number(of.removed);
        json.key("changed").number(of.changed);
    };
    json.beginObject();
    counts(total);
    json.key("zones").beginArray();
    for (const ChangeCounts &zone : zones) {
        json.beginObject();
        json.key("zone").string(zone.zone);
        counts(zone);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    text += '\n';
    out << QByteArrayView(text);
}

void writeChanges(const ComparedLists &lists, bool asJson, VmrOutput &out)
{
    std::string text;
    for (const ListChange &change : lists.changes) {
        // After a failed write the remaining changes are not formatted.
        if (out.failed())
            break;
        if (asJson)
            writeJsonRow(lists, change, text, out);
        else
            writeRow(lists, change, out);
    }
}

int runDiff(const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err)
{
    std::optional<OpenedLists> opened = openLists(commandLine, err);
    if (!opened)
        return VmrStatus::Failed;
    // compare takes shared line tables, so each table is moved into a shared pointer that the
    // result keeps.
    const auto shared = [](LineTable &lines) { return std::make_shared<const LineTable>(std::move(lines)); };
    const ComparedLists lists = ComparedLists::compare({shared(opened->before), {}}, std::move(opened->oldRecords),
                                                       {shared(opened->after), {}}, std::move(opened->newRecords));
    // The warning goes only to `err`; the output stays as asked.
    warnOfOrder(commandLine, lists, err);
    const bool asJson = commandLine.isGiven(VmrOption::Json);
    if (commandLine.isGiven(VmrOption::Summary))
        writeSummary(lists, asJson, out);
    else
        writeChanges(lists, asJson, out);
    // What was written stands; a list that changed while it was read makes it an error.
    const bool oldChanged = VmrPublished::refuseChanged(commandLine.operands().at(0), opened->oldStamp, out, err);
    const bool newChanged = VmrPublished::refuseChanged(commandLine.operands().at(1), opened->newStamp, out, err);
    if (oldChanged || newChanged)
        return VmrStatus::Failed;
    // Done when the lists are equal, No when they differ.
    return lists.changes.empty() ? VmrStatus::Done : VmrStatus::No;
}

} // namespace VmrDiff
