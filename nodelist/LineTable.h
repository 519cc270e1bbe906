#pragma once

#include "TextCodec.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The line table of a nodelist: element 0 is always empty and element k is line k of the file,
// unchanged, without its line end. CR LF, a lone CR and a lone LF each end a line, so an LF
// followed by a CR ends two; a file that ends with a line end has a last, empty line. A file of no
// bytes gives the elements 0 and 1, both empty; with no nodelist there is only element 0.
//
// The file's bytes are kept in one buffer with the start of every line; a line is decoded only
// when its text is asked for.
class LineTable
{
public:
    // The table with the single empty element 0.
    LineTable() = default;

    // Splits a whole file's bytes into lines. A UTF-8 byte-order mark is not part of line 1 when
    // the file is read as UTF-8. Files of 4 GiB and more are beyond any nodelist and read as empty.
    static LineTable fromFileBytes(QByteArray bytes);

    // n: the index of the last line, 0 when the table holds only element 0.
    qsizetype upperBound() const { return qsizetype(m_lineStarts.size()); }

    // The bytes of line `index`; empty for element 0 and for an index outside the table.
    QByteArrayView bytes(qsizetype index) const;

    // The text of line `index`, decoded in the file's encoding; empty outside the table.
    QString text(qsizetype index) const;

    // Decodes bytes taken from this table's lines.
    QString decode(QByteArrayView bytes) const;

    // The size of the file's bytes.
    qsizetype byteCount() const { return m_bytes.size(); }

    // How the file's bytes are read: UTF-8 when they are valid UTF-8, else Windows-1252.
    TextCodec::Encoding encoding() const;

private:
    QByteArray m_bytes;
    std::vector<quint32> m_lineStarts;                     // start of line k at [k - 1]
    mutable std::optional<TextCodec::Encoding> m_encoding; // found when first needed
};
