#include "OpenedList.h"

#include "ArchiveReader.h"

#include <new>

OpenedNodelist openNodelistFile(const QString &path, const QString &memberName)
{
    OpenedNodelist opened;
    FileContent file = readNodelistFile(path);
    opened.format = ArchiveReader::formatOf(file.bytes());
    if (opened.format.isEmpty()) {
        opened.status = OpenedNodelist::Status::Ok;
        opened.content = std::move(file);
        return opened;
    }
    try {
        // The archive is read where it lies, mapped: only the member is copied out.
        const QByteArrayView bytes = file.bytes();
        ArchiveReadResult result = ArchiveReader::read(QByteArray::fromRawData(bytes.data(), bytes.size()), path,
                                                       memberName);
        opened.format = result.format;
        opened.memberNames = std::move(result.memberNames);
        opened.errorMessage = std::move(result.errorMessage);
        switch (result.status) {
        case ArchiveReadResult::Status::Plain: // not so: the same first bytes were looked at
            opened.status = OpenedNodelist::Status::Ok;
            opened.format.clear();
            opened.content = std::move(file);
            break;
        case ArchiveReadResult::Status::Unpacked:
            file = FileContent();
            opened.status = OpenedNodelist::Status::Ok;
            opened.memberName = std::move(result.memberName);
            opened.content = FileContent::fromBytes(std::move(result.bytes));
            break;
        case ArchiveReadResult::Status::MemberChoiceNeeded:
            opened.status = OpenedNodelist::Status::MemberChoiceNeeded;
            break;
        case ArchiveReadResult::Status::Failed:
            opened.status = OpenedNodelist::Status::Failed;
            break;
        }
    } catch (const std::bad_alloc &) {
        opened.status = OpenedNodelist::Status::Failed;
        opened.errorMessage = QStringLiteral("There is not enough memory to read the archive.");
    }
    return opened;
}
