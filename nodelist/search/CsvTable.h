#pragma once

#include <QByteArray>

class QAbstractItemModel;

// Tables as comma-separated values (common/CsvRecord.h), for a spreadsheet to read.

// The rows of `model`'s top level as CSV in UTF-8 without a byte order mark: first a header row of
// the columns' horizontal headers, then one record per row, each field the cell's display text.
QByteArray csvTable(const QAbstractItemModel &model);
