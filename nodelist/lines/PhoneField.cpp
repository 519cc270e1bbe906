/*
 * Sorts a phone field into a PhoneKind and reads the IPv4 address out of an internet-only phone;
 * phoneKind calls internetAddressOfPhone, so both agree on what counts as an address.
 */
#include "nodelist/lines/PhoneField.h"

#include "common/Ascii.h"
#include "nodelist/lines/InternetAddress.h"

#include <algorithm>

QByteArray internetAddressOfPhone(QByteArrayView phone)
{
    if (!phone.startsWith("000-"))
        return {};
    QByteArray dotted = phone.sliced(4).toByteArray();
    dotted.replace('-', '.');
    return isIpv4(dotted) ? dotted : QByteArray();
}

PhoneKind phoneKind(QByteArrayView phone)
{
    if (Ascii::equalsCaseBlind(phone, "-UNPUBLISHED-"))
        return PhoneKind::Unpublished;
    const bool digitsAndHyphens = !phone.isEmpty() && Ascii::isDigit(phone.front())
        && std::all_of(phone.begin(), phone.end(), [](char c) { return Ascii::isDigit(c) || c == '-'; });
    if (!digitsAndHyphens)
        return PhoneKind::Other;
    // Zeros alone, such as "000-0-0-0", are tested before the address, so such a phone is NoDialUp
    // whatever isIpv4 says of it.
    if (std::all_of(phone.begin(), phone.end(), [](char c) { return c == '0' || c == '-'; }))
        return PhoneKind::NoDialUp;
    if (!internetAddressOfPhone(phone).isEmpty())
        return PhoneKind::InternetAddress;
    return PhoneKind::Number;
}
