#pragma once

#include "common/FileContent.h"
#include "common/TextCodec.h"
#include "nodelist/published/ArchiveReader.h"

#include <QString>
#include <QStringList>

// A nodelist file opened: the list it holds, the file's own content or one member of an archive
// unpacked in memory, or why it gives none. An archive is known by its first bytes, never by its
// name. The window and vmr open every list through it and differ only in how they show a choice or
// a refusal.
//
// Which member of an archive is the list: the member named by the caller when one is (the full
// name, with its folders, as memberNames lists it). Else the description files that archives carry
// (FILE_ID.DIZ and DESC.SDI, in any case, in any folder) are left out, and of the other files: the
// only one; else the only one whose name ends in "." and three digits, whatever comes before
// (NODELIST.067, nodelist.067, R24LIST.067); else, of several such, the only one whose last two
// digits are the last two characters of the archive's name (NODELIST.Z22 holding NODELIST.022 and
// NODELIST.015). Else the caller must choose from memberNames and open the file again with the
// member chosen.
//
// A member that is an archive itself (a weekly list repacked) is opened one level further: its own
// member is chosen by the same rule, the member's name standing for the archive's name, and the
// same size limit holds there. The caller names only the outer member. An archive inside that one
// is refused.
struct OpenedList
{
    enum class Status {
        Ok,                 // `content` holds the list (a plain file that cannot be read: its error)
        MemberChoiceNeeded, // the archive holds several files and none is plainly the list
        Failed,             // the file is too large or the archive gives no list: `errorMessage` says why
    };

    Status status = Status::Failed;
    FileContent content;     // stamped with the file read, the archive for a member
    QString format;          // the archive's format ("ZIP", "gzip"...); empty for a plain file
    QString memberName;      // the member unpacked; empty for a plain file and without a list
    QString innerMemberName; // when that member is an archive too: its member, the list; else empty
    QStringList memberNames; // the archive's files in archive order, for a choice or a message
    TextCodec::Choice encoding = TextCodec::Choice::Automatic; // how the list's lines are to be read
    QString errorMessage; // a sentence or two for the user, without the file's name

    bool isArchive() const { return !format.isEmpty(); }

    // The member as the user reads it: its name, and for an archive in the archive the inner
    // member's name after it ("NODELIST.Z65 › NODELIST.365"). Empty for a plain file.
    QString shownMemberName() const { return shownMemberName(memberName, innerMemberName); }
    static QString shownMemberName(const QString &memberName, const QString &innerMemberName);
    // The list as messages and captions name it: `file` (a path or a file's name), and for a member
    // of an archive the member after it ("NODELIST.Z65 › NODELIST.365").
    QString shownName(const QString &file) const { return shownName(file, memberName, innerMemberName); }
    static QString shownName(const QString &file, const QString &memberName, const QString &innerMemberName);

    // Whether a member of an archive is a file that archives carry to describe what they hold
    // (FILE_ID.DIZ, DESC.SDI), never a list.
    static bool isDescriptionFile(const QString &memberName);

    // Opens the nodelist at `path`, the member `memberName` of an archive when it is given, whose
    // lines are to be read as `encoding` chooses. A plain file is mapped as readNodelistFile maps
    // it, nothing more: its bytes are looked at only to see that they are no archive. An archive is
    // read where it lies and let go once its member is out.
    static OpenedList open(const QString &path, const QString &memberName = {},
                           TextCodec::Choice encoding = TextCodec::Choice::Automatic);

    // The same for `file`, the content of the file named `fileName` (only the name's last two
    // characters are looked at, to choose the member, and a compressed file's name, to name its
    // member), with no member unpacked beyond maxMemberSize.
    //
    // Fails with "File too large" for a file of LargestNodelistFile bytes or more (read with the
    // error TooLarge), and with a message for what ArchiveReader refuses (ARC and ARJ archives, damaged or
    // truncated ones, encrypted members, members beyond maxMemberSize), an archive without files,
    // a memberName the archive does not hold, and when memory runs out. A member that is an
    // archive too fails in the same ways, and when none of its files is plainly the list, its
    // message after a sentence that names the member; an archive inside it fails with "An archive
    // inside an archive inside an archive is not opened."
    static OpenedList fromContent(FileContent file, const QString &fileName, const QString &memberName = {},
                                  qint64 maxMemberSize = ArchiveReader::MaxMemberSize);
};
