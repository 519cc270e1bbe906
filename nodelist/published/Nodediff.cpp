#include "nodelist/published/Nodediff.h"

#include "common/TextCodec.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/published/Crc16.h"
#include "nodelist/published/NodelistInfo.h"

#include <optional>

namespace {

// The lines of a list or diff that count: an end-of-file mark, and the empty line after the last
// line end, are none.
qsizetype countedLines(const LineTable &lines)
{
    qsizetype count = lines.upperBound();
    // listLine strips an end-of-file mark from the last line only, so a last line that is empty or
    // held only the mark is dropped: lines "a", "b", "\x1A" count as 2.
    if (count > 0 && listLine(lines, count).isEmpty())
        --count;
    return count;
}

// What parseCommand accepts: letter is 'A', 'C' or 'D' in upper case, and count is at least 1.
struct Command
{
    char letter = 0;
    qsizetype count = 0;
};

std::optional<Command> parseCommand(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    // One letter plus 1 to 9 digits, so count is at most 999999999 and count * 10 cannot overflow.
    // For example, "c12 " loses its blank and reads as C 12.
    if (line.size() < 2 || line.size() > 10)
        return std::nullopt;
    // Clearing bit 0x20 makes 'a', 'c' and 'd' match; any other byte it changes still fails the
    // test below.
    const char letter = char(line.front() & ~0x20); // upper case
    if (letter != 'A' && letter != 'C' && letter != 'D')
        return std::nullopt;
    qsizetype count = 0;
    for (const char c : line.sliced(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        count = count * 10 + (c - '0');
    }
    // "A0" and "D000" are refused: a command must take at least one line.
    if (count < 1)
        return std::nullopt;
    return Command{letter, count};
}

QString shownLine(QByteArrayView line)
{
    constexpr qsizetype Shown = 60;
    // Latin-1 turns every byte into a character, so any line can be shown; past 60 bytes it is cut
    // and "..." is added.
    QString text = QString::fromLatin1(line.first(std::min(line.size(), Shown)));
    if (line.size() > Shown)
        text += QStringLiteral("...");
    return text;
}

// The line that begins at `start`, without its line end, and where the next one begins (-1 after
// the last line).
QByteArrayView lineAt(QByteArrayView content, qsizetype start, qsizetype &next)
{
    qsizetype end = start;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n')
        ++end;
    // A CR LF counts as one line end, and so does a lone CR or a lone LF. next is -1 when no line
    // end follows, so one-line content gives -1.
    next = end == content.size() ? -1 : end + (content.sliced(end).startsWith("\r\n") ? 2 : 1);
    return content.sliced(start, end - start);
}

NodediffResult failure(const QString &message)
{
    NodediffResult result;
    result.errorMessage = message;
    return result;
}

// Appends lines first to first + count - 1 of the table, each with a CR LF. Lines that already
// lie in the table's buffer with a CR LF between them are copied as one piece.
void appendLines(QByteArray &out, const LineTable &lines, qsizetype first, qsizetype count)
{
    bool inRun = false;
    const char *runStart = nullptr;
    const char *runEnd = nullptr;
    for (qsizetype index = first; index < first + count; ++index) {
        const QByteArrayView line = listLine(lines, index);
        // The lines are assumed to lie contiguously in the table's buffer; a line that starts two
        // bytes after the run's end extends it. Otherwise the run is written out with one CR LF.
        // For example, lines at bytes 10–19 and 22–30 go out as bytes 10–30 and then a CR LF.
        if (inRun && line.data() - runEnd == 2) {
            runEnd = line.data() + line.size();
            continue;
        }
        if (inRun) {
            out.append(runStart, runEnd - runStart);
            out.append("\r\n", 2);
        }
        inRun = true;
        runStart = line.data();
        runEnd = line.data() + line.size();
    }
    if (inRun) {
        out.append(runStart, runEnd - runStart);
        out.append("\r\n", 2);
    }
}

} // namespace

NodediffResult applyNodediff(const LineTable &list, QByteArrayView diff)
{
    const LineTable diffLines = LineTable::fromFileBytes(diff.toByteArray());
    const qsizetype listCount = countedLines(list);
    const qsizetype diffCount = countedLines(diffLines);

    const QByteArrayView listHeader = listLine(list, 1);
    if (diffCount < 1 || listCount < 1 || listLine(diffLines, 1) != listHeader) {
        const int diffDay = NodelistHeader::parse(QString::fromLatin1(listLine(diffLines, 1))).day;
        const int listDay = NodelistHeader::parse(QString::fromLatin1(listHeader)).day;
        // The days are compared only when both headers give one and they differ; a day of 5 is
        // shown as "005". In every other case the generic message below is used.
        if (diffDay >= 0 && listDay >= 0 && diffDay != listDay) {
            return failure(QStringLiteral("This NODEDIFF is for day %1; the open list is day %2.")
                               .arg(diffDay, 3, 10, QLatin1Char('0'))
                               .arg(listDay, 3, 10, QLatin1Char('0')));
        }
        return failure(QStringLiteral("This NODEDIFF does not fit the open list: its first line is not the "
                                      "list's first line."));
    }

    QByteArray out;
    out.reserve(list.byteCount() + diff.size() + 64);
    qsizetype listNext = 1; // the next line of the list to copy or skip
    qsizetype diffNext = 2; // the next line of the diff to read
    while (diffNext <= diffCount) {
        const qsizetype commandLine = diffNext++;
        const QByteArrayView text = listLine(diffLines, commandLine);
        const std::optional<Command> command = parseCommand(text);
        if (!command) {
            return failure(QStringLiteral("Line %1 of the NODEDIFF should be a command (A, C or D and a number) "
                                          "but reads \"%2\".")
                               .arg(commandLine)
                               .arg(shownLine(text)));
        }
        const qsizetype count = command->count;
        if (command->letter == 'A') {
            if (count > diffCount - commandLine) {
                return failure(QStringLiteral("The NODEDIFF ends before the %1 lines that its line %2 adds.")
                                   .arg(count)
                                   .arg(commandLine));
            }
            appendLines(out, diffLines, diffNext, count);
            diffNext += count;
            continue;
        }
        // listCount - listNext + 1 list lines remain. With 100 lines and listNext 98, "C4" fails
        // but "C3" fits.
        if (count > listCount - listNext + 1) {
            return failure(QStringLiteral("Line %1 of the NODEDIFF (%2) runs past the end of the open list, which "
                                          "has %3 lines.")
                               .arg(commandLine)
                               .arg(QString::fromLatin1(text.trimmed()))
                               .arg(listCount));
        }
        if (command->letter == 'C')
            appendLines(out, list, listNext, count);
        // A D command only moves past the lines and copies nothing.
        listNext += count;
    }
    // Every list line must have been copied or skipped.
    if (listNext <= listCount) {
        return failure(QStringLiteral("The NODEDIFF ends before the end of the open list: it leaves %1 of the "
                                      "list's %2 lines unused.")
                           .arg(listCount - listNext + 1)
                           .arg(listCount));
    }
    if (out.isEmpty())
        return failure(QStringLiteral("The NODEDIFF makes an empty list."));

    // The new header states the CRC of every byte after its own line end.
    const qsizetype headerEnd = out.indexOf("\r\n");
    const NodelistHeader header = NodelistHeader::parse(QString::fromLatin1(QByteArrayView(out).first(headerEnd)));
    if (!header.statedCrc)
        return failure(
            QStringLiteral("The list that the NODEDIFF makes states no CRC in its header, so it cannot be checked."));
    // The CRC covers everything after the header, including the last line's CR LF, just as
    // computeNodelistCrc counts every line with a CR LF.
    const quint16 crc = Crc16::xmodem(QByteArrayView(out).sliced(headerEnd + 2));
    if (*header.statedCrc != crc) {
        return failure(QStringLiteral("The list that the NODEDIFF makes does not check out: its header states CRC %1, "
                                      "its lines give %2.")
                           .arg(*header.statedCrc)
                           .arg(crc));
    }
    // The mark is appended after the check, so it stays outside the CRC.
    out.append(EndOfFileMark);

    NodediffResult result;
    result.ok = true;
    result.bytes = std::move(out);
    result.day = header.day;
    result.fileName = NodelistHeader::standardFileName(header.day);
    return result;
}

bool isNodediff(QByteArrayView content)
{
    // A byte-order mark is no part of the first line.
    content = content.sliced(TextCodec::utf8BomLength(content));
    qsizetype second = 0;
    const QByteArrayView header = lineAt(content, 0, second);
    // Content with a single line has no command line and so is no diff. Blanks before the ';' are
    // allowed.
    if (second < 0 || !header.trimmed().startsWith(';'))
        return false;
    qsizetype third = 0;
    return parseCommand(lineAt(content, second, third)).has_value();
}
