#pragma once

#include "nodelist/compare/ComparedLists.h"

#include <QAbstractTableModel>
#include <QCache>

#include <memory>
#include <optional>
#include <vector>

// The changes between two lists for a view: one row per change, with the kind of change, the
// address, the station and sysop of the record (the old one of a removed record) and what changed.
// The rows may be limited to one kind of change and to a part of the lists, and sorted by any
// column; they start in address order. A row holds the number of its change alone, and its texts
// are made when a view asks for them, so a hundred thousand changes show at once.
class ListChangesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Change, Address, Station, Sysop, WhatChanged, ColumnCount };

    explicit ListChangesModel(QObject *parent = nullptr);

    // Shows the changes of `lists`; nullptr shows none.
    void setComparison(std::shared_ptr<const ComparedLists> lists);
    const ComparedLists *comparison() const { return m_lists.get(); }

    // Shows the changes of one kind only; nothing shows every kind.
    void setKindShown(std::optional<ListChange::Kind> kind);
    void setScope(const ChangeScope &scope);

    // The change a row shows, or nullptr.
    const ListChange *changeOfRow(int row) const;
    // The row that shows `change` (one of comparison()'s), or -1.
    int rowOfChange(const ListChange *change) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct RowTexts
    {
        QString texts[ColumnCount];
    };
    const RowTexts &textsOf(qint32 change) const;
    QString textOf(qint32 change, int column) const;
    // Lists the changes the kind and the scope let through, in the order sorted by.
    void rebuildRows();
    void sortRows();

    std::shared_ptr<const ComparedLists> m_lists;
    std::optional<ListChange::Kind> m_kind;
    ChangeScope m_scope;
    int m_sortColumn = Address;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<qint32> m_rows; // numbers of changes
    // A view asks for every column of the rows in sight, again and again while it paints.
    mutable QCache<qint32, RowTexts> m_texts{512};
};
