#pragma once

// The synthetic series of weekly lists the history benchmarks share: a list of `records` records
// over `weeks` weeks, about 1.5% of the node records changing each week (60% of them edited, 20%
// removed, 20% followed by a new node), written once, as plain lists, to the system's temporary
// directory.

#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "testdata/NodelistGenerator.h"
#include "testdata/SeriesFiles.h"

#include <QByteArrayList>
#include <QDate>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <tuple>

// The bytes of the lines a NODEDIFF adds: those after each "An" command.
inline qint64 addedLineBytes(const QByteArray &diff)
{
    const QByteArrayList lines = diff.split('\n');
    qint64 bytes = 0;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        if (!lines.at(k).startsWith('A'))
            continue;
        const qint64 count = lines.at(k).mid(1).trimmed().toLongLong();
        for (qint64 added = 0; added < count && k + 1 < lines.size(); ++added)
            bytes += lines.at(++k).size() + 1;
    }
    return bytes;
}

// A series written to the temporary directory, its files in order, and the bytes the store may
// take by the size goal's measure: the first list and every changed or added line.
struct BenchSeries
{
    QString folder;
    QStringList files;
    QList<QDate> dates;
    qint64 firstListBytes = 0;
    qint64 changedLineBytes = 0;
    int dated = 0; // lists whose header gives a date the store takes (2,000 weeks run past next year)
};

// The series of `records` records over `weeks` weeks, written the first time a process asks for it
// into the folder `name`-RECORDS-WEEKS of the temporary directory (a benchmark that reads it while
// another writes its own names a folder of its own).
inline const BenchSeries &benchSeries(int records, int weeks,
                                      const QString &name = QStringLiteral("velmora-bench-history"))
{
    static std::map<std::tuple<QString, int, int>, BenchSeries> made;
    const auto found = made.find({name, records, weeks});
    if (found != made.end())
        return found->second;
    BenchSeries series;
    series.folder = QDir::temp().filePath(QStringLiteral("%1-%2-%3").arg(name).arg(records).arg(weeks));
    SeriesShape shape;
    shape.records = records;
    shape.weeks = weeks;
    const int changing = records * 15 / 1000;
    shape.changes = {changing * 6 / 10, changing * 2 / 10, changing * 2 / 10};
    QDir(series.folder).removeRecursively();
    // Written as it is made, so that the peak memory of a run is that of the store's work.
    generateSeries(shape, [&series](const GeneratedSeries::Week &week) {
        series.files.append(writeWeek(week, series.folder));
        series.dates.append(week.date);
        const QByteArrayView header = LineTable::firstLineOf(week.list);
        if (NodelistHeader::parse(QString::fromLatin1(header)).calendarDate().isValid())
            ++series.dated;
        if (series.files.size() == 1)
            series.firstListBytes = week.list.size();
        else
            series.changedLineBytes += addedLineBytes(week.diff);
    });
    return made.emplace(std::tuple(name, records, weeks), std::move(series)).first->second;
}
