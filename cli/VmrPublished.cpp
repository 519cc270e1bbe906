/*
 * Implements vmr info and vmr apply on a list that openList has already opened, along with the
 * refusals the two commands share. openList turns OpenedList's status, or a read error in its
 * content, into a message on err and an empty result. runInfo moves the content into a LineTable,
 * refuses text that cannot be a nodelist, and writes the key-tab-value lines built from
 * describeNodelist. runApply opens the diff itself, applies it to the list's lines, and checks the
 * diff's file stamp before it writes anything. Both commands take the OpenedList by value because
 * they move its content away.
 */
#include "cli/VmrPublished.h"

#include "cli/VmrCommandLine.h"
#include "cli/VmrOutput.h"
#include "cli/VmrStatus.h"
#include "common/Ascii.h"
#include "common/AtomicFile.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/published/NodelistInfo.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Whether the lines may be a nodelist: it begins with a comment (its header), or one of its
// records has a number in its number field. A file of other text, such as /etc/passwd, has
// neither. An empty file is an empty list.
bool mayBeNodelist(const LineTable &lines)
{
    // Lines are counted from 1, so bytes(1) is the first line. An empty file passes at once, as
    // does one whose first line, once trimmed, starts with ';'.
    if (lines.byteCount() == 0 || RecordFields(lines.bytes(1)).trimmed().startsWith(';'))
        return true;
    // The scan stops at the first record whose second field, with its blanks trimmed, is all
    // digits. A field of " 5 " passes; an empty field fails, since isDigits needs at least one
    // digit.
    for (qsizetype index = 1; index <= lines.upperBound(); ++index) {
        const RecordFields fields(lines.bytes(index));
        if (fields.isRecord() && Ascii::isDigits(RecordFields::trimBlanks(fields.field(2))))
            return true;
    }
    return false;
}

} // namespace

namespace VmrPublished {

std::optional<OpenedList> openList(const QString &path, const std::optional<QString> &member,
                                   QLatin1StringView memberOption, TextCodec::Choice encoding, VmrOutput &err)
{
    // With no member given, an empty name is passed, and OpenedList makes the choice itself.
    OpenedList opened = OpenedList::open(path, member.value_or(QString()), encoding);
    switch (opened.status) {
    case OpenedList::Status::Ok:
        break;
    case OpenedList::Status::MemberChoiceNeeded:
        // The option's name is appended to OpenedList's message, which lets info and apply each
        // name their own member option.
        writeMessage(err, path, opened.errorMessage + u" Choose one with %1 NAME."_s.arg(memberOption));
        return std::nullopt;
    case OpenedList::Status::Failed:
        writeMessage(err, path, opened.errorMessage);
        return std::nullopt;
    }
    // An Ok status does not mean the bytes were read: the content carries its own error, which is
    // checked here.
    const FileContent::Error error = opened.content.error();
    if (error != FileContent::Error::None) {
        writeMessage(err, path, FileContent::errorText(error));
        return std::nullopt;
    }
    // This check runs only after a successful open, so a plain file given with a member option is
    // refused even though it could be read.
    if (member && !opened.isArchive()) {
        writeMessage(err, path, u"The file is no archive: %1 names a file in an archive."_s.arg(memberOption));
        return std::nullopt;
    }
    return opened;
}

bool refuseNodediff(const QString &path, const OpenedList &list, VmrOutput &err)
{
    if (!isNodediff(list.content.bytes()))
        return false;
    writeMessage(err, path, QStringLiteral("This is a NODEDIFF; apply it to its list with vmr apply"));
    return true;
}

bool refuseChanged(const QString &path, const FileStamp &stamp, VmrOutput &out, VmrOutput &err)
{
    // Nothing is flushed or said when the stamp is unchanged.
    if (!stamp.hasChanged())
        return false;
    // The message follows the output it casts doubt on.
    out.flush();
    writeMessage(err, path, FileStamp::changedText());
    return true;
}

int runInfo(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err)
{
    const QString &path = commandLine.operands().constFirst();
    const bool check = commandLine.isGiven(VmrOption::Check);
    // Only --check refuses a NODEDIFF; without it, info goes on and describes the file as it is.
    if (check && refuseNodediff(path, list, err))
        return VmrStatus::Failed;
    // This is taken before the move below, which leaves list.content without its bytes.
    const bool nodediff = isNodediff(list.content.bytes());
    const LineTable lines = LineTable::fromContent(std::move(list.content), list.encoding);
    if (!mayBeNodelist(lines)) {
        writeMessage(err, path, QStringLiteral("This file is no nodelist."));
        return VmrStatus::Failed;
    }
    const NodelistInfo info = describeNodelist(lines);
    // A NODEDIFF is described even when describeNodelist gives a refusal for its kind.
    if (!nodediff && !info.kindRefusal.isEmpty()) {
        writeMessage(err, path, info.kindRefusal);
        return VmrStatus::Failed;
    }
    const NodelistHeader &header = info.header;

    // Only the value passes through out.value and its escaping; the key is a fixed literal written
    // as it is.
    auto line = [&out](const char *key, const QString &value) {
        out << key << '\t';
        out.value(value);
        out << '\n';
    };
    line("file", path);
    line("member", list.shownMemberName());
    line("network", header.network);
    line("date", header.date);
    // A negative day means the header states none, and the value is then left blank.
    line("day", header.day >= 0 ? QString::number(header.day) : QString());
    line("crc_stated", header.statedCrc ? QString::number(*header.statedCrc) : QString());
    line("crc_computed", QString::number(info.computedCrc));
    const NodelistInfo::CrcCheck crc = info.crcCheck();
    line("crc",
         crc == NodelistInfo::CrcCheck::Verified       ? QStringLiteral("verified")
             : crc == NodelistInfo::CrcCheck::Mismatch ? QStringLiteral("mismatch")
                                                       : QStringLiteral("none"));
    line("kind", nodediff ? QStringLiteral("nodediff") : QString(pointlistKindName(info.kind)));
    // The bosses and points lines appear only for a kind other than Nodelist.
    if (!nodediff && info.kind != PointlistKind::Nodelist)
        out << "bosses\t" << info.bosses << "\npoints\t" << info.points << '\n';
    out << "records\t" << info.records << '\n';
    for (const NodelistInfo::Count &keyword : info.keywords) {
        out << "keyword\t";
        out.value(keyword.name);
        out << '\t' << keyword.count << '\n';
    }
    for (const NodelistInfo::Count &comments : info.comments) {
        out << "comments\t";
        out.value(comments.name);
        out << '\t' << comments.count << '\n';
    }
    // Without --check the status is Done, even for a mismatch or a missing CRC.
    return check && crc != NodelistInfo::CrcCheck::Verified ? VmrStatus::No : VmrStatus::Done;
}

int runApply(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err)
{
    const QString &diffPath = commandLine.operands().at(1);
    // The diff is always read with Automatic encoding, whatever encoding was chosen for the list.
    const std::optional<OpenedList> diff = openList(diffPath, commandLine.value(VmrOption::DiffMember),
                                                    VmrCommandLine::nameOf(VmrOption::DiffMember),
                                                    TextCodec::Choice::Automatic, err);
    if (!diff)
        return VmrStatus::Failed;
    const std::optional<QString> outputPath = commandLine.value(VmrOption::Output);
    const LineTable lines = LineTable::fromContent(std::move(list.content), list.encoding);
    // The diff's stamp is checked only after its bytes have been used, so a change made while it
    // was read is caught. That refusal (Failed) outranks a failed apply (No).
    const NodediffResult result = applyNodediff(lines, diff->content.bytes());
    if (refuseChanged(diffPath, diff->content.stamp(), out, err))
        return VmrStatus::Failed;
    if (!result.ok) {
        writeMessage(err, diffPath, result.errorMessage);
        return VmrStatus::No;
    }
    if (!outputPath) {
        out << QByteArrayView(result.bytes);
        return VmrStatus::Done;
    }
    // errno is cleared first, so a failure that sets no errno produces "The new list could not be
    // written." with no reason after it.
    errno = 0;
    if (!AtomicFile::replaceContent(*outputPath, result.bytes)) {
        // errno is saved at once, before the calls that build the message can change it.
        const int reason = errno;
        writeMessage(err, *outputPath,
                     QStringLiteral("The new list could not be written")
                         + (reason != 0 ? u": "_s + qt_error_string(reason) : QString()) + u'.');
        return VmrStatus::Failed;
    }
    return VmrStatus::Done;
}

} // namespace VmrPublished
