#pragma once

#include <QByteArrayView>

#include <optional>

// The internet addresses that nodelist flags and fields write: host names, IPv4 and IPv6
// addresses, e-mail addresses and ports. Each reads the bytes exactly as they stand: nothing is
// trimmed or decoded, and a byte beyond ASCII is never part of an address.

// Four parts joined by ".", each one to three decimal digits with a value from 0 to 255. Leading
// zeros are taken as they come ("010" is 10, "000" is 0); nothing else is allowed, no sign, no
// blank, no final dot.
bool isIpv4(QByteArrayView text);

// An IPv6 address of 2 to 45 characters: groups of one to four hex digits (either case) joined by
// ":", eight of them, or at most seven with "::" once standing for the zero groups left out
// ("::" alone, "::1", "2001:db8::", "1::2"). Its last 32 bits may be an IPv4 address (see isIpv4),
// which counts as two groups ("::ffff:192.0.2.7"). No brackets, no zone index ("%eth0").
bool isIpv6(QByteArrayView text);

// A domain name of at least `leastLabels` labels joined by ".", with an optional final dot: at most
// 253 characters without that dot, each label 1 to 63 letters, digits and hyphens that neither
// begins nor ends with a hyphen. Its last label is never all digits (that is a broken IPv4
// address, "192.0.2.300"). Underscores are no part of a name.
bool isDomainName(QByteArrayView text, int leastLabels);

// A host name: a domain name of two labels or more (see isDomainName); "localhost" is none.
bool isHostName(QByteArrayView text);

// "local@host": one "@" with 1 to 64 characters before it, each a printable ASCII character other
// than the blank and ( ) < > [ ] : ; \ " , (dots may stand anywhere among them), and a host name
// after it (see isHostName).
bool isEmailAddress(QByteArrayView text);

// A port: one to five decimal digits with a value from 1 to 65535 ("00080" is 80); nothing for
// any other text.
std::optional<quint16> portNumber(QByteArrayView text);
