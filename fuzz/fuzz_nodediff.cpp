// Applies a NODEDIFF to a list, both any bytes, and describes the list as List information would.
// A diff either fails with a message and no list, or makes a list as published (CR LF line ends,
// a final 0x1A) whose header states its CRC. The list's CRC is checked against a plain reading of
// the rule: line ends made CR LF (a last line without one given one), line 1 and the final 0x1A
// marks left out, a byte at a time.
//
// Input: one byte (bit 0: instead of the diff that follows, use a diff that copies every line of
// the list), then the list up to a NUL byte, then the diff.

#include "fuzz/FuzzInput.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/published/Crc16.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/published/NodelistInfo.h"

namespace {

// The CRC of the list by the rule as written, from the file's bytes. The end-of-file mark is every
// 0x1A at the very end: a transfer that pads its last block leaves several.
quint16 referenceCrc(QByteArrayView file)
{
    while (file.endsWith(EndOfFileMark))
        file.chop(1);
    QByteArray normal;
    bool firstLine = true;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
            if (!firstLine)
                normal += "\r\n";
            firstLine = false;
        } else if (!firstLine) {
            normal += c;
        }
    }
    // Every line counts as ended by CR LF, a last one without a line end too.
    if (!firstLine && !file.endsWith('\r') && !file.endsWith('\n'))
        normal += "\r\n";
    return Crc16::xmodemBytewise(normal);
}

void checkInfo(const LineTable &lines, QByteArrayView file)
{
    const NodelistInfo info = describeNodelist(lines);
    FUZZ_CHECK(info.computedCrc == referenceCrc(file));
    qsizetype keywords = 0;
    for (const NodelistInfo::Count &count : info.keywords) {
        FUZZ_CHECK(count.count > 0);
        keywords += count.count;
    }
    FUZZ_CHECK(keywords == info.records);
    qsizetype comments = 0;
    for (const NodelistInfo::Count &count : info.comments)
        comments += count.count;
    FUZZ_CHECK(comments == info.commentLines.size());
    FUZZ_CHECK(info.records + comments <= lines.upperBound());
    FUZZ_CHECK((info.crcCheck() == NodelistInfo::CrcCheck::Verified) == (info.crcText() == u"verified"));
}

void checkResult(const NodediffResult &result, const LineTable &list, const LineTable &diff)
{
    if (!result.ok) {
        FUZZ_CHECK(!result.errorMessage.isEmpty());
        FUZZ_CHECK(result.bytes.isEmpty() && result.fileName.isEmpty() && result.day == -1);
        return;
    }
    FUZZ_CHECK(result.errorMessage.isEmpty());
    FUZZ_CHECK(listLine(diff, 1) == listLine(list, 1));
    const QByteArray &bytes = result.bytes;
    FUZZ_CHECK(bytes.endsWith("\r\n\x1A"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r')
            FUZZ_CHECK(i + 1 < bytes.size() && bytes[i + 1] == '\n');
        if (bytes[i] == '\n')
            FUZZ_CHECK(i > 0 && bytes[i - 1] == '\r');
    }
    const LineTable lines = LineTable::fromFileBytes(bytes);
    const NodelistInfo info = describeNodelist(lines);
    FUZZ_CHECK(info.crcCheck() == NodelistInfo::CrcCheck::Verified);
    FUZZ_CHECK(NodelistHeader::parse(QString::fromLatin1(listLine(lines, 1))).day == result.day);
    FUZZ_CHECK(result.fileName == NodelistHeader::standardFileName(result.day));
}

// A diff that keeps the list as it is: its first line, then one copy of all its lines.
QByteArray copyingDiff(const LineTable &list)
{
    qsizetype lines = list.upperBound();
    if (lines > 0 && listLine(list, lines).isEmpty())
        --lines;
    return listLine(list, 1).toByteArray() + "\r\nC" + QByteArray::number(lines) + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const bool copyAll = input.takeByte() & 1;
    const QByteArrayView listBytes = input.takeUntilNul();
    const LineTable list = LineTable::fromFileBytes(listBytes.toByteArray());
    checkInfo(list, listBytes);

    const QByteArray diffBytes = copyAll ? copyingDiff(list) : input.rest().toByteArray();
    const NodediffResult result = applyNodediff(list, diffBytes);
    checkResult(result, list, LineTable::fromFileBytes(diffBytes));
    if (copyAll && result.ok) {
        // Every line of the list came through unchanged.
        const LineTable lines = LineTable::fromFileBytes(result.bytes);
        for (qsizetype k = 1; k < lines.upperBound(); ++k)
            FUZZ_CHECK(listLine(lines, k) == listLine(list, k));
    }
    return 0;
}
