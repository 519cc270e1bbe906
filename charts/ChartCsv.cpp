/*
 * Gathers every series' values into a map keyed by date, so the lines come out in date order
 * whatever the series' own order, then writes one line per date; only the header goes through
 * csvRecord.
 */
#include "charts/ChartCsv.h"

#include "common/CsvRecord.h"

#include <QLocale>

#include <algorithm>
#include <map>

QByteArray seriesCsv(const std::vector<TimeSeries> &series)
{
    QStringList header{QStringLiteral("Date")};
    for (const TimeSeries &one : series)
        header.append(one.name);
    QByteArray csv = csvRecord(header).toUtf8();

    // Each date's values, a column for each series.
    std::map<QDate, std::vector<QByteArray>> rows;
    const QLocale plain = QLocale::c();
    for (size_t column = 0; column < series.size(); ++column) {
        for (const TimePoint &point : series[column].points) {
            std::vector<QByteArray> &row = rows[point.date];
            // A row that a series starts still gets a column for every series; values that are
            // missing stay empty.
            row.resize(series.size());
            row[column] = plain.toString(point.value, 'f', QLocale::FloatingPointShortest).toLatin1();
        }
    }
    for (auto &[date, values] : rows) {
        values.resize(series.size());
        csv += date.toString(Qt::ISODate).toLatin1();
        for (const QByteArray &value : values)
            csv += ',' + value;
        csv += "\r\n";
    }
    return csv;
}
