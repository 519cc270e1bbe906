#pragma once

#include "nodelist/tree/NodeStore.h"

#include <QAbstractItemModel>
#include <QCache>

// Shows a NodeStore to a view. The tree belongs to its owner, who calls setTree() whenever it
// replaces or empties it; every change is a model reset.
class NodeTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Roles { KeyRole = Qt::UserRole + 1 };

    explicit NodeTreeModel(QObject *parent = nullptr);

    // Shows `tree` (nullptr: nothing). The tree must outlive its showing.
    void setTree(const NodeStore *tree);
    const NodeStore *store() const { return m_store; }

    QModelIndex indexOfItem(qsizetype item) const;
    qsizetype itemOfIndex(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString cachedShownText(qsizetype item) const;

    const NodeStore *m_store = nullptr;
    // Views ask for the same few texts again and again (size hints, painting); each one is built
    // from its record, so the texts of the items in sight are kept.
    mutable QCache<qsizetype, QString> m_shownTexts{512};
};
