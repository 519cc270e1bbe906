/*
 * Writes generated weeks to disk. publishedBytes picks the bytes that a week's form publishes.
 * writeWeek stores them in a folder named after the year of the week's date. writeSeries calls
 * writeWeek for each week in series order and stops at the first failure.
 */
#include "testdata/SeriesFiles.h"

#include "tests/support/ArchiveBuilder.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray publishedBytes(const GeneratedSeries::Week &week)
{
    switch (week.form) {
    case WeekForm::List:
        return week.list;
    case WeekForm::Nodediff:
        return week.diff;
    case WeekForm::Zip:
        // The ZIP entry uses the day padded to three digits with zeros, so day 12 gives
        // NODELIST.012.
        return zipOf({{QStringLiteral("NODELIST.%1").arg(week.day, 3, 10, QLatin1Char('0')), week.list}});
    }
    return {};
}

} // namespace

QString writeWeek(const GeneratedSeries::Week &week, const QString &folder)
{
    const QString yearFolder = QDir(folder).filePath(QString::number(week.date.year()));
    if (!QDir().mkpath(yearFolder))
        return {};
    const QString path = QDir(yearFolder).filePath(week.fileName());
    const QByteArray bytes = publishedBytes(week);
    QFile file(path);
    // Empty bytes also count as a failure. This catches a first week given as Nodediff, whose diff
    // is empty, and the empty result for a form the switch does not handle.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QStringList writeSeries(const GeneratedSeries &series, const QString &folder)
{
    QStringList written;
    for (const GeneratedSeries::Week &week : series.weeks) {
        const QString path = writeWeek(week, folder);
        // Files already written by earlier weeks stay on disk; only the returned list is dropped.
        if (path.isEmpty())
            return {};
        written.append(path);
    }
    return written;
}
