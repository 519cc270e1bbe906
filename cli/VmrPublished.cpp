#include "VmrPublished.h"

#include "AtomicFile.h"
#include "LineTable.h"
#include "Nodediff.h"
#include "NodelistInfo.h"
#include "TextCodec.h"
#include "VmrCommandLine.h"
#include "VmrOutput.h"

namespace {

// Status of a check that fails, for scripts: a CRC that does not match, a diff that does not fit.
constexpr int CheckFailed = 3;

void complain(VmrOutput &err, const QString &path, const QString &message)
{
    err << "vmr: " << TextCodec::encodeText(path) << ": " << TextCodec::encodeText(message) << '\n';
}

} // namespace

namespace VmrPublished {

std::optional<OpenedList> openList(const QString &path, const std::optional<QString> &member, VmrOutput &err)
{
    OpenedList opened = OpenedList::open(path, member.value_or(QString()));
    switch (opened.status) {
    case OpenedList::Status::Ok:
        break;
    case OpenedList::Status::MemberChoiceNeeded:
        complain(err, path, opened.errorMessage + QStringLiteral(" Choose one with --member NAME."));
        return std::nullopt;
    case OpenedList::Status::Failed:
        complain(err, path, opened.errorMessage);
        return std::nullopt;
    }
    const FileContent::Error error = opened.content.error();
    if (error == FileContent::Error::TooLarge) {
        opened.content = FileContent();
        return opened;
    }
    if (error != FileContent::Error::None) {
        complain(err, path, FileContent::errorText(error));
        return std::nullopt;
    }
    if (member && !opened.isArchive()) {
        complain(err, path, QStringLiteral("The file is no archive: --member names a file in an archive."));
        return std::nullopt;
    }
    return opened;
}

int runInfo(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &)
{
    const QString &path = commandLine.operands().constFirst();
    const LineTable lines = LineTable::fromContent(std::move(list.content));
    const NodelistInfo info = describeNodelist(lines);
    const NodelistHeader &header = info.header;

    auto line = [&out](const char *key, const QString &value) {
        out << key << '\t';
        out.value(value);
        out << '\n';
    };
    line("file", path);
    line("member", list.memberName);
    line("network", header.network);
    line("date", header.date);
    line("day", header.day >= 0 ? QString::number(header.day) : QString());
    line("crc_stated", header.statedCrc ? QString::number(*header.statedCrc) : QString());
    line("crc_computed", QString::number(info.computedCrc));
    const NodelistInfo::CrcCheck crc = info.crcCheck();
    line("crc",
         crc == NodelistInfo::CrcCheck::Verified       ? QStringLiteral("verified")
             : crc == NodelistInfo::CrcCheck::Mismatch ? QStringLiteral("mismatch")
                                                       : QStringLiteral("none"));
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
    return commandLine.isGiven(VmrOption::Check) && crc != NodelistInfo::CrcCheck::Verified ? CheckFailed : 0;
}

int runApply(OpenedList list, const VmrCommandLine &commandLine, VmrOutput &out, VmrOutput &err)
{
    const QString &diffPath = commandLine.operands().at(1);
    const std::optional<OpenedList> diff = openList(diffPath, commandLine.value(VmrOption::DiffMember), err);
    if (!diff)
        return 1;
    const std::optional<QString> outputPath = commandLine.value(VmrOption::Output);
    const LineTable lines = LineTable::fromContent(std::move(list.content));
    const NodediffResult result = applyNodediff(lines, diff->content.bytes());
    if (!result.ok) {
        complain(err, diffPath, result.errorMessage);
        return CheckFailed;
    }
    if (!outputPath) {
        out << QByteArrayView(result.bytes);
        return 0;
    }
    if (!AtomicFile::replaceContent(*outputPath, result.bytes)) {
        complain(err, *outputPath, QStringLiteral("The new list could not be written."));
        return 1;
    }
    return 0;
}

} // namespace VmrPublished
