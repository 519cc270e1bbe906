/*
 * Turns a ListAddress into its byte key and reads keys back, either strictly into a ListAddress or
 * leniently into text. append writes each part through the first appendPart. address reads through
 * readPart and fails on any stray or missing byte. appendText uses the second appendPart and
 * writes what it can of a short or malformed key.
 */
#include "nodelist/lines/AddressKey.h"

#include <QtEndian>

#include <charconv>
#include <string>

namespace AddressKey {

namespace {

// NumberMark sorts below TextMark. Within a part this puts a number before any text. As the byte
// after the node, it puts no point before a point.
constexpr char NumberMark = '\0';
constexpr char TextMark = '\x01';
// Within a text part: its end, and the escape that keeps the bytes of the end and of the escape
// itself apart from them, each escaped byte sorting where the byte does.
constexpr char TextEnd = '\0';
constexpr char Escape = '\x01';

void appendPart(std::string &key, const ListAddress::Part &part)
{
    if (part.isText) {
        key += TextMark;
        for (const char c : part.text) {
            // Byte 0x00 becomes 0x01 0x01 and byte 0x01 becomes 0x01 0x02, so a bare 0x00 inside a
            // text part's bytes can only be its end. The text "A" followed by byte 0 is written 01
            // 41 01 01 00.
            if (c == TextEnd || c == Escape) {
                key += Escape;
                key += char(c + 1);
            } else {
                key += c;
            }
        }
        key += TextEnd;
        return;
    }
    key += NumberMark;
    char bytes[4];
    // Flipping the top bit maps -1 to 7F FF FF FF and 0 to 80 00 00 00, so the big-endian bytes
    // compare as the signed numbers do.
    qToBigEndian(quint32(part.number) ^ 0x8000'0000U, bytes);
    key.append(bytes, 4);
}

// Appends the part that starts at `at` to `out` as text, moving `at` past it.
void appendPart(std::string &out, QByteArrayView key, qsizetype &at)
{
    if (at >= key.size())
        return;
    if (key[at] == TextMark) {
        for (++at; at < key.size() && key[at] != TextEnd; ++at) {
            // A 0x01 counts as an escape only before 0x01 or 0x02; any other 0x01 is copied as it
            // stands.
            const bool escaped = key[at] == Escape && at + 1 < key.size() && (key[at + 1] == 1 || key[at + 1] == 2);
            out += escaped ? char(key[++at] - 1) : key[at];
        }
        ++at;
        return;
    }
    // A number part cut short moves to the end of the key and adds nothing, rather than read past
    // the key.
    if (at + 5 > key.size()) {
        at = key.size();
        return;
    }
    const qint32 number = qint32(qFromBigEndian<quint32>(key.data() + at + 1) ^ 0x8000'0000U);
    char digits[12];
    out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
    at += 5;
}

// Reads the part that starts at `at`, moving `at` past it; nothing for bytes that are no part.
std::optional<ListAddress::Part> readPart(QByteArrayView key, qsizetype &at)
{
    if (at < key.size() && key[at] == TextMark) {
        ListAddress::Part part{0, {}, true};
        for (++at; at < key.size() && key[at] != TextEnd; ++at) {
            const bool escaped = key[at] == Escape && at + 1 < key.size() && (key[at + 1] == 1 || key[at + 1] == 2);
            part.text += escaped ? char(key[++at] - 1) : key[at];
        }
        // A text part without its closing 0x00 makes the bytes no key.
        if (at++ >= key.size())
            return std::nullopt;
        return part;
    }
    if (at + 5 > key.size() || key[at] != NumberMark)
        return std::nullopt;
    const qint32 number = qint32(qFromBigEndian<quint32>(key.data() + at + 1) ^ 0x8000'0000U);
    at += 5;
    return ListAddress::Part::ofNumber(number);
}

} // namespace

std::optional<ListAddress> address(QByteArrayView key)
{
    ListAddress address;
    qsizetype at = 0;
    for (ListAddress::Part *part : {&address.zone, &address.net, &address.node}) {
        const std::optional<ListAddress::Part> read = readPart(key, at);
        if (!read)
            return std::nullopt;
        *part = *read;
    }
    // The byte after the node is the point marker; a key that ends before it is no key.
    if (at >= key.size())
        return std::nullopt;
    address.hasPoint = key[at++] == TextMark;
    if (address.hasPoint) {
        const std::optional<ListAddress::Part> point = readPart(key, at);
        if (!point)
            return std::nullopt;
        address.point = *point;
    }
    // Bytes left over after the last part mean the key is not one that append writes.
    return at == key.size() ? std::optional<ListAddress>(address) : std::nullopt;
}

void append(std::string &key, const ListAddress &address)
{
    appendPart(key, address.zone);
    appendPart(key, address.net);
    appendPart(key, address.node);
    if (address.hasPoint) {
        key += TextMark;
        appendPart(key, address.point);
    } else {
        key += NumberMark;
    }
}

QByteArray of(const ListAddress &address)
{
    std::string key;
    append(key, address);
    return QByteArray(key.data(), qsizetype(key.size()));
}

void appendText(std::string &out, QByteArrayView key)
{
    qsizetype at = 0;
    appendPart(out, key, at);
    out += ':';
    appendPart(out, key, at);
    out += '/';
    appendPart(out, key, at);
    if (at < key.size() && key[at] == TextMark) {
        ++at;
        out += '.';
        appendPart(out, key, at);
    }
}

QByteArray text(QByteArrayView key)
{
    std::string written;
    written.reserve(24);
    appendText(written, key);
    return QByteArray(written.data(), qsizetype(written.size()));
}

} // namespace AddressKey
