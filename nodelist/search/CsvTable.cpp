#include "nodelist/search/CsvTable.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace {

QString csvField(const QString &text)
{
    static constexpr QStringView Special = u",\"\r\n";
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return Special.contains(c); }))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString csvRecord(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &field : fields)
        written.append(csvField(field));
    return written.join(u',') + QStringLiteral("\r\n");
}

QByteArray csvTable(const QAbstractItemModel &model)
{
    const int columns = model.columnCount();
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
