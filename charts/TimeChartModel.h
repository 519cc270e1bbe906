#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QPointer>

#include <optional>
#include <vector>

class TimeChart;

// The numbers of a chart as a table, for a tab beside it: a Date column and a column for each
// series, a row for each date of any series, empty where a series has no value. It follows the
// chart's series as they change. Any column sorts: dates by date, values by value, empty cells
// last; the display role gives the date as YYYY-MM-DD and values in the chart's locale, the edit
// role the QDate and the double. mimeData gives the cells asked for as tab-separated text, a line
// per row, to copy.
class TimeChartModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TimeChartModel(TimeChart *chart, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The text of a cell as mimeData writes it.
    QString cellText(const QModelIndex &index) const;

private:
    void reload();
    // The value of series `column - 1` at row `row`'s date, if it has one.
    std::optional<double> valueAt(int row, int column) const;

    QPointer<TimeChart> m_chart;
    std::vector<QDate> m_rows; // the dates, in the order shown
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
