#pragma once

#include "ui/WindowController.h"

#include <vector>

class QAction;
class QMenu;
class frmMain;

// Several lists open at once: File > Add List... opens lists beside those open, File > Lists
// closes one of them, and so does Close List on a list's own item in the tree.
class ListCommands : public WindowController
{
    Q_OBJECT

public:
    ListCommands(frmMain &window, QObject *parent);

    void updateActionState(const CommandState &state) override;

    // Close List, for the tree's context menu on a list's own item.
    QAction *closeListAction() const { return m_closeList; }
    // Chooses the item whose list Close List closes.
    void setMenuItem(qsizetype item) { m_menuItem = item; }

private:
    void addList();
    // Fills File > Lists with one item for each list open.
    void fillListsMenu();
    void closeMenuItemList();

    frmMain &m_window;
    QAction *m_addList = nullptr;
    QMenu *m_lists = nullptr;
    std::vector<QAction *> m_listItems; // of File > Lists, one for each list shown so far
    QAction *m_closeList = nullptr;
    qsizetype m_menuItem = -1;
    bool m_fileCommands = true;
};
