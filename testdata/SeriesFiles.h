#pragma once

#include "testdata/NodelistGenerator.h"

#include <QString>
#include <QStringList>

// Writes every week of `series` in its form into `folder`, in a folder for each year ("1990"),
// since the names of a week repeat every year: the list, the NODEDIFF, or a ZIP that holds the
// list. Answers the paths written, in the series' order; empty when a file could not be written.
QStringList writeSeries(const GeneratedSeries &series, const QString &folder);

// Writes one week of a series in its form into its year's folder in `folder`; answers its path, or
// an empty text when it could not be written.
QString writeWeek(const GeneratedSeries::Week &week, const QString &folder);
