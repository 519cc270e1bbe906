#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What reading a nodelist file gives: the list's bytes, whether the file holds them as they are or
// packed in an archive, and otherwise why not.
struct ArchiveReadResult
{
    enum class Status {
        Plain,              // the file is no archive: `bytes` are the file's own
        Unpacked,           // `bytes` are the member `memberName` of the archive, unpacked
        MemberChoiceNeeded, // the archive holds several files and none is plainly the list
        Failed,             // `errorMessage` says why
    };

    Status status = Status::Failed;
    QByteArray bytes;
    QString format;          // the archive's format ("ZIP", "gzip", "ARC"...); empty for a plain file
    QString memberName;      // the member's name in the archive, with its folders
    QStringList memberNames; // the archive's named files in archive order, for a choice or a message
    QString errorMessage;    // a sentence or two for the user, without the file's name

    bool hasList() const { return status == Status::Plain || status == Status::Unpacked; }
};

// Reads nodelists in archives, in memory: nothing is written to disk. An archive is recognised by
// its first bytes, never by its name: a plain list named NODELIST.Z22 is a plain list. Read are
// ZIP, 7z, RAR, LHA and tar archives and gzip, bzip2, xz, zstd, lzip and compress files (a
// compressed tar too); ARC and ARJ archives are recognised and refused with a clear message.
namespace ArchiveReader {

// No member is unpacked beyond this size; no nodelist comes near it.
inline constexpr qint64 MaxMemberSize = qint64(512) * 1024 * 1024;

// The format of an archive from its first bytes ("ZIP", "7z", "RAR", "LHA", "tar", "gzip",
// "bzip2", "xz", "zstd", "lzip", "compress", "ARC", "ARJ"); empty for anything else.
QString formatOf(QByteArrayView bytes);

// Reads the list a file holds, given the file's bytes and its name (only the name's last two
// characters are used, to choose the member). A file that is no archive comes back as it is.
// In an archive, the member is `memberName` when that is given (the full name, with its folders,
// as memberNames lists it); else the only file named NODELIST.nnn in any case whose last two
// digits are the last two characters of the archive's name (NODELIST.Z22 holding NODELIST.022);
// else the archive's only file; else the caller must choose from memberNames. A gzip, bzip2, xz,
// zstd, lzip or compress file holds one member, named by the gzip header or by the file's name
// without its compression suffix.
//
// Fails with a message for an ARC or ARJ archive, a damaged or truncated archive, an encrypted
// member, a member larger than maxMemberSize (refused before unpacking when the archive states its
// size; unpacking stops there, and at the stated size, whatever the archive states), an archive
// without files, and a memberName the archive does not hold.
ArchiveReadResult read(QByteArray fileBytes, const QString &fileName, const QString &memberName = {},
                       qint64 maxMemberSize = MaxMemberSize);

// The same for the file at `path`, read whole as the plain load reads it: a missing or unreadable
// file reads as a plain, empty one.
ArchiveReadResult readFile(const QString &path, const QString &memberName = {});

} // namespace ArchiveReader
