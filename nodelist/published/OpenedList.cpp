#include "OpenedList.h"

#include "NodelistLoader.h"
#include "modCommonFunctions.h"

#include <new>
#include <optional>

using modCommonFunctions::FileNameOf;

namespace {

// NODELIST.nnn in any case, at the end of a member's path.
bool isNodelistName(const QString &memberName)
{
    const QString name = FileNameOf(memberName);
    if (name.size() != 12 || !name.startsWith(u"NODELIST.", Qt::CaseInsensitive))
        return false;
    for (qsizetype k = 9; k < 12; ++k) {
        if (name.at(k) < u'0' || name.at(k) > u'9')
            return false;
    }
    return true;
}

// The member that is plainly the list when the caller names none, by the rule OpenedList.h gives;
// nothing when the caller must choose.
std::optional<qsizetype> plainListMember(const QStringList &memberNames, const QString &archiveName)
{
    const QString name = FileNameOf(archiveName);
    const QStringView digits = name.size() >= 2 ? QStringView(name).last(2) : QStringView();
    if (digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit()) {
        std::optional<qsizetype> list;
        qsizetype lists = 0;
        for (qsizetype k = 0; k < memberNames.size(); ++k) {
            if (isNodelistName(memberNames.at(k)) && memberNames.at(k).endsWith(digits)) {
                list = k;
                ++lists;
            }
        }
        if (lists == 1)
            return list;
    }
    if (memberNames.size() == 1)
        return 0;
    return std::nullopt;
}

// The member of the archive to unpack: the one named, else the one plainly the list. Nothing, with
// the status and message set, when there is none.
std::optional<qsizetype> chooseMember(OpenedList &opened, const QString &memberName, const QString &fileName)
{
    if (opened.memberNames.isEmpty()) {
        opened.errorMessage = QStringLiteral("The archive holds no file.");
        return std::nullopt;
    }
    if (!memberName.isEmpty()) {
        const qsizetype named = opened.memberNames.indexOf(memberName);
        if (named < 0) {
            opened.errorMessage = QStringLiteral("The archive holds no file named \"%1\".").arg(memberName);
            return std::nullopt;
        }
        return named;
    }
    const std::optional<qsizetype> plain = plainListMember(opened.memberNames, fileName);
    if (!plain) {
        opened.status = OpenedList::Status::MemberChoiceNeeded;
        opened.errorMessage = QStringLiteral("The archive holds several files and none is plainly the nodelist: %1.")
                                  .arg(opened.memberNames.join(QStringLiteral(", ")));
    }
    return plain;
}

// Unpacks the list from `archive` into `opened`, whose format is known.
void openArchive(OpenedList &opened, QByteArrayView archive, const QString &fileName, const QString &memberName,
                 qint64 maxMemberSize)
{
    ArchiveReader::Members members = ArchiveReader::listMembers(archive, opened.format, fileName, maxMemberSize);
    if (!members.errorMessage.isEmpty()) {
        opened.errorMessage = std::move(members.errorMessage);
        return;
    }
    opened.memberNames = std::move(members.names);
    const std::optional<qsizetype> chosen = chooseMember(opened, memberName, fileName);
    if (!chosen)
        return;
    const QString &chosenName = opened.memberNames.at(*chosen);
    ArchiveReader::Unpacked unpacked = ArchiveReader::unpackMember(archive, opened.format, *chosen, chosenName,
                                                                   maxMemberSize);
    if (!unpacked.errorMessage.isEmpty()) {
        opened.errorMessage = std::move(unpacked.errorMessage);
        return;
    }
    opened.content = FileContent::fromBytes(std::move(unpacked.bytes));
    opened.memberName = chosenName;
    opened.status = OpenedList::Status::Ok;
}

} // namespace

OpenedList OpenedList::open(const QString &path, const QString &memberName)
{
    return fromContent(readNodelistFile(path), path, memberName);
}

OpenedList OpenedList::fromContent(FileContent file, const QString &fileName, const QString &memberName,
                                   qint64 maxMemberSize)
{
    OpenedList opened;
    opened.format = ArchiveReader::formatOf(file.bytes());
    if (opened.format.isEmpty()) {
        opened.status = Status::Ok;
        opened.content = std::move(file);
        return opened;
    }
    try {
        // The archive is read where it lies, mapped when it is a file: only the member is copied
        // out, and the archive let go as this returns.
        openArchive(opened, file.bytes(), fileName, memberName, maxMemberSize);
    } catch (const std::bad_alloc &) {
        opened.status = Status::Failed;
        opened.errorMessage = QStringLiteral("There is not enough memory to read the archive.");
    }
    return opened;
}
