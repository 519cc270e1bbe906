#pragma once

#include "nodelist/compare/ComparedLists.h"
#include "ui/WindowController.h"

class ChangesPane;
class ControllerHost;
class QAction;

// What changed between two lists, beyond the window's design: File > Compare With... compares the
// open list with another list (plain or in an archive; a NODEDIFF for the open list is applied to
// it), and the Changes pane below the tree, a tab beside Find Results, shows the changes; it opens
// by itself after a NODEDIFF was applied, with what the diff changed, and View > Changes shows or
// hides it. It shows too what another command asks of the document (NodelistDocument::changesAsked):
// the open list against a list made of it, the tree's list the old one; and two lists that are not
// open (comparisonAsked, two weeks of the history), whose rows then select nothing in the tree.
//
// The list in the tree stays there. With several lists open, the list compared is the one that
// holds the item selected (the first when none is), and the pane's caption names it; a NODEDIFF
// applies to the first list. Of two lists, the one whose header states the earlier date is the old
// one; where the headers do not tell, the one whose file is older. A double-click on a row selects
// the row's item when the tree's list holds it, else when the other list is open too, there; the
// pane's detail shows the change in full in any case.
class ChangeCommands : public WindowController
{
    Q_OBJECT

public:
    ChangeCommands(ControllerHost &window, QObject *parent);

    void updateActionState(const CommandState &state) override;
    void restoreState() override;
    void saveState() const override;

private:
    // Which list of the comparison the tree shows.
    enum class TreeSide { Old, New };
    // The tree's list of a comparison of two lists none of which is open.
    static constexpr qsizetype NoTreeList = -1;

    // Asks for a list and compares the list of the item selected with it.
    void compareWith();
    // Compares `other` with the list `treeList` of those open and shows the changes.
    void compareWithOpenList(qsizetype treeList, const ComparedList &other);
    // Compares `oldList` with `newList`, one of them the list `treeList` of the tree on the side
    // `treeSide`, and shows the changes in the pane.
    void showComparison(ComparedList oldList, ComparedList newList, qsizetype treeList, TreeSide treeSide);
    // Shows the changes of `lists` in the pane, one of them the list `treeList` of the tree on the side
    // `treeSide` (NoTreeList for none).
    void showCompared(std::shared_ptr<const ComparedLists> lists, qsizetype treeList, TreeSide treeSide);
    // Selects the item of a change in the tree when the tree's list holds it.
    void showChange(const ListChange &change);
    // Limits the rows to the part of the list selected in the tree, when the pane asks for it and
    // the item selected is of the list compared.
    void updateScope();

    ControllerHost &m_window;
    ChangesPane *m_pane = nullptr;
    QAction *m_compareWith = nullptr;
    qsizetype m_treeList = 0; // of the lists open, the one compared
    TreeSide m_treeSide = TreeSide::Old;
    QString m_otherPath; // of the file compared with it; empty for the list a NODEDIFF made it of
};
