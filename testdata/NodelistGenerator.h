#pragma once

#include "nodelist/points/Pointlist.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

// Writes a synthetic nodelist of fictional data with the shape of a real one: a header comment,
// zones with nodes of their own, regions, hosts, hubs and the special node kinds, about 89 bytes
// per record, CR LF line ends, a final 0x1A, and a header that states the list's CRC. The same
// records and seed always give the same bytes.
QByteArray generateNodelist(int records, quint64 seed = 1);

// Writes a synthetic pointlist for the nodes of `nodelist` (from generateNodelist) in `format`
// (Boss, Poss or Point; a nodelist kind gives Boss): about `points` points in all, under bosses
// taken from the nodelist's nodes in list order, one to about twice the mean number each, with
// the fields of a node record, CR LF line ends, a final 0x1A and a header that states its CRC.
// Boss lines give the zone; the Point format names each zone, host and boss before their points.
QByteArray generatePointlist(const QByteArray &nodelist, int points, PointlistKind format, quint64 seed = 1);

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

// How many node records a week changes: `changed` edited (their flags), `removed` left out and
// `added` each followed by a new node, every one a different record of the week before.
struct WeekChanges
{
    int changed = 0;
    int removed = 0;
    int added = 0;
};

// The list a week after `list`, dated seven days later, with exactly the records `changes` names
// changed (fewer when the list has fewer node records), and the NODEDIFF from `list` to it. A new
// node may take an address the list already gives another record.
GeneratedWeek generateWeekAfter(const QByteArray &list, const WeekChanges &changes, quint64 seed = 1);

// How a week of a series is published: as its list, only as the NODEDIFF from the week before, or
// as its list packed in a ZIP.
enum class WeekForm { List, Nodediff, Zip };

// A series of weekly lists: the first generateNodelist(records, seed), dated Friday, January 12,
// 1990, and every later one generateWeekAfter the one before with `changes`.
struct SeriesShape
{
    quint64 seed = 1;
    int records = 200;
    int weeks = 4;
    WeekChanges changes;
    // The form of week k (0 the first) at k; List beyond the end. The first week is never given
    // as a NODEDIFF only: it has no week before.
    QList<WeekForm> forms;
};

struct GeneratedSeries
{
    struct Week
    {
        QByteArray list;
        QByteArray diff; // from the week before; empty for the first
        QDate date;
        int day = 0;
        WeekForm form = WeekForm::List;

        // The name the week is published under in its form: NODELIST.012, NODEDIFF.012 or
        // NODELIST.Z12 (a ZIP that holds NODELIST.012).
        QString fileName() const;
    };

    std::vector<Week> weeks;
};

GeneratedSeries generateSeries(const SeriesShape &shape);

// The same series one week at a time: `onWeek` sees each week as it is made, and only the list of
// the week before is held, so that a series of years needs the memory of a few lists.
void generateSeries(const SeriesShape &shape, const std::function<void(const GeneratedSeries::Week &)> &onWeek);
