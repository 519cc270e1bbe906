#pragma once

#include <QString>
#include <QStringView>

// A network as the lists name it: the words of a header before "Nodelist" ("FidoNet"), or the
// domain of an address ("fidonet" of "2:5020/1@fidonet"). One rule says when two names are one
// network: equal but for case and blanks, so that "FidoNet", "Fidonet" and "Fido Net" are one.
// Everything that groups lists by network (the tree of several lists, a search's domain, the
// history's timelines) compares names by it, and shows a network by the name as first written.
namespace NetworkName {

// The form that every name of one network shares: case-folded, without blanks. Empty for a name
// that is empty or blanks only, which names no network.
QString key(QStringView name);

// Whether `a` and `b` name one network. Two names that name none are the same.
inline bool same(QStringView a, QStringView b)
{
    return key(a) == key(b);
}

// Whether the domain of an address ("fsxnet" of "21:1/100@fsxnet") names `network`. No domain names
// a list whose header names no network.
inline bool isDomainOf(QStringView domain, QStringView network)
{
    const QString networkKey = key(network);
    return !networkKey.isEmpty() && key(domain) == networkKey;
}

} // namespace NetworkName
