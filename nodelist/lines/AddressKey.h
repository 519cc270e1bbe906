#pragma once

#include "nodelist/lines/Address.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>

// The key the history store files a record's address under: its bytes sort as compareLists orders
// addresses (zone, net, node, then no point before every point; each part a number before any
// text, numbers by value and texts by their bytes), and it gives the address back as text.
//
// A number part is 0x00 and four bytes, the number plus 2^31 with its most significant byte first;
// a text part 0x01, its bytes and 0x00, each byte 0x00 or 0x01 of the text written 0x01 and the byte
// plus one, so that no two addresses share a key, whatever bytes their texts hold, and the order
// stays the bytes'. The point is 0x00 when there is none, else 0x01 and its part.
namespace AddressKey {

QByteArray of(const ListAddress &address);
// The same key appended to `key`.
void append(std::string &key, const ListAddress &address);

// The address as ListAddress::text writes it.
QByteArray text(QByteArrayView key);
// The address a key stands for; nothing for bytes that are no key.
std::optional<ListAddress> address(QByteArrayView key);
// The same text appended to `out`.
void appendText(std::string &out, QByteArrayView key);

} // namespace AddressKey
