#pragma once

#include <QTreeView>

class NodeTreeModel;

// The view of the nodelist tree. Two things differ from a plain QTreeView, both for lists of
// millions of items: the * key expands every item below the current one that has children, but
// leaves leaves alone (a host may have a million nodes, and an expanded leaf costs memory and time
// for nothing); and while the view shows items, exactly one of them is selected, since the window
// always shows the details of one entry and the next search continues after it. Alt with Page Up
// or Page Down, the keys of the week steps of View > As of Date, never pages the tree.
class NodeTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit NodeTreeView(QWidget *parent = nullptr);

    // Shows the items of `model`.
    void setNodeModel(NodeTreeModel *model);
    NodeTreeModel *nodeModel() const { return m_model; }

    // The item selected, or NodeStore::NoItem.
    qsizetype selectedItem() const;
    // The item at `position` of the viewport, or NodeStore::NoItem.
    qsizetype itemAt(const QPoint &position) const;
    // Selects `item` and makes it the current one, expanding its collapsed ancestors and scrolling
    // it into view.
    void selectItem(qsizetype item);

    // Expands `index` and every item below it that has children.
    void expandBranch(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    NodeTreeModel *m_model = nullptr;
};
