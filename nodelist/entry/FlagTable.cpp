/*
 * Keeps the nodelist flags the program can name in one table, built on first use and searched by
 * name. registeredFlags gathers the hand-listed flags and adds one InternetService row for each
 * ServiceProtocols row. It then sorts every row by the bytes of its name. findRegisteredFlag
 * copies the wanted name in upper case and binary-searches that sorted vector. nameOf is the one
 * view of a name that both the sort and the search compare, so both follow the same order.
 */
#include "nodelist/entry/FlagTable.h"

#include "common/Ascii.h"
#include "nodelist/entry/ServiceProtocols.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// The name as the table sorts and looks it up. A name is ASCII, so its bytes compare as its letters
// do; std::string_view leaves GCC no unbounded length to warn of when the sort is inlined.
std::string_view nameOf(const RegisteredFlag &flag)
{
    // QLatin1StringView gives its size as a signed qsizetype; it is converted because
    // std::string_view takes a size_t.
    return {flag.name.data(), size_t(flag.name.size())};
}

// The name is a view of the characters passed, not a copy. Each caller passes a string literal or
// the flag of the constexpr protocol table, both of which last for the program's run. The meaning
// is copied into a QString. A flag is a user flag only when the fourth argument says so.
RegisteredFlag flag(const char *name, FlagKind kind, const char *meaning, bool userFlag = false)
{
    return {QLatin1StringView(name), kind, QString::fromLatin1(meaning), userFlag};
}

// Lists the flags in the groups the standards use, which are not in name order. For example, "MO"
// comes before "LO", "V32T" comes after "V90S", and the service flags are added at the end.
std::vector<RegisteredFlag> registeredFlags()
{
    using K = FlagKind;
    std::vector<RegisteredFlag> flags = {
        // Operating condition
        flag("CM", K::Operating, "Takes mail 24 hours a day by every listed method"),
        flag("ICM", K::Operating, "Takes mail 24 hours a day over TCP/IP only; dial-up part of the day"),
        flag("MO", K::Operating, "Mail only: no human callers"),
        flag("LO", K::Operating, "Accepts calls only from nodes in the nodelist"),
        flag("MN", K::Operating, "Compressed mail packets are not unpacked automatically"),
        // Modem protocols
        flag("V22", K::Modem, "ITU-T V.22 modem, 1200 bps full duplex"),
        flag("V29", K::Modem, "ITU-T V.29 modem, 9600 bps half duplex"),
        flag("V32", K::Modem, "ITU-T V.32 modem, 9600 bps full duplex (implies V22)"),
        flag("V32B", K::Modem, "ITU-T V.32bis modem, 14400 bps full duplex (implies V22, V32)"),
        flag("V34", K::Modem, "ITU-T V.34 modem, up to 33600 bps full duplex (implies V22, V32, V32B)"),
        flag("V90C", K::Modem, "ITU-T V.90 modem, client side, 56000 bps (implies V22, V32, V32B, V34)"),
        flag("V90S", K::Modem, "ITU-T V.90 modem, server side, 56000 bps (implies V22, V32, V32B, V34)"),
        flag("V32T", K::Modem, "V.32terbo modem, up to 21600 bps full duplex (implies V22, V32, V32B)"),
        flag("VFC", K::Modem, "V.Fast Class modem, 28800 bps full duplex (implies V22, V32, V32B)"),
        flag("HST", K::Modem, "US Robotics HST modem, 9600 bps (implies MNP)"),
        flag("H14", K::Modem, "US Robotics HST modem, 14400 bps (implies HST, MNP)"),
        flag("H16", K::Modem, "US Robotics HST modem, 16800 bps (implies HST, H14, MNP, V42, V42B)"),
        flag("X2C", K::Modem, "US Robotics x2 modem, client side, 56000 bps (implies V22, V32, V32B, V34)"),
        flag("X2S", K::Modem, "US Robotics x2 modem, server side, 56000 bps (implies V22, V32, V32B, V34)"),
        flag("ZYX", K::Modem, "ZyXEL modem, 16800 bps (implies V22, V32, V32B, V42, V42B, MNP)"),
        flag("Z19", K::Modem, "ZyXEL modem, 19200 bps (implies ZYX, V22, V32, V32B, V42, V42B, MNP)"),
        flag("H96", K::Modem, "Hayes modem, 9600 bps"),
        flag("PEP", K::Modem, "Packet Ensemble Protocol modem"),
        flag("CSP", K::Modem, "CompuCom proprietary modem protocol"),
        // Error correction and compression
        flag("MNP", K::ErrorCorrection, "MNP error correction, classes 1 to 4"),
        flag("V42", K::ErrorCorrection, "ITU-T V.42 error correction (LAP-M, falls back to MNP 1 to 4; implies MNP)"),
        flag("V42B", K::ErrorCorrection,
             "ITU-T V.42bis error correction and compression (LAP-M, falls back to MNP 1 to 5; implies V42, MNP)"),
        // File and update requests, by the Bark and the WaZOO request protocols
        flag("XA", K::FileRequests, "File and update requests, by Bark and by WaZOO"),
        flag("XB", K::FileRequests, "Bark file and update requests; WaZOO file requests"),
        flag("XC", K::FileRequests, "Bark file requests; WaZOO file and update requests"),
        flag("XP", K::FileRequests, "Bark file and update requests; no WaZOO requests"),
        flag("XR", K::FileRequests, "File requests by Bark and by WaZOO; no update requests"),
        flag("XW", K::FileRequests, "WaZOO file requests; no Bark requests, no update requests"),
        flag("XX", K::FileRequests, "WaZOO file and update requests; no Bark requests"),
        // ISDN
        flag("V110L", K::Isdn, "ISDN V.110 asynchronous, 19200 bps (some 9600)"),
        flag("V110H", K::Isdn, "ISDN V.110 asynchronous, 38400 bps"),
        flag("V120L", K::Isdn, "ISDN V.120 asynchronous, 56 kbit/s"),
        flag("V120H", K::Isdn, "ISDN V.120 asynchronous, 64 kbit/s"),
        flag("X75", K::Isdn, "ISDN X.75, 64 kbit/s B channel"),
        flag("ISDN", K::Isdn, "ISDN, another set-up"),
        // Internet addresses (the internet services are added from the protocol table below)
        flag("INA", K::InternetAddress, "Internet address for the internet flags that give none"),
        flag("IP", K::InternetAddress, "Internet node, protocol unspecified (old flag; INA replaces it)"),
        flag("INO4", K::InternetAddress, "Accepts no incoming IPv4 connections: connect over IPv6"),
        // Mail as e-mail
        flag("IEM", K::MailTunnel, "Mail as e-mail; the e-mail address for the other e-mail flags"),
        flag("ITX", K::MailTunnel, "Mail as e-mail in the ITX encoding, with receipts"),
        flag("IUC", K::MailTunnel, "Mail as e-mail, uuencoded bundles"),
        flag("IMI", K::MailTunnel, "Mail as e-mail, MIME-attached bundles"),
        flag("ISE", K::MailTunnel, "Mail as e-mail with SEAT receipts"),
        flag("EVY", K::MailTunnel, "Mail as e-mail in one mailer's own scheme (draft flag)"),
        flag("EMA", K::MailTunnel, "Mail as e-mail in another scheme (draft flag)"),
        flag("PING", K::Ping, "Answers PING: netmail to \"PING\" here is bounced back with its Via lines"),
        // Root domains for host names made from addresses (a proposal)
        flag("DOM", K::DomainRoot, "Host names made from addresses: [pP.]fF.nN.zZ.fidonet.ROOT (proposed flag)"),
        flag("DO4", K::DomainRoot, "Host names made from addresses: [pP.]fF.nN.zZ.ROOT (proposed flag)"),
        flag("DO3", K::DomainRoot, "Host names made from addresses: fF.nN.zZ.ROOT (proposed flag)"),
        flag("DO2", K::DomainRoot, "Host names made from addresses: fF.nN.ROOT (proposed flag)"),
        // User flags
        flag("ZEC", K::Role, "Zone echomail coordinator", true),
        flag("REC", K::Role, "Regional echomail coordinator", true),
        flag("NEC", K::Role, "Net echomail coordinator", true),
        flag("NC", K::Role, "Net coordinator (NC and Host are split)", true),
        flag("SDS", K::Role, "Software distribution system", true),
        flag("SMH", K::Role, "Secure mail hub", true),
        flag("RPK", K::Role, "Regional pointlist keeper", true),
        flag("NPK", K::Role, "Net pointlist keeper", true),
        flag("ENC", K::Role, "Accepts encrypted inbound mail and routes it normally", true),
        flag("CDP", K::Role, "Takes points auto-created by a CD-distributed point program", true),
        flag("NSMH", K::Role, "Net secure mail hub (obsolete flag)", true),
        flag("RSMH", K::Role, "Regional secure mail hub (obsolete flag)", true),
        flag("ZSMH", K::Role, "Zone secure mail hub (obsolete flag)", true),
        flag("ISMB", K::Role, "Obsolete user flag", true),
    };
    // Internet connections, one flag per protocol; the decoder adds where and on which port.
    for (const ServiceProtocolFacts &service : ServiceProtocols)
        flags.push_back(flag(service.flag, K::InternetService, service.flagMeaning));
    // lower_bound in findRegisteredFlag needs the vector ascending by nameOf; without this sort a
    // lookup could miss a flag that is in the table.
    std::sort(flags.begin(), flags.end(),
              [](const RegisteredFlag &a, const RegisteredFlag &b) { return nameOf(a) < nameOf(b); });
    return flags;
}

// No registered name is longer than this.
constexpr qsizetype LongestName = 5;

} // namespace

const RegisteredFlag *findRegisteredFlag(QByteArrayView name)
{
    // Built once, on the first call, and kept until the program ends, so the pointers this
    // function returns stay valid. C++ runs that first initialisation once even when several
    // threads call at the same time.
    static const std::vector<RegisteredFlag> flags = registeredFlags();
    // No registered name is empty or longer than five characters, so such a name cannot match. The
    // check also keeps the copy below inside the five-byte buffer. "V110L" (five characters) is
    // looked up; "V110LX" (six) gives nullptr at once.
    if (name.isEmpty() || name.size() > LongestName)
        return nullptr;
    // The buffer holds no terminating zero: the string_view below takes its length from
    // name.size().
    char upper[LongestName];
    for (qsizetype i = 0; i < name.size(); ++i)
        upper[i] = Ascii::toUpper(name[i]);
    const std::string_view wanted(upper, size_t(name.size()));
    // Finds the first entry whose name is not less than the wanted one. For "ibn", upper-cased to
    // "IBN", that is the IBN row. For "IB" it is also the IBN row, because "IB" sorts before
    // "IBN"; the equality test below then rejects it.
    const auto found = std::lower_bound(flags.begin(), flags.end(), wanted,
                                        [](const RegisteredFlag &entry, std::string_view key) {
                                            return nameOf(entry) < key;
                                        });
    // A name past the last entry, such as "ZZZ", leaves found at end(). Otherwise the names must
    // also be equal, because lower_bound only gives where the name would go.
    return found != flags.end() && nameOf(*found) == wanted ? &*found : nullptr;
}
