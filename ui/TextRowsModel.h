#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// A few hundred rows of texts under column titles, for a view: what a question to the history
// store answered.
class TextRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TextRowsModel(QObject *parent = nullptr);

    // Shows `rows` under `titles`; a row with fewer texts than titles leaves its last cells empty.
    void setRows(const QStringList &titles, QList<QStringList> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_titles;
    QList<QStringList> m_rows;
};
