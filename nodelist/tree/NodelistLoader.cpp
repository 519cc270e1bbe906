#include "nodelist/tree/NodelistLoader.h"

#include "common/Ascii.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"
#include "nodelist/points/NetZones.h"
#include "nodelist/points/PointlistReader.h"
#include "nodelist/tree/OpenListsBuilder.h"

#include <QHash>

#include <algorithm>
#include <new>

FileContent readNodelistFile(const QString &path)
{
    return FileContent::read(path, LargestNodelistFile);
}

std::shared_ptr<const LineTable> readNodelistLines(const QString &path, TextCodec::Choice encoding)
{
    return std::make_shared<const LineTable>(LineTable::fromContent(readNodelistFile(path), encoding));
}

NodeStore buildNodeStore(std::shared_ptr<const LineTable> lines, const StationOptions &options)
{
    const LineTable &table = *lines;
    // Every item needs a line of at least a character and a line end: reserve once, never grow.
    NodeStoreBuilder builder(options, std::min(table.upperBound(), table.byteCount() / 2 + 1));
    const qsizetype upperBound = table.upperBound();
    for (qsizetype index = 1; index <= upperBound; ++index) {
        if (const std::optional<RecordClass> recordClass = classifyRecord(table.bytes(index), table))
            builder.addRecord(index, *recordClass);
    }
    return builder.finish(std::move(lines));
}

namespace {

// The one pass of a load: the content's lines found, classified and added to the tree together.
// `onOtherLine(table, index, line)` sees each line that makes no item, and answers whether the
// tree is still wanted; once it says no, it sees every line after, and the tree grows no more.
// Throws std::bad_alloc when memory runs out.
template <typename OnOtherLine>
NodeStore buildInOnePass(FileContent content, const StationOptions &options, TextCodec::Choice encoding,
                         OnOtherLine &&onOtherLine)
{
    // Real nodelists have a record every 60 to 100 bytes.
    NodeStoreBuilder builder(options, content.size() / 64 + 16);
    bool building = true;
    auto lines = std::make_shared<const LineTable>(
        LineTable::fromContent(std::move(content), encoding,
                               [&](const LineTable &table, qsizetype index, QByteArrayView line) {
                                   if (!building) {
                                       onOtherLine(table, index, line);
                                       return;
                                   }
                                   if (const std::optional<RecordClass> recordClass = classifyRecord(line, table))
                                       builder.addRecord(index, *recordClass);
                                   else
                                       building = onOtherLine(table, index, line);
                               }));
    return builder.finish(std::move(lines));
}

} // namespace

std::optional<NodeStore> buildNodeStore(FileContent content, const StationOptions &options, TextCodec::Choice encoding)
{
    try {
        return buildInOnePass(std::move(content), options, encoding,
                              [](const LineTable &, qsizetype, QByteArrayView) { return true; });
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

namespace {

// What a line that makes no item of a nodelist's tree says of a pointlist: only Boss and Point
// records can make a pointlist of a file, and a Boss record makes one of the Boss family (or a
// file refused for mixing formats), whose tree is made from its bosses and points alone.
enum class PointlistSign { None, Point, Boss };

PointlistSign pointlistSignOf(QByteArrayView line)
{
    if (isBossRecord(line))
        return PointlistSign::Boss;
    return isPointRecord(line) ? PointlistSign::Point : PointlistSign::None;
}

} // namespace

namespace {

// A list read for loadLists: its tree when it is a nodelist, its points when it is a pointlist.
struct ReadList
{
    NodeStore tree;
    Pointlist points;
    QString network;
};

// Reads a list in one pass. A Boss record makes it a pointlist of the Boss family, nearly always:
// from there on the pass gives its lines to the pointlist reader, those before it first, and
// builds no tree; the rare nodelist with a stray Boss record has its tree built in a second pass.
// A list with Point records is read for its points after the pass.
ReadList readList(ListToLoad &list, const StationOptions &options)
{
    bool pointRecords = false;
    std::optional<PointlistReader> bossFamily;
    ReadList read;
    read.tree = buildInOnePass(std::move(list.content), options, list.encoding,
                               [&](const LineTable &table, qsizetype index, QByteArrayView line) {
                                   if (bossFamily) {
                                       bossFamily->addLine(index, line);
                                       return false;
                                   }
                                   const PointlistSign sign = pointlistSignOf(line);
                                   pointRecords = pointRecords || sign != PointlistSign::None;
                                   if (sign != PointlistSign::Boss)
                                       return true;
                                   bossFamily.emplace();
                                   bossFamily->reserveFor(table.byteCount());
                                   for (qsizetype earlier = 1; earlier < index; ++earlier)
                                       bossFamily->addLine(earlier, table.bytes(earlier));
                                   bossFamily->addLine(index, line);
                                   return false;
                               });
    if (bossFamily) {
        read.points = bossFamily->finish();
        if (!read.points.isPointlist() && !read.points.isRefused())
            read.tree = buildNodeStore(read.tree.sharedLines(), options);
    } else if (pointRecords) {
        read.points = readPointlist(read.tree.lines());
    }
    return read;
}

// The name of each list's item: its network, else its file's name; with another list of its
// network, both.
std::vector<QString> namesOfLists(const std::vector<ReadList> &read, const std::vector<ListToLoad> &lists)
{
    // Counted once by network: a script may open thousands of lists together.
    QHash<QString, qsizetype> listsOfNetwork;
    for (const ReadList &list : read)
        ++listsOfNetwork[NetworkName::key(list.network)];
    std::vector<QString> names;
    for (size_t k = 0; k < read.size(); ++k) {
        const QString &network = read[k].network;
        const bool shared = !network.isEmpty() && listsOfNetwork.value(NetworkName::key(network)) > 1;
        if (network.isEmpty())
            names.push_back(lists[k].fileName);
        else if (shared)
            names.push_back(QStringLiteral("%1 (%2)").arg(network, lists[k].fileName));
        else
            names.push_back(network);
    }
    return names;
}

// The nodelist whose nets give a pointlist of `network` the zones its bosses lack: the first
// nodelist of that network, else the first of any; -1 when no nodelist is open.
qsizetype nodelistForZones(const std::vector<ReadList> &read, const QString &network)
{
    qsizetype first = -1;
    for (size_t k = 0; k < read.size(); ++k) {
        if (read[k].points.isPointlist())
            continue;
        if (!network.isEmpty() && NetworkName::same(read[k].network, network))
            return qsizetype(k);
        if (first < 0)
            first = qsizetype(k);
    }
    return first;
}

} // namespace

LoadedTree loadLists(std::vector<ListToLoad> lists, const StationOptions &options)
{
    LoadedTree loaded;
    try {
        std::vector<ReadList> read;
        for (ListToLoad &list : lists) {
            read.push_back(readList(list, options));
            if (read.back().points.isRefused()) {
                loaded.failedList = qsizetype(read.size()) - 1;
                loaded.error = read.back().points.refusal;
                return loaded;
            }
        }
        loaded.kind = read.front().points.kind;
        if (read.size() == 1 && !read.front().points.isPointlist()) {
            loaded.tree = std::move(read.front().tree);
            return loaded;
        }
        // Only lists open together are told apart by their networks.
        if (read.size() > 1) {
            for (ReadList &list : read)
                list.network = NodelistHeader::parse(list.tree.lines().text(1)).network;
        }
        // The zones first: the nodelists' trees go to the builder after.
        for (size_t k = 0; k < read.size(); ++k) {
            Pointlist &points = read[k].points;
            if (!points.isPointlist())
                continue;
            const qsizetype nodelist = nodelistForZones(read, read[k].network);
            if (read[k].network.isEmpty() && nodelist >= 0)
                read[k].network = read[size_t(nodelist)].network;
            // The nets of a nodelist are read only for bosses that lack a zone: most lists give it.
            const bool needsNets = nodelist >= 0 && points.firstBossWithoutZone().has_value();
            const NetZones nets = needsNets ? NetZones::fromNodelist(read[size_t(nodelist)].tree.lines()) : NetZones();
            if (points.resolveZones(nets, lists[k].defaultZone) > 0) {
                loaded.kind = points.kind;
                loaded.failedList = qsizetype(k);
                loaded.error = points.missingZoneText();
                return loaded;
            }
        }
        const std::vector<QString> names = namesOfLists(read, lists);
        OpenListsBuilder builder(options);
        for (size_t k = 0; k < read.size(); ++k) {
            ReadList &list = read[k];
            if (list.points.isPointlist())
                builder.addPointlist(list.tree.sharedLines(), std::move(list.points), names[k], list.network);
            else
                builder.addNodelist(std::move(list.tree), names[k], list.network);
        }
        loaded.tree = builder.finish();
    } catch (const std::bad_alloc &) {
        loaded = LoadedTree();
    }
    return loaded;
}

LoadedTree loadTree(FileContent content, const StationOptions &options, TextCodec::Choice encoding,
                    std::optional<qint32> defaultZone)
{
    std::vector<ListToLoad> lists;
    lists.push_back({std::move(content), encoding, QString(), defaultZone});
    return loadLists(std::move(lists), options);
}
