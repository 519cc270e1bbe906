#include "ui/SearchEnterKey.h"

#include <QKeyEvent>
#include <QPushButton>

SearchEnterKey::SearchEnterKey(QPushButton *searchButton, QWidget *tree, QObject *parent)
    : QObject(parent)
    , m_button(searchButton)
    , m_tree(tree)
{
    m_button->installEventFilter(this);
    m_tree->installEventFilter(this);
}

bool SearchEnterKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() | Qt::KeypadModifier) == Qt::KeypadModifier;
    if (!enter || !m_button->isEnabled())
        return false;

    // A push button that is not "auto default" answers only the space bar; making it one would let
    // focus alone make it the default button, which only a click in the search box may do.
    const bool pressesIt = watched == m_button || (watched == m_tree && m_button->isDefault());
    if (!pressesIt)
        return false;
    m_button->click();
    return true;
}
