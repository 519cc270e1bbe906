// Reads any bytes as a nodelist file that may be an archive, as opening a file does, and checks
// that the answer fits the bytes: a plain file comes back as it is, an unpacked member is one the
// archive lists and stays within the size limit, no list is an archive still (an archive in the
// archive is opened, one deeper refused), and every refusal says why. Members that the archive
// lists are then asked for by name, as a user's choice would.
//
// Input: one byte (bits 0 to 2: the archive's file name from a table), then the file.

#include "fuzz/FuzzInput.h"
#include "nodelist/published/ArchiveReader.h"
#include "nodelist/published/OpenedList.h"

#include <array>

namespace {

using Status = OpenedList::Status;

// Small enough that a run never holds much, large enough for every seed.
constexpr qint64 MaxMemberSize = 1024 * 1024;

const std::array<QString, 8> FileNames = {QStringLiteral("NODELIST.Z65"),
                                          QStringLiteral("nodelist.zip"),
                                          QStringLiteral("NODELIST.365.gz"),
                                          QStringLiteral("NODELIST.L65"),
                                          QStringLiteral("/lists/NODELIST.A65"),
                                          QStringLiteral("x"),
                                          QString(),
                                          QStringLiteral("NODELIST.765")};

OpenedList open(QByteArrayView file, const QString &fileName, const QString &member)
{
    return OpenedList::fromContent(FileContent::fromBytes(file.toByteArray()), fileName, member, MaxMemberSize);
}

void checkResult(const OpenedList &result, QByteArrayView file, const QString &format)
{
    FUZZ_CHECK(result.format == format);
    FUZZ_CHECK(result.innerMemberName.isEmpty() || (result.status == Status::Ok && !format.isEmpty()));
    const QByteArrayView bytes = result.content.bytes();
    FUZZ_CHECK(result.content.error() == FileContent::Error::None);
    switch (result.status) {
    case Status::Ok:
        if (format.isEmpty()) {
            FUZZ_CHECK(bytes == file);
            FUZZ_CHECK(result.memberName.isEmpty() && result.memberNames.isEmpty() && result.errorMessage.isEmpty());
        } else {
            FUZZ_CHECK(format != u"ARC" && format != u"ARJ");
            FUZZ_CHECK(bytes.size() <= MaxMemberSize);
            FUZZ_CHECK(result.memberNames.contains(result.memberName));
            FUZZ_CHECK(ArchiveReader::formatOf(bytes).isEmpty());
            FUZZ_CHECK(result.errorMessage.isEmpty());
        }
        break;
    case Status::MemberChoiceNeeded:
        // Several files, or a description file alone: there is always one to choose.
        FUZZ_CHECK(!result.memberNames.isEmpty());
        FUZZ_CHECK(bytes.isEmpty() && result.memberName.isEmpty());
        FUZZ_CHECK(!result.errorMessage.isEmpty());
        break;
    case Status::Failed:
        FUZZ_CHECK(!format.isEmpty());
        FUZZ_CHECK(bytes.isEmpty() && result.memberName.isEmpty());
        FUZZ_CHECK(!result.errorMessage.isEmpty());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString &fileName = FileNames[input.takeByte() % FileNames.size()];
    const QByteArrayView file = input.rest();
    const QString format = ArchiveReader::formatOf(file);

    const OpenedList result = open(file, fileName, {});
    checkResult(result, file, format);
    if (result.isArchive() && result.status != Status::Failed) {
        for (qsizetype k = 0; k < std::min<qsizetype>(result.memberNames.size(), 4); ++k) {
            const QString &member = result.memberNames.at(k);
            const OpenedList chosen = open(file, fileName, member);
            checkResult(chosen, file, format);
            FUZZ_CHECK(chosen.status == Status::Ok || chosen.status == Status::Failed);
            FUZZ_CHECK(chosen.memberNames == result.memberNames);
            if (chosen.status == Status::Ok) {
                FUZZ_CHECK(chosen.memberName == member);
                if (member == result.memberName)
                    FUZZ_CHECK(chosen.content.bytes() == result.content.bytes());
            }
        }
    }
    return 0;
}
