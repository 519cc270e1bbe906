#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Reads archives in memory: nothing is written to disk. An archive is recognised by its first
// bytes, never by its name: a plain list named NODELIST.Z22 is no archive. Read are ZIP, 7z, RAR,
// LHA and tar archives and gzip, bzip2, xz, zstd, lzip and compress files (a compressed tar too);
// ARC and ARJ archives are recognised and refused with a clear message.
//
// Which member is the list is not decided here: OpenedList opens a nodelist file through these.
namespace ArchiveReader {

// No member is unpacked beyond this size; no nodelist comes near it.
inline constexpr qint64 MaxMemberSize = qint64(512) * 1024 * 1024;

// The format of an archive from its first bytes ("ZIP", "7z", "RAR", "LHA", "tar", "gzip",
// "bzip2", "xz", "zstd", "lzip", "compress", "ARC", "ARJ"); empty for anything else. Bytes that
// begin with a line of text that is a comment (a nodelist's or NODEDIFF's header) are text, never
// an archive, and a tar header counts only with a valid checksum.
QString formatOf(QByteArrayView bytes);

// The files an archive holds, or why it cannot be read.
struct Members
{
    QStringList names;    // the named files in archive order, with their folders; no folders or links
    QString errorMessage; // a sentence or two for the user, without the file's name; empty when read
};

// The files of `archive`, whose format formatOf gave (not empty), from the file named `fileName`.
// A gzip, bzip2, xz, zstd, lzip or compress file holds one member, named by the gzip header or by
// the file's name without its compression suffix. An archive without files has no names and no
// error.
//
// Fails with a message for an ARC or ARJ archive, a damaged or truncated archive, and an archive
// whose files state sizes beyond maxMemberSize, one alone or all together (but in a ZIP: listing
// the files of the other formats unpacks them).
Members listMembers(QByteArrayView archive, const QString &format, const QString &fileName,
                    qint64 maxMemberSize = MaxMemberSize);

// A member unpacked, or why it could not be.
struct Unpacked
{
    QByteArray bytes;
    QString errorMessage; // a sentence or two for the user, without the file's name; empty when unpacked
};

// Unpacks the file number `index` of listMembers' names, `memberName`, from `archive`.
//
// Fails with a message for an encrypted member, a member larger than maxMemberSize (refused before
// unpacking when the archive states its size; unpacking stops there, and at the stated size,
// whatever the archive states), and a damaged or truncated archive.
Unpacked unpackMember(QByteArrayView archive, const QString &format, qsizetype index, const QString &memberName,
                      qint64 maxMemberSize = MaxMemberSize);

} // namespace ArchiveReader
