#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// Tables as comma-separated values, as RFC 4180 writes them, for a spreadsheet to read.

// One record: the fields separated by commas and ended by CR LF. A field that holds a comma, a
// double quote, a CR or an LF is written between double quotes with each of its double quotes
// doubled; any other field as it is.
QString csvRecord(const QStringList &fields);

// The rows of `model`'s top level as CSV in UTF-8 without a byte order mark: first a header row of
// the columns' horizontal headers, then one record per row, each field the cell's display text.
QByteArray csvTable(const QAbstractItemModel &model);
