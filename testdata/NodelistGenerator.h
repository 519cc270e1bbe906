#pragma once

#include <QByteArray>

// Writes a synthetic nodelist of fictional data with the shape of a real one: a header comment,
// zones with nodes of their own, regions, hosts, hubs and the special node kinds, about 89 bytes
// per record, CR LF line ends, a final 0x1A, and a header that states the list's CRC. The same
// records and seed always give the same bytes.
QByteArray generateNodelist(int records, quint64 seed = 1);

// A week of synthetic lists: the list and the NODEDIFF that makes it of the week before.
struct GeneratedWeek
{
    QByteArray list;
    QByteArray diff;
};

// The list a week after `list` (from generateNodelist or an earlier call), dated seven days later,
// with about `percentChanged` in a hundred of its node records changed: most edited, some removed,
// some with a new node after them. Also the NODEDIFF from `list` to it, with runs of at most 32767
// lines per command.
GeneratedWeek generateNextWeek(const QByteArray &list, double percentChanged, quint64 seed = 1);
