#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// The Enter key for the search button in a main window, where a default button is not pressed by
// Enter on its own: Enter (or the keypad's Enter) on the focused button presses it, and Enter in
// the tree presses it while it is the window's default button, so that Enter steps through the
// matches after a click in the search box. At other times Enter in the tree does what the tree
// does with it.
class SearchEnterKey : public QObject
{
    Q_OBJECT

public:
    SearchEnterKey(QPushButton *searchButton, QWidget *tree, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_button;
    QWidget *m_tree;
};
