// Reads any bytes as a nodelist file that may be an archive, as opening a file does, and checks
// that the answer fits the bytes: a plain file comes back as it is, an unpacked member is one the
// archive lists and stays within the size limit, and every refusal says why. Members that the
// archive lists are then asked for by name, as a user's choice would.
//
// Input: one byte (bits 0 to 2: the archive's file name from a table), then the file.

#include "ArchiveReader.h"
#include "FuzzInput.h"

#include <array>

namespace {

using Status = ArchiveReadResult::Status;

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

void checkResult(const ArchiveReadResult &result, QByteArrayView file, const QString &format)
{
    FUZZ_CHECK(result.format == format);
    FUZZ_CHECK(result.hasList() == (result.status == Status::Plain || result.status == Status::Unpacked));
    switch (result.status) {
    case Status::Plain:
        FUZZ_CHECK(format.isEmpty());
        FUZZ_CHECK(result.bytes == file);
        FUZZ_CHECK(result.memberName.isEmpty() && result.memberNames.isEmpty() && result.errorMessage.isEmpty());
        break;
    case Status::Unpacked:
        FUZZ_CHECK(format != u"ARC" && format != u"ARJ");
        FUZZ_CHECK(result.bytes.size() <= MaxMemberSize);
        FUZZ_CHECK(result.memberNames.contains(result.memberName));
        FUZZ_CHECK(result.errorMessage.isEmpty());
        break;
    case Status::MemberChoiceNeeded:
        FUZZ_CHECK(result.memberNames.size() >= 2);
        FUZZ_CHECK(result.bytes.isEmpty() && result.memberName.isEmpty());
        FUZZ_CHECK(!result.errorMessage.isEmpty());
        break;
    case Status::Failed:
        FUZZ_CHECK(!format.isEmpty());
        FUZZ_CHECK(result.bytes.isEmpty());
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

    const ArchiveReadResult result = ArchiveReader::read(file.toByteArray(), fileName, {}, MaxMemberSize);
    checkResult(result, file, format);
    if (result.status == Status::Unpacked || result.status == Status::MemberChoiceNeeded) {
        for (qsizetype k = 0; k < std::min<qsizetype>(result.memberNames.size(), 4); ++k) {
            const QString &member = result.memberNames.at(k);
            const ArchiveReadResult chosen = ArchiveReader::read(file.toByteArray(), fileName, member, MaxMemberSize);
            checkResult(chosen, file, format);
            FUZZ_CHECK(chosen.status == Status::Unpacked || chosen.status == Status::Failed);
            FUZZ_CHECK(chosen.memberNames == result.memberNames);
            if (chosen.status == Status::Unpacked) {
                FUZZ_CHECK(chosen.memberName == member);
                if (member == result.memberName)
                    FUZZ_CHECK(chosen.bytes == result.bytes);
            }
        }
    }
    return 0;
}
