#pragma once

#include "FileContent.h"
#include "LineTable.h"
#include "NodeStore.h"
#include "Pointlist.h"

#include <QString>

#include <memory>
#include <optional>

// The whole content of a nodelist file (FileContent::read with the nodelist size limit,
// LargestNodelistFile: a larger file is not read and gives the error TooLarge).
FileContent readNodelistFile(const QString &path);

// The file's line table, read as `encoding` chooses. A file that is empty, missing or cannot be
// read gives the elements 0 and 1, both empty.
std::shared_ptr<const LineTable> readNodelistLines(const QString &path,
                                                   TextCodec::Choice encoding = TextCodec::Choice::Automatic);

// One item per zone, region, host and node record of the table, in line order (see
// NodeStoreBuilder). Other keywords add nothing and change nothing.
NodeStore buildNodeStore(std::shared_ptr<const LineTable> lines, const StationOptions &options);

// The same in one pass over the file's content, read as `encoding` chooses: its lines are found,
// classified and added to the tree together. Nothing when memory runs out; nothing half-built is
// kept then.
std::optional<NodeStore> buildNodeStore(FileContent content, const StationOptions &options,
                                        TextCodec::Choice encoding = TextCodec::Choice::Automatic);

// A list loaded for its tree: a nodelist's, as buildNodeStore makes it, or a pointlist's, each
// point under its boss (see OpenListsBuilder), or why it could not be.
struct LoadedTree
{
    std::optional<NodeStore> tree;
    PointlistKind kind = PointlistKind::Nodelist;
    // When there is no tree: a pointlist refused for mixing formats (the reader's message, naming
    // the line), one whose bosses lack a zone that `defaultZone` would give (the first such boss
    // named), or empty when memory ran out.
    QString error;
};

// Loads a list as buildNodeStore does, telling a pointlist from its structure in the same pass: a
// file whose records hold no Boss or Point keyword is a nodelist, and costs nothing more. Bosses
// without a zone take `defaultZone`.
LoadedTree loadTree(FileContent content, const StationOptions &options, TextCodec::Choice encoding,
                    std::optional<qint32> defaultZone);
