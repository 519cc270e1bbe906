#include "NodelistLoader.h"

#include "Ascii.h"
#include "OpenListsBuilder.h"
#include "PointlistReader.h"
#include "RecordFields.h"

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

// The one pass of a load: the content's lines found, classified and added to the tree together;
// `onOtherLine` sees each line that makes no item. Throws std::bad_alloc when memory runs out.
template <typename OnOtherLine>
NodeStore buildInOnePass(FileContent content, const StationOptions &options, TextCodec::Choice encoding,
                         OnOtherLine &&onOtherLine)
{
    // Real nodelists have a record every 60 to 100 bytes.
    NodeStoreBuilder builder(options, content.size() / 64 + 16);
    auto lines = std::make_shared<const LineTable>(
        LineTable::fromContent(std::move(content), encoding,
                               [&](const LineTable &table, qsizetype index, QByteArrayView line) {
                                   if (const std::optional<RecordClass> recordClass = classifyRecord(line, table))
                                       builder.addRecord(index, *recordClass);
                                   else
                                       onOtherLine(line);
                               }));
    return builder.finish(std::move(lines));
}

} // namespace

std::optional<NodeStore> buildNodeStore(FileContent content, const StationOptions &options, TextCodec::Choice encoding)
{
    try {
        return buildInOnePass(std::move(content), options, encoding, [](QByteArrayView) {});
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

namespace {

// Whether a line that makes no item of a nodelist's tree is a Boss or Point record: only such
// lines can make a pointlist of a file.
bool isPointlistRecord(QByteArrayView line)
{
    if (line.isEmpty() || line.front() == ';')
        return false;
    const QByteArrayView keyword = RecordFields::trimBlanks(RecordFields(line).field(1));
    return Ascii::equalsCaseBlind(keyword, "boss") || Ascii::equalsCaseBlind(keyword, "point");
}

} // namespace

LoadedTree loadTree(FileContent content, const StationOptions &options, TextCodec::Choice encoding,
                    std::optional<qint32> defaultZone)
{
    LoadedTree loaded;
    try {
        bool pointRecords = false;
        NodeStore tree = buildInOnePass(std::move(content), options, encoding, [&](QByteArrayView line) {
            pointRecords = pointRecords || isPointlistRecord(line);
        });
        const std::shared_ptr<const LineTable> lines = tree.sharedLines();
        Pointlist points = pointRecords ? readPointlist(*lines) : Pointlist();
        if (points.isRefused()) {
            loaded.error = points.refusal;
            return loaded;
        }
        if (!points.isPointlist()) {
            loaded.tree = std::move(tree);
            return loaded;
        }
        loaded.kind = points.kind;
        if (points.resolveZones(defaultZone) > 0) {
            loaded.error = points.missingZoneText();
            return loaded;
        }
        OpenListsBuilder pointlist(options);
        pointlist.addPointlist(lines, std::move(points), QString(), QString());
        loaded.tree = pointlist.finish();
    } catch (const std::bad_alloc &) {
        loaded = LoadedTree();
    }
    return loaded;
}
