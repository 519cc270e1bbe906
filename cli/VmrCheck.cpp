/*
 * Runs vmr check. runCheck refuses a NODEDIFF and then hands the opened list to check, which
 * splits and checks it. check writes each finding that is not ignored to out, as a compiler-style
 * line or as a JSON object. With --against it merges the segment into the named list and writes
 * the resulting diff. Last it writes the error and warning counts to err and chooses the status.
 * Running out of memory anywhere in check ends in Failed with a message.
 */
#include "cli/VmrCheck.h"

#include "cli/JsonWriter.h"
#include "cli/VmrCommandLine.h"
#include "cli/VmrDiff.h"
#include "cli/VmrOutput.h"
#include "cli/VmrPublished.h"
#include "cli/VmrStatus.h"
#include "common/TextCodec.h"
#include "nodelist/check/FindingMessage.h"
#include "nodelist/check/ListCheck.h"
#include "nodelist/check/SegmentMerge.h"
#include "nodelist/compare/ComparedLists.h"
#include "nodelist/lines/LineTable.h"

#include <QBuffer>

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The path as every line names it, escaped once.
QByteArray escapedPath(const QString &path)
{
    // The path is escaped once into a buffer, so every finding line copies the same bytes. The
    // inner scope ends the VmrOutput before the buffer's data is read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        VmrOutput escaped(buffer);
        escaped.value(path);
    }
    return buffer.data();
}

void writeNumber(VmrOutput &out, quint32 number)
{
    // Twelve chars hold any quint32, whose largest value, 4294967295, has ten digits. So to_chars
    // always fits and ptr marks the end; 4321 writes four bytes.
    char digits[12];
    out << QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
}

void writeFinding(const QByteArray &path, const Finding &finding, const LineTable &lines, VmrOutput &out)
{
    out << QByteArrayView(path) << ':';
    writeNumber(out, finding.line);
    out << ':';
    writeNumber(out, finding.column);
    out << ": " << QByteArrayView(severityName(finding.severity)) << ": ";
    // A message quotes the list, never a file's name: its text is UTF-8 as it stands.
    out.value(QByteArrayView(TextCodec::encodeText(findingMessage(finding, lines))));
    out << " [" << QByteArrayView(ruleName(finding.rule)) << "]\n";
}

void writeJsonFinding(const QString &path, const Finding &finding, const ListCheck &check, const LineTable &lines,
                      std::string &text, VmrOutput &out)
{
    // The caller's text is cleared rather than rebuilt, so its storage is reused across findings.
    // The newline at the end keeps each finding on one line.
    text.clear();
    JsonWriter json(text);
    json.beginObject();
    json.key("file").string(path);
    json.key("line").number(finding.line);
    json.key("column").number(finding.column);
    json.key("severity").string(QByteArrayView(severityName(finding.severity)));
    json.key("rule").string(QByteArrayView(ruleName(finding.rule)));
    json.key("message").string(findingMessage(finding, lines));
    json.key("text").string(lines.decode(check.lineOf(lines, finding.line)));
    json.endObject();
    text += '\n';
    out << QByteArrayView(text);
}

QString countText(qsizetype count, const char *what)
{
    // A count of 1 gives "1 error", 0 gives "0 errors" and 3 gives "3 warnings".
    return u"%1 %2%3"_s.arg(count).arg(QLatin1StringView(what), count == 1 ? QString() : u"s"_s);
}

// What the segment `segment` would change in the list --against names; false, with a message,
// when that list cannot be read or the segment does not go into it.
bool writeChangesAgainst(const QString &listPath, const LineTable &segment, bool asJson, VmrOutput &out, VmrOutput &err)
{
    std::optional<OpenedList> opened = VmrPublished::openList(listPath, std::nullopt,
                                                              VmrCommandLine::nameOf(VmrOption::Member),
                                                              TextCodec::Choice::Automatic, err);
    if (!opened || VmrPublished::refuseNodediff(listPath, *opened, err))
        return false;
    // The stamp and encoding are taken before the content is moved into the LineTable. The stamp
    // goes to refuseChanged only after the diff is written, and its answer decides the result.
    const FileStamp stamp = opened->content.stamp();
    const TextCodec::Choice encoding = opened->encoding;
    auto list = std::make_shared<const LineTable>(LineTable::fromContent(std::move(opened->content), encoding));
    // On failure the merge's error is written to err under the list's path, not the segment's.
    SegmentMerge merged = mergeSegment(*list, segment);
    if (!merged.ok()) {
        writeMessage(err, listPath, merged.error);
        return false;
    }
    auto after = std::make_shared<const LineTable>(
        LineTable::fromContent(FileContent::fromBytes(std::move(merged.list)), encoding));
    // The list before the merge and the list after it are compared whole, and the summary comes
    // before the changes.
    const ComparedLists lists = ComparedLists::compare({list, {}}, {after, {}});
    VmrDiff::writeSummary(lists, asJson, out);
    VmrDiff::writeChanges(lists, asJson, out);
    return !VmrPublished::refuseChanged(listPath, stamp, out, err);
}

int check(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err)
{
    const QString &path = commandLine.listFile(0);
    ListCheck check;
    const LineTable lines = ListChecker::splitAndCheck(std::move(list.content), list.encoding, check);
    const std::optional<QString> against = commandLine.value(VmrOption::Against);
    // This test waits for the split because only the ListCheck tells whether the file is a
    // segment.
    if (against && !check.segment) {
        writeMessage(err, path,
                     u"--against takes a segment: a file without a header whose first record is a Host or a Region"_s);
        return VmrStatus::Failed;
    }

    const QList<CheckRule> ignored = commandLine.ignoredRules();
    const bool asJson = commandLine.isGiven(VmrOption::Json);
    const QByteArray shownPath = escapedPath(path);
    std::string text;
    qsizetype errors = 0;
    qsizetype warnings = 0;
    // Ignored rules are skipped before counting, so they change neither the output nor the counts.
    // Once out has failed the loop stops, and later findings are neither written nor counted.
    for (const Finding &finding : check.findings) {
        if (out.failed())
            break;
        if (ignored.contains(finding.rule))
            continue;
        // Any severity other than Error counts as a warning.
        ++(finding.severity == Severity::Error ? errors : warnings);
        if (asJson)
            writeJsonFinding(path, finding, check, lines, text, out);
        else
            writeFinding(shownPath, finding, lines, out);
    }
    // The diff follows the findings. If it fails, Failed is returned before the counts line is
    // written.
    if (against && !writeChangesAgainst(*against, lines, asJson, out, err))
        return VmrStatus::Failed;
    err << QByteArrayView(countText(errors, "error").toLatin1()) << ", "
        << QByteArrayView(countText(warnings, "warning").toLatin1()) << '\n';
    // For example, 0 errors and 2 warnings give Done, or No with --strict; 1 error gives No either
    // way.
    const bool failed = errors > 0 || (commandLine.isGiven(VmrOption::Strict) && warnings > 0);
    return failed ? VmrStatus::No : VmrStatus::Done;
}

} // namespace

namespace VmrCheck {

int runCheck(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err)
{
    // A NODEDIFF is refused before any checking. Only check's bad_alloc is caught, and it becomes
    // the file's out-of-memory message and Failed.
    if (VmrPublished::refuseNodediff(commandLine.listFile(0), list, err))
        return VmrStatus::Failed;
    try {
        return check(std::move(list), commandLine, out, err);
    } catch (const std::bad_alloc &) {
        writeMessage(err, commandLine.listFile(0), FileContent::errorText(FileContent::Error::OutOfMemory));
        return VmrStatus::Failed;
    }
}

} // namespace VmrCheck
