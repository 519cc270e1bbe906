#include "ui/NodeTreeView.h"

#include "nodelist/tree/NodeTreeModel.h"

#include <QKeyEvent>

#include <vector>

NodeTreeView::NodeTreeView(QWidget *parent)
    : QTreeView(parent)
{
}

void NodeTreeView::setNodeModel(NodeTreeModel *model)
{
    m_model = model;
    setModel(model);
}

qsizetype NodeTreeView::selectedItem() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? NodeStore::NoItem : m_model->itemOfIndex(selected.constFirst());
}

qsizetype NodeTreeView::itemAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    return index.isValid() ? m_model->itemOfIndex(index) : NodeStore::NoItem;
}

void NodeTreeView::selectItem(qsizetype item)
{
    const QModelIndex index = m_model->indexOfItem(item);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index); // expands the item's collapsed ancestors
}

void NodeTreeView::expandBranch(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // With a layout pending, expanding only records the item: the view is laid out once, after.
    scheduleDelayedItemsLayout();
    std::vector<QModelIndex> branches{index};
    while (!branches.empty()) {
        const QModelIndex branch = branches.back();
        branches.pop_back();
        expand(branch);
        const int rows = model()->rowCount(branch);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = model()->index(row, 0, branch);
            if (model()->hasChildren(child))
                branches.push_back(child);
        }
    }
}

void NodeTreeView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        expandBranch(currentIndex());
        event->accept();
        return;
    }
    // Alt with the paging keys steps through the weeks of the history (View > As of Date); at the
    // first or last week, or with no list of the history shown, it leaves the tree where it is.
    const bool paging = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (paging && event->modifiers().testFlag(Qt::AltModifier)) {
        event->ignore();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void NodeTreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // Ctrl+Space, or a click on empty space, would leave no item selected.
    if (selectionModel()->hasSelection() || !model() || model()->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex().isValid() ? currentIndex() : model()->index(0, 0);
    selectionModel()->select(current, QItemSelectionModel::Select);
}
