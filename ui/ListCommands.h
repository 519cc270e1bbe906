#pragma once

#include "ui/WindowController.h"

#include <vector>

class ControllerHost;
class QAction;
class QMenu;

// Several lists open at once: File > Add List... opens lists beside those open, File > Lists
// closes one of them, and so does Close List on a list's own item in the tree (in its context
// menu, which selects the item first).
class ListCommands : public WindowController
{
    Q_OBJECT

public:
    ListCommands(ControllerHost &window, QObject *parent);

    void updateActionState(const CommandState &state) override;

private:
    void addList();
    // Fills File > Lists with one item for each list open.
    void fillListsMenu();
    // Closes the list of the item selected.
    void closeSelectedList();

    ControllerHost &m_window;
    QAction *m_addList = nullptr;
    QMenu *m_lists = nullptr;
    std::vector<QAction *> m_listItems; // of File > Lists, one for each list shown so far
    QAction *m_closeList = nullptr;
    bool m_fileCommands = true;
};
