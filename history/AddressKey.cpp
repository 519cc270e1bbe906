/*
 * Builds and reads the byte keys the history store files addresses under. `of` writes each part
 * through appendPart, then a mark for whether a point follows. `ofText` splits "Z:N/F.P" at its
 * separators, reads each piece with partOf and passes the address to `of`. `text` walks a key with
 * readPart, which advances one shared position, and joins the parts with their separators.
 */
#include "AddressKey.h"

#include <QtEndian>

namespace AddressKey {

namespace {

constexpr char NumberMark = '\0';
constexpr char TextMark = '\x01';

void appendPart(QByteArray &key, const ListAddress::Part &part)
{
    if (part.isText) {
        key += TextMark;
        key += part.text;
        // The closing 0x00 sorts a text before any longer text it begins.
        key += '\0';
        return;
    }
    key += NumberMark;
    char bytes[4];
    // Flipping the top bit makes unsigned byte order follow signed order: -1 becomes 0x7FFFFFFF
    // and 0 becomes 0x80000000, so negatives come first.
    qToBigEndian(quint32(part.number) ^ 0x8000'0000U, bytes);
    key.append(bytes, 4);
}

// A part as compareLists reads a number field.
ListAddress::Part partOf(QByteArrayView written)
{
    const QByteArrayView trimmed = written.trimmed();
    QByteArrayView digits = trimmed;
    if (digits.startsWith('-'))
        digits = digits.sliced(1);
    // At most nine digits keeps the value within an int.
    const bool isNumber = !digits.isEmpty() && digits.size() <= 9
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (isNumber)
        return {int(trimmed.toInt()), {}, false};
    // A text part keeps the field untrimmed.
    return {0, written.toByteArray(), true};
}

// Reads the part that starts at `at`, moving `at` past it.
QByteArray readPart(QByteArrayView key, qsizetype &at)
{
    if (at >= key.size())
        return {};
    if (key[at] == TextMark) {
        const qsizetype end = key.indexOf('\0', at + 1);
        const qsizetype stop = end < 0 ? key.size() : end;
        const QByteArray text = key.sliced(at + 1, stop - at - 1).toByteArray();
        at = stop + 1;
        return text;
    }
    // A number part cut short reads as empty and ends the walk.
    if (at + 5 > key.size()) {
        at = key.size();
        return {};
    }
    const qint32 number = qint32(qFromBigEndian<quint32>(key.data() + at + 1) ^ 0x8000'0000U);
    at += 5;
    return QByteArray::number(number);
}

} // namespace

QByteArray of(const ListAddress &address)
{
    QByteArray key;
    key.reserve(24);
    appendPart(key, address.zone);
    appendPart(key, address.net);
    appendPart(key, address.node);
    if (address.hasPoint) {
        key += TextMark;
        appendPart(key, address.point);
    } else {
        key += NumberMark;
    }
    return key;
}

std::optional<QByteArray> ofText(QStringView written)
{
    const QByteArray bytes = written.trimmed().toUtf8();
    const qsizetype colon = bytes.indexOf(':');
    // When there is no colon, the slash search starts at 0, but the check below rejects the text
    // anyway.
    const qsizetype slash = bytes.indexOf('/', colon + 1);
    if (colon < 0 || slash < 0)
        return std::nullopt;
    const qsizetype dot = bytes.indexOf('.', slash + 1);
    ListAddress address;
    address.zone = partOf(QByteArrayView(bytes).first(colon));
    address.net = partOf(QByteArrayView(bytes).sliced(colon + 1, slash - colon - 1));
    address.node = partOf(QByteArrayView(bytes).sliced(slash + 1, (dot < 0 ? bytes.size() : dot) - slash - 1));
    address.hasPoint = dot >= 0;
    if (address.hasPoint)
        address.point = partOf(QByteArrayView(bytes).sliced(dot + 1));
    return of(address);
}

QByteArray text(QByteArrayView key)
{
    qsizetype at = 0;
    QByteArray written = readPart(key, at);
    written += ':' + readPart(key, at);
    written += '/' + readPart(key, at);
    // Without a point, the trailing 0x00 mark is left unread.
    if (at < key.size() && key[at] == TextMark) {
        ++at;
        written += '.' + readPart(key, at);
    }
    return written;
}

} // namespace AddressKey
