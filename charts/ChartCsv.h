#pragma once

#include "charts/TimeSeries.h"

#include <QByteArray>

#include <vector>

// The series as CSV (RFC 4180, UTF-8, CR LF line ends): a header line "Date" and the series'
// names, then one line for every date of any series, in date order, the date as YYYY-MM-DD and
// each series' value there in the C locale's shortest form ("39120", "0.5"), empty where that
// series has no value. A field that holds a comma, a double quote, a CR or an LF is quoted, its
// quotes doubled; a field that begins with "=", "+", "-" or "@" keeps them, as CSV holds data,
// not formulas.
QByteArray seriesCsv(const std::vector<TimeSeries> &series);
