#pragma once

#include "FileContent.h"
#include "NodelistLoader.h"

#include <QString>
#include <QStringList>

// A nodelist file opened for loading: the file's own content, or the member of an archive unpacked
// in memory. An archive is known by its first bytes, never by its name.
struct OpenedNodelist
{
    enum class Status {
        Ok,                 // `content` holds the list (a plain file that cannot be read: its error)
        MemberChoiceNeeded, // the archive holds several files and none is plainly the list
        Failed,             // the archive cannot give a list: `errorMessage` says why
    };

    Status status = Status::Failed;
    FileContent content;
    QString format;          // the archive's format ("ZIP", "gzip"...); empty for a plain file
    QString memberName;      // the member unpacked; empty for a plain file
    QStringList memberNames; // the archive's files, for a choice or a message
    QString errorMessage;    // a sentence or two for the user, without the file's name

    bool isArchive() const { return !format.isEmpty(); }
};

// Opens the nodelist at `path`. A plain file is mapped as readNodelistFile maps it, nothing
// more: its bytes are looked at only to see that they are no archive. From an archive the member
// `memberName` is unpacked when it is given, else the member ArchiveReader::read chooses; the
// archive's own bytes are let go once the member is out.
OpenedNodelist openNodelistFile(const QString &path, const QString &memberName = {});
