#pragma once

#include <QTreeView>

// One step of a user going through a long list of rows: the current row jumps from the first row
// to the last or back, and the view scrolls there and paints. `row` holds the current row.
inline void jumpToTheOtherEnd(QTreeView *view, int &row)
{
    row = row == 0 ? view->model()->rowCount() - 1 : 0;
    const QModelIndex index = view->model()->index(row, 0);
    view->setCurrentIndex(index);
    view->scrollTo(index);
    view->viewport()->repaint();
}
