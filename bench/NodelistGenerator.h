#pragma once

#include <QByteArray>

// Writes a synthetic nodelist of fictional data with the shape of a real one: a header comment,
// zones with nodes of their own, regions, hosts, hubs and the special node kinds, about 89 bytes
// per record, CR LF line ends. The same records and seed always give the same bytes.
QByteArray generateNodelist(int records, quint64 seed = 1);
