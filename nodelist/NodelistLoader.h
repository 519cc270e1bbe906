#pragma once

#include "FileContent.h"
#include "LineTable.h"
#include "NodeStore.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>

// Line starts are 32-bit: a file of 4 GiB or more is beyond any nodelist and is not read.
inline constexpr qint64 LargestNodelistFile = qint64(std::numeric_limits<quint32>::max()) + 1;

// The whole content of a nodelist file (FileContent::read with the nodelist size limit).
FileContent readNodelistFile(const QString &path);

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

// The file's line table. A file that is empty, missing or cannot be read gives the elements 0 and
// 1, both empty.
std::shared_ptr<const LineTable> readNodelistLines(const QString &path);

// One item per zone, region, host and node record of the table, in line order (see
// NodeStoreBuilder). Other keywords add nothing and change nothing.
NodeStore buildNodeStore(std::shared_ptr<const LineTable> lines, const StationOptions &options);

// The same in one pass over the file's content: its lines are found, classified and added to the
// tree together. Nothing when memory runs out; nothing half-built is kept then.
std::optional<NodeStore> buildNodeStore(FileContent content, const StationOptions &options);
