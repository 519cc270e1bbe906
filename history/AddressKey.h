#pragma once

#include "nodelist/compare/ListComparison.h"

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
// a text part 0x01, its bytes and 0x00. The point is 0x00 when there is none, else 0x01 and its part.
namespace AddressKey {

QByteArray of(const ListAddress &address);
// The same key appended to `key`.
void append(std::string &key, const ListAddress &address);

// The key of an address written "Z:N/F" or "Z:N/F.P" (blanks around it aside), its parts read as
// compareLists reads a number field: an optional "-" and one to nine digits is a number, anything
// else a text. Nothing for text without a ":" before a "/".
std::optional<QByteArray> ofText(QStringView address);

// The address as compareLists writes it (ListAddress::text), UTF-8.
QByteArray text(QByteArrayView key);
// The same text appended to `out`.
void appendText(std::string &out, QByteArrayView key);

} // namespace AddressKey
