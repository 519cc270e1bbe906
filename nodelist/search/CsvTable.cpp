/*
 * Writes a model's top-level table as UTF-8 CSV: the horizontal headers as the first record, then
 * each row's display texts.
 */
#include "nodelist/search/CsvTable.h"

#include "common/CsvRecord.h"

#include <QAbstractItemModel>

QByteArray csvTable(const QAbstractItemModel &model)
{
    const int columns = model.columnCount();
    // One field list, sized once, is refilled for the header and for every row.
    QStringList fields(columns);
    for (int column = 0; column < columns; ++column)
        fields[column] = model.headerData(column, Qt::Horizontal).toString();
    QByteArray csv = csvRecord(fields).toUtf8();
    for (int row = 0, rows = model.rowCount(); row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            fields[column] = model.index(row, column).data().toString();
        csv += csvRecord(fields).toUtf8();
    }
    return csv;
}
