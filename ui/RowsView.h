#pragma once

#include <QTreeView>

// Rows in columns, as the panes below the tree list them: no branches, the whole row selected, one
// at a time, nothing edited, and a cell's tooltip shown as plain text (the view itself would read a
// record that looks like markup as markup). Every row has the height of the first and the columns
// have fixed widths, the last one stretched, so that a million rows show at once: fitting a row or
// a column to its contents would read every row.
class RowsView : public QTreeView
{
    Q_OBJECT

public:
    RowsView(QAbstractItemModel *model, const QString &objectName, QWidget *parent = nullptr);

    // Makes `column` `ems` wide, in widths of the letter M; a column is 12 ems unless set.
    void setColumnEms(int column, int ems);

protected:
    bool viewportEvent(QEvent *event) override;
};
