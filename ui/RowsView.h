#pragma once

#include <QTreeView>

#include <functional>

class QAction;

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

    // Gives the view a context menu with Copy (Ctrl+C while the view has the focus), which copies
    // the row chosen as one CSV record, and Save as CSV..., which writes every row shown, in the
    // order shown, under the column titles, as Find Results are exported: to a file the user
    // chooses, `fileName` in the folder `folder` gives at first. Their object names are the
    // view's followed by "Copy" and "SaveCsv", the menu's by "ContextMenu".
    void addCsvCommands(const QString &fileName, std::function<QString()> folder);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void copyRow();
    void saveCsv();

    QString m_csvName;
    std::function<QString()> m_csvFolder;
    QAction *m_copy = nullptr;
    QAction *m_saveCsv = nullptr;
};
