#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a record's phone field (field 6, without the blanks around it) says of how the node is
// called: the one reading the Entry pane explains and the counts of the network count by.
enum class PhoneKind : quint8 {
    Number,          // a dial-up number, country code first: digits and hyphens, a digit first
    Unpublished,     // "-Unpublished-" in any case: never dial
    NoDialUp,        // only zeros ("000-0-0-0"): no dial-up line
    InternetAddress, // "000-" and an IPv4 address with hyphens: an internet-only node
    Other,           // empty or not a phone number; kept as written
};

PhoneKind phoneKind(QByteArrayView phone);

// The IPv4 address, dotted, of a phone of the kind InternetAddress ("000-192-0-2-7" gives
// "192.0.2.7"); empty for any other phone.
QByteArray internetAddressOfPhone(QByteArrayView phone);
