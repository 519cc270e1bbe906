/*
 * Reads a nodelist file, limited to LargestNodelistFile, and unpacks one member when its first
 * bytes name an archive. A plain file's content is returned as read. The nodes are then built in
 * one of two ways: split the content into a LineTable and pass it to buildNodeStore, or hand the
 * content to the other buildNodeStore, which classifies every line while the table is being split.
 * Running out of memory while reading an archive or building a store gives a failure result, not
 * an exception.
 */
#include "NodelistLoader.h"

#include "ArchiveReader.h"

#include <algorithm>
#include <new>

FileContent readNodelistFile(const QString &path)
{
    return FileContent::read(path, LargestNodelistFile);
}

OpenedNodelist openNodelistFile(const QString &path, const QString &memberName)
{
    OpenedNodelist opened;
    FileContent file = readNodelistFile(path);
    opened.format = ArchiveReader::formatOf(file.bytes());
    // An empty format means the first bytes name no archive, so the file is returned unchanged.
    if (opened.format.isEmpty()) {
        opened.status = OpenedNodelist::Status::Ok;
        opened.content = std::move(file);
        return opened;
    }
    try {
        // The archive is read where it lies, mapped: only the member is copied out.
        const QByteArrayView bytes = file.bytes();
        // fromRawData wraps the mapped bytes without copying, so `file` must stay alive until the
        // read has finished.
        ArchiveReadResult result = ArchiveReader::read(QByteArray::fromRawData(bytes.data(), bytes.size()), path,
                                                       memberName);
        opened.format = result.format;
        opened.memberNames = std::move(result.memberNames);
        opened.errorMessage = std::move(result.errorMessage);
        switch (result.status) {
        case ArchiveReadResult::Status::Plain: // not so: the same first bytes were looked at
            opened.status = OpenedNodelist::Status::Ok;
            opened.format.clear();
            opened.content = std::move(file);
            break;
        case ArchiveReadResult::Status::Unpacked:
            // Once the member has been unpacked, the archive's buffer is released before the
            // member's bytes are stored.
            file = FileContent();
            opened.status = OpenedNodelist::Status::Ok;
            opened.memberName = std::move(result.memberName);
            opened.content = FileContent::fromBytes(std::move(result.bytes));
            break;
        case ArchiveReadResult::Status::MemberChoiceNeeded:
            // The member names are filled in, so the caller can choose one and open the file again
            // with it as memberName.
            opened.status = OpenedNodelist::Status::MemberChoiceNeeded;
            break;
        case ArchiveReadResult::Status::Failed:
            opened.status = OpenedNodelist::Status::Failed;
            break;
        }
    } catch (const std::bad_alloc &) {
        opened.status = OpenedNodelist::Status::Failed;
        opened.errorMessage = QStringLiteral("There is not enough memory to read the archive.");
    }
    return opened;
}

std::shared_ptr<const LineTable> readNodelistLines(const QString &path)
{
    return std::make_shared<const LineTable>(LineTable::fromContent(readNodelistFile(path)));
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

std::optional<NodeStore> buildNodeStore(FileContent content, const StationOptions &options)
{
    try {
        // Real nodelists have a record every 60 to 100 bytes.
        NodeStoreBuilder builder(options, content.size() / 64 + 16);
        // Each line is classified as soon as fromContent splits it off, so the content is walked
        // only once; a 6,400,000-byte file reserves 100,016 records.
        auto lines = std::make_shared<const LineTable>(
            LineTable::fromContent(std::move(content),
                                   [&builder](const LineTable &table, qsizetype index, QByteArrayView line) {
                                       if (const std::optional<RecordClass> recordClass = classifyRecord(line, table))
                                           builder.addRecord(index, *recordClass);
                                   }));
        return builder.finish(std::move(lines));
    } catch (const std::bad_alloc &) {
        // Out of memory gives nothing, and the partly built builder and table are dropped.
        return std::nullopt;
    }
}
