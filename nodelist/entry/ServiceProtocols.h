#pragma once

#include "common/Ascii.h"
#include "nodelist/entry/DecodedEntry.h"

#include <QByteArrayView>

#include <iterator>

// What the program knows of each internet service a nodelist flag names: the one table that the
// protocol names, the default ports, the flag table and the entry decoder read.
struct ServiceProtocolFacts
{
    ServiceProtocol protocol;
    const char *flag;        // the flag that names it, in upper case
    const char *name;        // the protocol's name
    quint16 defaultPort;     // the port it is reached at when the flag gives none
    const char *flagMeaning; // what the flag says; the decoder adds where it connects
};

// One row per ServiceProtocol, in its order.
inline constexpr ServiceProtocolFacts ServiceProtocols[] = {
    {ServiceProtocol::Binkp, "IBN", "binkp", 24554, "binkp over TCP/IP"},
    {ServiceProtocol::Ifcico, "IFC", "ifcico", 60179, "Raw TCP mailer session (ifcico, EMSI)"},
    {ServiceProtocol::Telnet, "ITN", "telnet", 23, "Telnet carrying a dial-up mailer session"},
    {ServiceProtocol::Vmodem, "IVM", "vmodem", 3141, "Virtual modem link (vmodem) carrying a dial-up mailer session"},
    {ServiceProtocol::Ftp, "IFT", "ftp", 21, "FTP (no proof of receipt)"},
};

// The row of a protocol.
constexpr const ServiceProtocolFacts &factsOf(ServiceProtocol protocol)
{
    return ServiceProtocols[size_t(protocol)];
}

// The row whose flag is `flagName`, its case ignored; nullptr for any other name.
inline const ServiceProtocolFacts *serviceOfFlag(QByteArrayView flagName)
{
    for (const ServiceProtocolFacts &facts : ServiceProtocols) {
        if (Ascii::equalsCaseBlind(flagName, facts.flag))
            return &facts;
    }
    return nullptr;
}

static_assert(std::size(ServiceProtocols) == size_t(ServiceProtocol::Ftp) + 1);
static_assert([] {
    for (size_t row = 0; row < std::size(ServiceProtocols); ++row) {
        if (size_t(ServiceProtocols[row].protocol) != row)
            return false;
    }
    return true;
}());
