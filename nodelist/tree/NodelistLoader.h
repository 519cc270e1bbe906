#pragma once

#include "common/FileContent.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/points/Pointlist.h"
#include "nodelist/tree/NodeStore.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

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

// A list to load together with others (loadLists).
struct ListToLoad
{
    FileContent content;
    TextCodec::Choice encoding = TextCodec::Choice::Automatic;
    // The name of the list's file: its name in the tree when its header names no network, or
    // another list of its network is open too.
    QString fileName;
    // The zone of the bosses without one that neither their list nor a nodelist of its network
    // gives (the user's default zone, or vmr's --zone).
    std::optional<qint32> defaultZone;
};

// Lists loaded for their tree: one nodelist's, as buildNodeStore makes it, a pointlist's, each
// point under its boss, or that of several lists (see OpenListsBuilder); or why they could not be.
struct LoadedTree
{
    std::optional<NodeStore> tree;
    // The kind of the list that could not be loaded, else of the first list.
    PointlistKind kind = PointlistKind::Nodelist;
    // When there is no tree: a pointlist refused for mixing formats (the reader's message, naming
    // the line), one whose bosses lack a zone that a default zone would give (the first such boss
    // named), or empty when memory ran out.
    QString error;
    // The list that could not be loaded, counted from 0.
    qsizetype failedList = 0;
};

// Loads a list as buildNodeStore does, telling a pointlist from its structure in the same pass: a
// file whose records hold no Boss or Point keyword is a nodelist, and costs nothing more. Bosses
// without a zone take `defaultZone`.
LoadedTree loadTree(FileContent content, const StationOptions &options, TextCodec::Choice encoding,
                    std::optional<qint32> defaultZone);

// Loads several lists into one tree, each read as loadTree reads it. One list alone is loaded
// exactly as loadTree loads it. With several, each list's item is named by the network its header
// names, else by its file's name; two lists of one network (whatever the case) show their file's
// name after it: "FidoNet (NODELIST.340)". A pointlist whose header names no network belongs to
// the first nodelist's. Bosses without a zone take the zone their net stands in in the first
// nodelist of their network (else the first nodelist open), else their list's default zone.
LoadedTree loadLists(std::vector<ListToLoad> lists, const StationOptions &options);
