/*
 * Reads and writes FTN addresses in binkp's M_ADR form and splits an M_ADR argument into its
 * address words. read cuts the text at its first "@", checks the domain bytes itself and leaves
 * the numbers to NodeAddress::fromText; fromText trims a user's text and keeps it to ASCII before
 * passing it to read; text writes an address back the same way.
 */
#include "probe/BinkpAddress.h"

#include "common/Ascii.h"

#include <algorithm>

namespace {

constexpr qsizetype MostDomainBytes = 64;
constexpr qsizetype MostWordBytes = 100;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDomainByte(char c)
{
    return Ascii::isLetter(c) || Ascii::isDigit(c) || c == '.' || c == '-' || c == '_';
}

} // namespace

std::optional<BinkpAddress> BinkpAddress::read(QByteArrayView text)
{
    // "2:5020/545@fidonet" gives the numbers "2:5020/545" and the domain "fidonet"; a second "@"
    // stays in the domain and fails isDomainByte there.
    const qsizetype at = text.indexOf('@');
    const QByteArrayView numbers = at < 0 ? text : text.first(at);
    const QByteArrayView domain = at < 0 ? QByteArrayView() : text.sliced(at + 1);
    // A bare trailing "@" or an over-long domain rejects the whole address instead of dropping the
    // domain.
    if (at >= 0
        && (domain.isEmpty() || domain.size() > MostDomainBytes
            || !std::all_of(domain.begin(), domain.end(), isDomainByte)))
        return std::nullopt;
    const std::optional<NodeAddress> address = NodeAddress::fromText(QString::fromLatin1(numbers));
    if (!address)
        return std::nullopt;
    return BinkpAddress{*address, domain.toByteArray()};
}

std::optional<BinkpAddress> BinkpAddress::fromText(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // Only ASCII passes, so each character becomes exactly one Latin-1 byte for read.
    if (!std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return std::nullopt;
    return read(trimmed.toLatin1());
}

QByteArray BinkpAddress::text() const
{
    QByteArray written = address.text().toLatin1();
    if (!domain.isEmpty())
        written += '@' + domain;
    return written;
}

bool BinkpAddress::sameSystemAs(const BinkpAddress &other) const
{
    if (address != other.address)
        return false;
    // A missing domain on either side matches any domain: "1:2/3" and "1:2/3@fidonet" name one
    // system, as do "@fidonet" and "@FidoNet".
    return domain.isEmpty() || other.domain.isEmpty() || Ascii::equalsCaseBlind(domain, other.domain);
}

std::vector<QByteArray> addressWords(QByteArrayView argument)
{
    std::vector<QByteArray> words;
    qsizetype start = 0;
    // Once MostRemoteAddresses words are kept, the rest of the argument is not scanned.
    while (start < argument.size() && qsizetype(words.size()) < MostRemoteAddresses) {
        while (start < argument.size() && isBlank(argument[start]))
            ++start;
        qsizetype end = start;
        while (end < argument.size() && !isBlank(argument[end]))
            ++end;
        if (end > start)
            words.push_back(argument.sliced(start, std::min(end - start, MostWordBytes)).toByteArray());
        start = end;
    }
    return words;
}
