#include "LineTable.h"

#include <cstring>
#include <limits>

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

LineTable LineTable::fromFileBytes(QByteArray bytes)
{
    LineTable table;
    if (bytes.size() > qsizetype(std::numeric_limits<quint32>::max()))
        bytes.clear();
    table.m_bytes = std::move(bytes);
    const char *data = table.m_bytes.constData();
    const qsizetype size = table.m_bytes.size();
    qsizetype position = 0;
    if (TextCodec::utf8BomLength(table.m_bytes) > 0 && table.encoding() == TextCodec::Encoding::Utf8)
        position = TextCodec::utf8BomLength(table.m_bytes);

    table.m_lineStarts.reserve(size_t(size / 64 + 2));
    table.m_lineStarts.push_back(quint32(position));
    // memchr finds the LFs fast; a CR before the next LF is either half of a CR LF or a line end
    // of its own.
    const char *nextLf = nullptr;
    while (position < size) {
        if (!nextLf || nextLf < data + position) {
            nextLf = static_cast<const char *>(std::memchr(data + position, '\n', size_t(size - position)));
            if (!nextLf)
                nextLf = data + size;
        }
        const qsizetype lf = nextLf - data;
        const auto *cr = static_cast<const char *>(std::memchr(data + position, '\r', size_t(lf - position)));
        if (cr) {
            const qsizetype at = cr - data;
            position = (at + 1 == lf && lf < size) ? lf + 1 : at + 1;
        } else if (lf < size) {
            position = lf + 1;
        } else {
            break;
        }
        table.m_lineStarts.push_back(quint32(position));
    }
    return table;
}

QByteArrayView LineTable::bytes(qsizetype index) const
{
    if (index < 1 || index > upperBound())
        return {};
    const qsizetype start = m_lineStarts[size_t(index - 1)];
    qsizetype end = m_bytes.size();
    if (index < upperBound()) {
        // The next line starts after this one's line end: CR LF, CR or LF.
        end = m_lineStarts[size_t(index)] - 1;
        if (m_bytes[end] == '\n' && end > start && m_bytes[end - 1] == '\r')
            --end;
    }
    return QByteArrayView(m_bytes).sliced(start, end - start);
}

QString LineTable::text(qsizetype index) const
{
    return decode(bytes(index));
}

QString LineTable::decode(QByteArrayView bytes) const
{
    // ASCII reads the same in both encodings, so most lines never need the file's encoding.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return TextCodec::decode(bytes, encoding());
}

TextCodec::Encoding LineTable::encoding() const
{
    if (!m_encoding)
        m_encoding = TextCodec::detect(m_bytes);
    return *m_encoding;
}
