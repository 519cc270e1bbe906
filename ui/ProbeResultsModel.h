#pragma once

#include "probe/ProbeResult.h"

#include <QAbstractTableModel>

#include <vector>

// The results of tests of nodes, one row each, for the Tests pane: every text as plain text, as the
// remote sent it. Qt::UserRole gives each cell's value for sorting: addresses in the order of
// their numbers, times as numbers.
class ProbeResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Address, Family, Endpoint, Result, Connect, Addressed, System, Sysop, Addresses, Agreement, Tested };
    static constexpr int ColumnCount = Tested + 1;
    static constexpr int SortRole = Qt::UserRole;

    explicit ProbeResultsModel(QObject *parent = nullptr);

    void setResults(std::vector<ProbeResult> results);
    const std::vector<ProbeResult> &results() const { return m_results; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell, as the view shows it.
    static QString cellText(const ProbeResult &result, int column);

private:
    std::vector<ProbeResult> m_results;
};
