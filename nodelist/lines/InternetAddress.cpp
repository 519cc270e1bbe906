/*
 * Checks whether bytes form an IPv4 or IPv6 address, a domain or host name, an e-mail address or a
 * port number, walking the text by index and rejecting at the first byte that breaks a rule. The
 * checks build on one another: isIpv6 hands a dotted tail to isIpv4, isHostName is isDomainName
 * with a two-label minimum, and isEmailAddress ends with isHostName on the part after the "@".
 */
#include "nodelist/lines/InternetAddress.h"

#include "common/Ascii.h"

bool isIpv4(QByteArrayView text)
{
    int parts = 0;
    qsizetype start = 0;
    while (true) {
        qsizetype end = text.indexOf('.', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView part = text.sliced(start, end - start);
        if (part.size() > 3 || !Ascii::isDigits(part) || part.toInt() > 255)
            return false;
        // The loop does not stop after four parts, so a fifth is counted and the final test
        // refuses "1.2.3.4.5".
        ++parts;
        if (end == text.size())
            break;
        start = end + 1;
    }
    return parts == 4;
}

bool isIpv6(QByteArrayView text)
{
    if (text.size() < 2 || text.size() > 45)
        return false;
    int groups = 0;
    bool compressed = false;
    qsizetype i = 0;
    // A leading "::" is taken before the loop, which expects every pass to begin with a group.
    if (text.startsWith("::")) {
        compressed = true;
        i = 2;
        if (i == text.size())
            return true;
    }
    while (true) {
        const qsizetype start = i;
        // Up to five digits are read so that a five-digit group reaches the length test below and
        // is refused.
        while (i < text.size() && Ascii::isHexDigit(text[i]) && i - start < 5)
            ++i;
        // A "." after the digits makes this group the first part of a dotted IPv4 tail. The whole
        // rest of the text must then be IPv4, and it fills two 16-bit groups.
        if (i < text.size() && text[i] == '.') {
            if (!isIpv4(text.sliced(start)))
                return false;
            groups += 2;
            break;
        }
        // An empty group means a stray colon, as in ":1" or ":::".
        if (i == start || i - start > 4)
            return false;
        ++groups;
        if (i == text.size())
            break;
        if (text[i] != ':')
            return false;
        ++i;
        if (i < text.size() && text[i] == ':') {
            // A second "::" is refused: "1::2::3" fails.
            if (compressed)
                return false;
            compressed = true;
            ++i;
            if (i == text.size())
                break;
        } else if (i == text.size()) {
            // A single trailing colon, as in "1:2:", is refused.
            return false;
        }
    }
    // "::" stands for at least one zero group, so at most seven may be written: "1::2" has 2
    // groups and passes, while an uncompressed address needs exactly 8.
    return compressed ? groups <= 7 : groups == 8;
}

bool isDomainName(QByteArrayView text, int leastLabels)
{
    if (text.endsWith('.'))
        text.chop(1);
    if (text.isEmpty() || text.size() > 253)
        return false;
    int labels = 0;
    qsizetype start = 0;
    QByteArrayView label;
    // After the last label, start becomes size + 1 and the loop ends. A trailing dot left after
    // the chop, as in "a..", yields an empty label that fails.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('.', start);
        if (end < 0)
            end = text.size();
        label = text.sliced(start, end - start);
        if (label.isEmpty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label) {
            if (!Ascii::isLetter(c) && !Ascii::isDigit(c) && c != '-')
                return false;
        }
        ++labels;
        start = end + 1;
    }
    // The last label read is the top-level one, and an all-digit value there is refused.
    return labels >= leastLabels && !Ascii::isDigits(label);
}

bool isHostName(QByteArrayView text)
{
    return isDomainName(text, 2);
}

bool isEmailAddress(QByteArrayView text)
{
    const qsizetype at = text.indexOf('@');
    // A value of -1 (no "@") or 0 (empty local part) fails the first test; a second "@" fails the
    // last.
    if (at < 1 || at > 64 || text.lastIndexOf('@') != at)
        return false;
    for (const char c : text.first(at)) {
        // The cast makes bytes of 0x80 and above compare as high values rather than negative ones
        // where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || QByteArrayView("()<>[]:;\\\",").contains(c))
            return false;
    }
    return isHostName(text.sliced(at + 1));
}

std::optional<quint16> portNumber(QByteArrayView text)
{
    // Capping the text at five digits keeps toInt within int range (99999 at most), and also
    // refuses "000080".
    if (text.size() > 5 || !Ascii::isDigits(text))
        return std::nullopt;
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}
