#pragma once

#include "nodelist/tree/NodeStore.h"

#include <QAbstractTableModel>
#include <QCache>

#include <vector>

// The results of Find All for a view: one row per tree item found, with its address, station,
// sysop, location, status (the record's keyword: Zone, Hub, Pvt, ...; empty for a plain node),
// binkp host (the host:port of its first binkp service that names a host, as Copy binkp Host
// copies it), flags (as the Flags label shows them) and, with several lists open, the network of
// the item's list (NodeStore::networkName). The rows are the item numbers alone;
// every text is built from the item's record when a view asks for it, so a million results cost
// four megabytes and the view shows them at once.
class FindResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Address, Station, Sysop, Location, Status, BinkpHost, Flags, Network, ColumnCount };
    enum Roles { ItemRole = Qt::UserRole + 1 };

    explicit FindResultsModel(QObject *parent = nullptr);

    // Shows `items` of `tree` (which must outlive its showing); nullptr and no items: nothing.
    void setResults(const NodeStore *tree, std::vector<qint32> items);
    void clear() { setResults(nullptr, {}); }

    // Whether the model shows the results of a search, even of one that found nothing.
    bool hasResults() const { return m_store != nullptr; }
    qsizetype resultCount() const { return qsizetype(m_items.size()); }
    // The tree item of a row, or NodeStore::NoItem.
    qsizetype itemOfRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct RowTexts
    {
        QString texts[ColumnCount];
    };
    const RowTexts *rowTexts(int row) const;
    QString binkpHostOf(qsizetype item) const;

    const NodeStore *m_store = nullptr;
    std::vector<qint32> m_items;
    // A view asks for every column of the rows in sight, again and again while it paints.
    mutable QCache<int, RowTexts> m_rows{256};
};
