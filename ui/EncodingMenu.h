#pragma once

#include "common/TextCodec.h"

#include <QMenu>

class QActionGroup;

// File > Reopen with Encoding: the encodings a list may be read with (Automatic, 437, 866 and 1252),
// one item each, the one chosen for the list at hand checked (the caller says which). Choosing one
// asks for that list to be read again with it; the menu is greyed out while no list is open or a
// load runs.
class EncodingMenu : public QMenu
{
    Q_OBJECT

public:
    // A submenu of `fileMenu`, which the caller puts in its place.
    explicit EncodingMenu(QMenu *fileMenu);

    // Checks the item of `encoding`; none for an encoding the menu does not offer (UTF-8).
    void showEncoding(TextCodec::Choice encoding);

Q_SIGNALS:
    void reopenRequested(TextCodec::Choice encoding);

private:
    QActionGroup *m_items;
};
