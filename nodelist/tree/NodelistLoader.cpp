#include "NodelistLoader.h"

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

std::optional<NodeStore> buildNodeStore(FileContent content, const StationOptions &options, TextCodec::Choice encoding)
{
    try {
        // Real nodelists have a record every 60 to 100 bytes.
        NodeStoreBuilder builder(options, content.size() / 64 + 16);
        auto lines = std::make_shared<const LineTable>(
            LineTable::fromContent(std::move(content), encoding,
                                   [&builder](const LineTable &table, qsizetype index, QByteArrayView line) {
                                       if (const std::optional<RecordClass> recordClass = classifyRecord(line, table))
                                           builder.addRecord(index, *recordClass);
                                   }));
        return builder.finish(std::move(lines));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}
