#include "nodelist/published/OpenedList.h"

#include "common/modCommonFunctions.h"
#include "nodelist/tree/NodelistLoader.h"

#include <QList>

#include <algorithm>
#include <new>
#include <optional>

using modCommonFunctions::FileNameOf;

namespace {

bool areDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A name that ends in "." and three digits, as a list's names end in its day: NODELIST.067.
bool hasDayExtension(const QString &memberName)
{
    const QString name = FileNameOf(memberName);
    return name.size() >= 5 && name.at(name.size() - 4) == u'.' && areDigits(QStringView(name).last(3));
}

// The member that is plainly the list when the caller names none, by the rule OpenedList.h gives;
// nothing when the caller must choose.
std::optional<qsizetype> plainListMember(const QStringList &memberNames, const QString &archiveName)
{
    QList<qsizetype> others;
    QList<qsizetype> dated;
    for (qsizetype k = 0; k < memberNames.size(); ++k) {
        if (OpenedList::isDescriptionFile(memberNames.at(k)))
            continue;
        others.append(k);
        if (hasDayExtension(memberNames.at(k)))
            dated.append(k);
    }
    if (others.size() == 1)
        return others.constFirst();
    if (dated.size() == 1)
        return dated.constFirst();
    // Of several, the archive's digits choose.
    const QString name = FileNameOf(archiveName);
    const QStringView digits = name.size() >= 2 ? QStringView(name).last(2) : QStringView();
    if (digits.isEmpty() || !areDigits(digits))
        return std::nullopt;
    dated.removeIf([&](qsizetype k) { return !memberNames.at(k).endsWith(digits); });
    return dated.size() == 1 ? std::optional<qsizetype>(dated.constFirst()) : std::nullopt;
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

// Unpacks the member of `archive` that holds the list into `opened`, whose format is known.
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

// Leaves `opened` without a list, saying why; the archive's format and files stay for the message.
void refuse(OpenedList &opened, const QString &message)
{
    opened.status = OpenedList::Status::Failed;
    opened.content = FileContent();
    opened.memberName.clear();
    opened.innerMemberName.clear();
    opened.errorMessage = message;
}

// `opened` holds a member that is an archive of `format` too: opens the list in it, chosen by the
// rule with the member's name as the archive's name, and lets the inner archive go.
void openInnerArchive(OpenedList &opened, const QString &format, qint64 maxMemberSize)
{
    OpenedList inner;
    inner.format = format;
    openArchive(inner, opened.content.bytes(), opened.memberName, {}, maxMemberSize);
    if (inner.status != OpenedList::Status::Ok) {
        refuse(opened,
               QStringLiteral("The file \"%1\" in the archive is an archive too. %2")
                   .arg(opened.memberName, inner.errorMessage));
        return;
    }
    if (!ArchiveReader::formatOf(inner.content.bytes()).isEmpty()) {
        refuse(opened, QStringLiteral("An archive inside an archive inside an archive is not opened."));
        return;
    }
    opened.content = std::move(inner.content);
    opened.innerMemberName = inner.memberName;
}

} // namespace

QString OpenedList::shownMemberName(const QString &memberName, const QString &innerMemberName)
{
    return innerMemberName.isEmpty() ? memberName : memberName + QStringLiteral(" \u203A ") + innerMemberName;
}

QString OpenedList::shownName(const QString &file, const QString &memberName, const QString &innerMemberName)
{
    return memberName.isEmpty() ? file
                                : file + QStringLiteral(" \u203A ") + shownMemberName(memberName, innerMemberName);
}

bool OpenedList::isDescriptionFile(const QString &memberName)
{
    const QString name = FileNameOf(memberName);
    return name.compare(u"FILE_ID.DIZ", Qt::CaseInsensitive) == 0
        || name.compare(u"DESC.SDI", Qt::CaseInsensitive) == 0;
}

OpenedList OpenedList::open(const QString &path, const QString &memberName, TextCodec::Choice encoding)
{
    OpenedList opened = fromContent(readNodelistFile(path), path, memberName);
    opened.encoding = encoding;
    return opened;
}

OpenedList OpenedList::fromContent(FileContent file, const QString &fileName, const QString &memberName,
                                   qint64 maxMemberSize)
{
    OpenedList opened;
    if (file.error() == FileContent::Error::TooLarge) {
        opened.errorMessage = FileContent::errorText(file.error());
        return opened;
    }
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
        if (opened.status == Status::Ok) {
            const QString innerFormat = ArchiveReader::formatOf(opened.content.bytes());
            if (!innerFormat.isEmpty())
                openInnerArchive(opened, innerFormat, maxMemberSize);
        }
        // The member changes when the archive does.
        opened.content.setStamp(file.stamp());
    } catch (const std::bad_alloc &) {
        refuse(opened, QStringLiteral("There is not enough memory to read the archive."));
    }
    return opened;
}
