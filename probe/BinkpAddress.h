#pragma once

#include "nodelist/lines/Address.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// An FTN address as binkp's M_ADR writes it: "zone:net/node", ".point" after it for a point, and
// "@domain" after that for its network ("2:5020/545@fidonet", "21:1/100.3@fsxnet").
struct BinkpAddress
{
    NodeAddress address;
    QByteArray domain; // without its "@"; empty when none is written

    // Reads an address: the numbers as NodeAddress::fromText reads them (".0" is the node
    // itself), then "@" and a domain of 1 to 64 letters, digits, ".", "-" and "_" when one is
    // written. Nothing for any other text.
    static std::optional<BinkpAddress> read(QByteArrayView text);
    // As a user writes their own: the same, blanks at either end left aside.
    static std::optional<BinkpAddress> fromText(QStringView text);

    // "2:5020/545@fidonet", or without "@" when there is no domain.
    QByteArray text() const;

    // Whether two addresses name one system: their numbers alike; domains, when both write one,
    // alike but for case.
    bool sameSystemAs(const BinkpAddress &other) const;
};

// The addresses an M_ADR argument gives, in its order: every word between blanks, as written. At
// most MostRemoteAddresses, each at most 100 bytes (longer ones are cut).
inline constexpr qsizetype MostRemoteAddresses = 64;
std::vector<QByteArray> addressWords(QByteArrayView argument);
