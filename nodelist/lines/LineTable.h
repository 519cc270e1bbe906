#pragma once

#include "common/FileContent.h"
#include "common/TextCodec.h"
#include "nodelist/lines/LineScanner.h"

#include <QByteArray>
#include <QString>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

// The size at which a file is too large to be a nodelist: line starts are 32-bit, so a file of
// 4 GiB or more is beyond any list. Every way a list is read (vmr's commands, the window, a
// NODEDIFF) refuses such a file as "File too large" before a byte of it is read.
inline constexpr qint64 LargestNodelistFile = qint64(std::numeric_limits<quint32>::max()) + 1;

// The line table of a nodelist: element 0 is always empty and element k is line k of the file,
// unchanged, without its line end. CR LF, a lone CR and a lone LF each end a line, so an LF
// followed by a CR ends two; a file that ends with a line end has a last, empty line. The DOS
// end-of-file marks (0x1A) that a file ends with are no part of its last line. A file of no bytes
// gives the elements 0 and 1, both empty; with no nodelist there is only element 0.
//
// The file's content is kept whole with the start of every line; a line is decoded only when its
// text is asked for.
class LineTable
{
public:
    // The table with the single empty element 0.
    LineTable() = default;

    // Splits a whole file's content into lines, whose text is read as `encoding` chooses. A UTF-8
    // byte-order mark at the start is not part of line 1, whatever the file's encoding. Content of
    // LargestNodelistFile bytes or more reads as empty. `onLine(table, index, bytes)` sees every
    // line once, in order, as soon as it is found, so that a caller can work through the lines in
    // the same pass over the content.
    template <typename OnLine>
    static LineTable fromContent(FileContent content, TextCodec::Choice encoding, OnLine &&onLine);
    static LineTable fromContent(FileContent content, TextCodec::Choice encoding = TextCodec::Choice::Automatic);
    static LineTable fromFileBytes(QByteArray bytes);

    // The first line of `content` as a table of it reads line 1 (a list's header, a NODEDIFF's
    // first line): without a UTF-8 byte-order mark before it and without its line end, found
    // without splitting the rest.
    static QByteArrayView firstLineOf(QByteArrayView content);

    // n: the index of the last line, 0 when the table holds only element 0.
    qsizetype upperBound() const { return qsizetype(m_lineStarts.size()); }

    // The bytes of line `index`; empty for element 0 and for an index outside the table.
    QByteArrayView bytes(qsizetype index) const;

    // The text of line `index`, decoded in the file's encoding; empty outside the table.
    QString text(qsizetype index) const;

    // Decodes bytes taken from this table's lines.
    QString decode(QByteArrayView bytes) const;

    // The size of the file's content.
    qsizetype byteCount() const { return m_content.size(); }
    // The file's whole content, as it was read.
    QByteArrayView content() const { return m_content.bytes(); }
    // The file the lines were read from, as it was when it was opened (FileContent::stamp).
    const FileStamp &stamp() const { return m_content.stamp(); }

    // The encoding the table was made with, as chosen for the file.
    TextCodec::Choice chosenEncoding() const { return m_chosenEncoding; }
    // How the file's bytes are read: the encoding chosen, else UTF-8 when they are valid UTF-8, else
    // Windows-1252.
    TextCodec::Encoding encoding() const;
    // The encoding to read `bytes` of this file with. ASCII reads the same in all of them, so the
    // whole file is looked at only when a line that is not ASCII needs it.
    TextCodec::Encoding encodingFor(QByteArrayView bytes) const;

private:
    // The bytes from `start` up to the line end that comes before `nextStart`.
    QByteArrayView lineBetween(qsizetype start, qsizetype nextStart) const;
    qsizetype firstLineStart() const;

    FileContent m_content;
    qsizetype m_end = 0;               // the content without its end-of-file marks
    std::vector<quint32> m_lineStarts; // start of line k at [k - 1]
    TextCodec::Choice m_chosenEncoding = TextCodec::Choice::Automatic;
    mutable std::optional<TextCodec::Encoding> m_encoding; // found when first needed
};

template <typename OnLine>
LineTable LineTable::fromContent(FileContent content, TextCodec::Choice encoding, OnLine &&onLine)
{
    LineTable table;
    table.m_chosenEncoding = encoding;
    if (content.size() >= LargestNodelistFile)
        content = FileContent();
    table.m_content = std::move(content);
    const QByteArrayView all = table.m_content.bytes();
    table.m_end = all.size();
    while (table.m_end > 0 && all[table.m_end - 1] == '\x1A')
        --table.m_end;
    const qsizetype first = table.firstLineStart();

    table.m_lineStarts.reserve(size_t(all.size() / 64 + 2));
    table.m_lineStarts.push_back(quint32(first));
    LineScanner::forEachLineStart(all.sliced(first), [&table, &onLine, first](qsizetype start) {
        const qsizetype index = table.upperBound();
        onLine(std::as_const(table), index, table.lineBetween(table.m_lineStarts.back(), first + start));
        table.m_lineStarts.push_back(quint32(first + start));
    });
    onLine(std::as_const(table), table.upperBound(), table.bytes(table.upperBound()));
    return table;
}
