#pragma once

#include "nodelist/entry/DecodedEntry.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

// The nodelist flags the standards register by name, each with what it tells a reader. Flags
// known by their form rather than their name (online times "Tyz", mail hours "#nn" and "!nn",
// gateways "G" and a network) are read by the entry decoder itself.
struct RegisteredFlag
{
    QLatin1StringView name; // upper case
    FlagKind kind;
    QString meaning;
    bool userFlag; // registered among the user flags
};

// The registered flag with this name, its case ignored; nullptr for any other name.
const RegisteredFlag *findRegisteredFlag(QByteArrayView name);
