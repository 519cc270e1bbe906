#include "nodelist/lines/LineTable.h"

#include <algorithm>

LineTable LineTable::fromContent(FileContent content, TextCodec::Choice encoding)
{
    return fromContent(std::move(content), encoding, [](const LineTable &, qsizetype, QByteArrayView) {});
}

LineTable LineTable::fromFileBytes(QByteArray bytes)
{
    return fromContent(FileContent::fromBytes(std::move(bytes)));
}

qsizetype LineTable::firstLineStart() const
{
    // Editors put the mark in front of files they save, whatever else the file holds; read as
    // Windows-1252 it would hide the keyword of a first zone record.
    return TextCodec::utf8BomLength(m_content.bytes());
}

QByteArrayView LineTable::firstLineOf(QByteArrayView content)
{
    content = content.sliced(TextCodec::utf8BomLength(content));
    qsizetype end = 0;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n')
        ++end;
    return content.first(end);
}

QByteArrayView LineTable::lineBetween(qsizetype start, qsizetype nextStart) const
{
    // The next line starts after this one's line end: CR LF, CR or LF.
    const QByteArrayView all = m_content.bytes();
    qsizetype end = nextStart - 1;
    if (all[end] == '\n' && end > start && all[end - 1] == '\r')
        --end;
    return all.sliced(start, end - start);
}

QByteArrayView LineTable::bytes(qsizetype index) const
{
    if (index < 1 || index > upperBound())
        return {};
    const qsizetype start = m_lineStarts[size_t(index - 1)];
    if (index == upperBound())
        return m_content.bytes().sliced(start, std::max<qsizetype>(m_end - start, 0));
    return lineBetween(start, m_lineStarts[size_t(index)]);
}

QString LineTable::text(qsizetype index) const
{
    return decode(bytes(index));
}

QString LineTable::decode(QByteArrayView bytes) const
{
    // ASCII reads the same in every encoding, so most lines never need the file's encoding.
    if (TextCodec::isAscii(bytes))
        return QString::fromLatin1(bytes);
    return TextCodec::decode(bytes, encoding());
}

TextCodec::Encoding LineTable::encodingFor(QByteArrayView bytes) const
{
    return TextCodec::isAscii(bytes) ? TextCodec::Encoding::Utf8 : encoding();
}

TextCodec::Encoding LineTable::encoding() const
{
    if (!m_encoding)
        m_encoding = TextCodec::encodingOf(m_chosenEncoding, m_content.bytes());
    return *m_encoding;
}
