/*
 * Appends JSON text to a caller's string. appendJsonString reads the UTF-8 one code point at a
 * time, copies plain runs as they are and escapes the rest. JsonWriter writes the structure around
 * those strings. Two flags, m_first and m_afterKey, decide whether a comma goes before the next
 * key or value. Callers must pair each begin with its end and give every object member a key
 * first; nothing here checks either.
 */
#include "cli/JsonWriter.h"

#include "cli/VmrOutput.h"

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string &out, char32_t c)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += HexDigits[(c >> shift) & 0xF];
}

// The code point that begins at `at` and the number of its bytes; 0 bytes for a byte that does not
// begin a well-formed UTF-8 sequence (overlong forms and surrogates included).
std::pair<char32_t, int> nextCodePoint(QByteArrayView utf8, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return {first, 1};
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // The lead byte fixes the length, the bits it adds and the smallest code point that length may
    // encode. The ranges start at 0xC2, which leaves out C0 and C1 because their two-byte forms
    // could only be overlong. Example: E2 82 AC gives c = 0x2, then 0x82, then 0x20AC, which is at
    // least 0x800, so the result is {0x20AC, 3}.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
        least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
        least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the view is rejected before any byte past that end is read.
    if (utf8.size() - at < length)
        return {0, 0};
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

bool mustEscape(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || isSeparatorOrDirectionControl(c);
}

} // namespace

void appendJsonString(std::string &out, QByteArrayView utf8)
{
    out += '"';
    qsizetype plainFrom = 0;
    qsizetype at = 0;
    const auto flushPlain = [&] { out.append(utf8.data() + plainFrom, size_t(at - plainFrom)); };
    while (at < utf8.size()) {
        const auto [c, length] = nextCodePoint(utf8, at);
        if (length > 0 && c != u'"' && c != u'\\' && !mustEscape(c)) {
            at += length;
            continue;
        }
        // Plain bytes are not copied one by one. flushPlain appends the run from plainFrom to at
        // in one call before an escape is written, and once more after the loop.
        flushPlain();
        // An ill-formed byte becomes one U+FFFD and the scan moves on by one byte, so E2 82
        // followed by 'A' gives two U+FFFD and then A.
        if (length == 0) {
            appendUnicodeEscape(out, 0xFFFD);
            at += 1;
        } else {
            switch (c) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                appendUnicodeEscape(out, c);
                break;
            }
            at += length;
        }
        plainFrom = at;
    }
    flushPlain();
    out += '"';
}

void JsonWriter::beforeValue()
{
    // No comma goes right after a key or before the first element. Clearing m_afterKey lets the
    // next value in an array get its comma.
    if (!m_afterKey && !m_first)
        m_out += ',';
    m_afterKey = false;
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    m_out += bracket;
    m_first = true;
}

void JsonWriter::close(char bracket)
{
    m_out += bracket;
    // Clearing m_first means a sibling after the closed container gets its comma. Trace:
    // beginObject, key("a"), number(1), key("b") writes {"a":1,"b":
    m_first = false;
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

JsonWriter &JsonWriter::key(const char *name)
{
    if (!m_first)
        m_out += ',';
    // The name is written without escaping, so it must hold no quote, backslash or control
    // character.
    m_out += '"';
    m_out += name;
    m_out += "\":";
    m_afterKey = true;
    return *this;
}

void JsonWriter::string(QByteArrayView utf8)
{
    beforeValue();
    appendJsonString(m_out, utf8);
    m_first = false;
}

void JsonWriter::string(const QString &text)
{
    // The UTF-8 temporary lives to the end of the full expression, so the view stays valid through
    // the whole call.
    string(QByteArrayView(text.toUtf8()));
}

void JsonWriter::stringOrNull(const std::optional<QString> &text)
{
    if (text) {
        string(*text);
        return;
    }
    beforeValue();
    m_out += "null";
    m_first = false;
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    m_out += value ? "true" : "false";
    m_first = false;
}

void JsonWriter::number(qint64 value)
{
    beforeValue();
    m_out += std::to_string(value);
    m_first = false;
}
