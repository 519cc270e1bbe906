#pragma once

#include <QSplitter>

// A pane's rows above the box that tells the row chosen in full: the rows take three parts of the
// height and the box one, the user may move the line between them, and neither closes.
inline QSplitter *rowsAboveDetail(QWidget *rows, QWidget *detail)
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(rows);
    splitter->addWidget(detail);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    return splitter;
}
