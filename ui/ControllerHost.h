#pragma once

#include <QMainWindow>

class NodeTreeView;
class NodelistDocument;
class QLineEdit;
class QPushButton;
class WindowMenus;

// The main window as its controllers see it: the lists open, the menus, the few controls a
// controller works with, what the window does on a controller's behalf and what it tells them. A
// controller knows the window through this alone, never as frmMain.
class ControllerHost : public QMainWindow
{
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;

    // The lists open.
    virtual NodelistDocument &document() const = 0;
    // The menus, which controllers add their items to.
    virtual WindowMenus &menus() const = 0;
    virtual NodeTreeView *tree() const = 0;
    virtual QLineEdit *searchBox() const = 0;
    virtual QPushButton *searchButton() const = 0;

    // The tree item the view has selected, or NodeStore::NoItem.
    virtual qsizetype selectedItem() const = 0;
    // Selects `item` in the tree and shows its entry.
    virtual void showItem(qsizetype item) = 0;
    // As a click in the search box: the box takes the focus with its text selected, the next
    // search starts at the top and Enter presses Search. Nothing while the box is greyed out.
    virtual void focusSearchBox() = 0;
    // A note the frame caption adds after the list's name ("CRC mismatch"); empty for none. A new
    // list shows none until it is given one.
    virtual void showListNote(const QString &note) = 0;
    // The Flags label's tooltip: its flags and, one line each, what they mean.
    virtual void showFlagMeanings(const QString &meanings) = 0;

Q_SIGNALS:
    // The detail labels show the entry of `item`, or nothing for a list's own item, which stands
    // for no entry.
    void detailsShown(qsizetype item);
    // The detail labels were emptied.
    void detailsCleared();
};
