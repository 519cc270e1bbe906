/*
 * Builds the Reopen with Encoding submenu from Offered, with one checkable item for each choice in
 * an exclusive group. Each item keeps its choice as an int in its data, and showEncoding compares
 * that int to check the matching item.
 */
#include "ui/EncodingMenu.h"

#include <QActionGroup>

namespace {

using Choice = TextCodec::Choice;

// The choices offered, in menu order: UTF-8 is found by Automatic whenever a file is UTF-8.
constexpr Choice Offered[] = {Choice::Automatic, Choice::Cp437, Choice::Cp866, Choice::Windows1252};

QString objectNameOf(Choice choice)
{
    // Automatic gets a fixed name, and every other choice appends its codec name.
    return choice == Choice::Automatic ? QStringLiteral("mnuFileEncodingAutomatic")
                                       : QStringLiteral("mnuFileEncoding") + TextCodec::nameOf(choice);
}

} // namespace

EncodingMenu::EncodingMenu(QMenu *fileMenu)
    : QMenu(QStringLiteral("Reopen with E&ncoding"), fileMenu)
    , m_items(new QActionGroup(this))
{
    setObjectName(QStringLiteral("mnuFileReopenEncoding"));
    m_items->setExclusive(true);
    for (const Choice choice : Offered) {
        QAction *item = addAction(u'&' + TextCodec::titleOf(choice));
        item->setObjectName(objectNameOf(choice));
        item->setCheckable(true);
        // Kept as an int so showEncoding can compare it with the encoding it is given.
        item->setData(int(choice));
        m_items->addAction(item);
        connect(item, &QAction::triggered, this, [this, choice] { Q_EMIT reopenRequested(choice); });
    }
    // Automatic stays checked until the caller shows another choice.
    showEncoding(Choice::Automatic);
}

void EncodingMenu::showEncoding(TextCodec::Choice encoding)
{
    for (QAction *item : m_items->actions())
        item->setChecked(item->data().toInt() == int(encoding));
}
