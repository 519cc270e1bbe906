#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// A few hundred rows of texts under column titles, for a view: what a question to the history
// store answered. The rows sort by any column, numbers within the texts by their value
// ("1:100/3" before "1:100/10", dates in ISO form by date), ties keeping their order.
class TextRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TextRowsModel(QObject *parent = nullptr);

    // Shows `rows` under `titles`, in the order the last sort() asked for; a row with fewer texts
    // than titles leaves its last cells empty.
    void setRows(const QStringList &titles, QList<QStringList> rows);
    // The texts of a row, as shown.
    QStringList row(int row) const { return m_rows.value(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void sortRows();

    QStringList m_titles;
    QList<QStringList> m_rows;
    int m_sortColumn = -1; // none: the rows as given
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
