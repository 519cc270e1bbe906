#pragma once

#include "nodelist/compare/ComparedLists.h"
#include "ui/GrowingPane.h"
#include "ui/RowsView.h"

#include <memory>

class ListChangesModel;
class PlainTextView;
class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;

// What changed between two lists, below the window's contents: above the rows the two lists with
// their dates and days and the counts of the changes; one row per change (change, address,
// station, sysop, and what changed from what to what), sortable by any column; a choice of the
// kind of change shown, a box that limits the rows to the part of the lists selected in the tree
// (the counts and the caption then count that part, and a part without changes says so in place
// of the rows); and below the rows the change of the row chosen, told in full with its records,
// the fields that differ marked (bold and underlined). A double-click or Enter on a row asks for
// its change to be shown. The rows' context menu copies a row or saves them all as CSV.
class ChangesPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit ChangesPane(QMainWindow *window);

    // Shows the changes of `lists` under `sides` (the two lists, a line each) and their counts;
    // nullptr shows none. The caption counts them and names `treeList`, the list of the tree they
    // are of, unless empty.
    void setComparison(std::shared_ptr<const ComparedLists> lists, const QString &sides, const QString &treeList = {});
    // Limits the rows to `scope` while the box asks for it.
    void setScope(const ChangeScope &scope);
    // Whether the rows are to be limited to the part of the lists selected in the tree.
    bool isLimitedToSelection() const;
    // Shows `text` below the rows, as plain text.
    void showDetail(const QString &text);

    ListChangesModel *model() const { return m_model; }
    RowsView *view() const { return m_view; }

Q_SIGNALS:
    void changeChosen(const ListChange &change);
    // The box that limits the rows to the selection was ticked or cleared.
    void limitToSelectionToggled(bool limited);

private:
    QWidget *makeFilterRow();
    void showCurrentChange();
    // The counts, the caption and the rows, or what stands in place of no rows, for the scope.
    void showCounts();
    // Marks, in the detail, the fields of the two records of a changed record that differ.
    void markDifferences(const ListChange &change);

    ListChangesModel *m_model = nullptr;
    QString m_sides;
    QString m_treeList;
    ChangeScope m_scope;
    QLabel *m_summary = nullptr;
    QStackedWidget *m_rows = nullptr;
    QLabel *m_noChange = nullptr;
    QComboBox *m_kind = nullptr;
    QCheckBox *m_inSelection = nullptr;
    RowsView *m_view = nullptr;
    PlainTextView *m_detail = nullptr;
};
