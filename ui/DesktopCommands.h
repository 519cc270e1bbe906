#pragma once

#include "common/TextCodec.h"
#include "ui/WindowController.h"

class ControllerHost;
class EncodingMenu;
class NewerListNotice;
class QAction;
class RecentFilesMenu;

// What a desktop adds to the main window without changing a menu item, caption, access key or
// place of its design: the Edit menu with Find (Ctrl+F) and Find Next (F3), Enter for the search
// button, File > Recent Files, File > Reopen with Encoding (for the list of the item selected, also
// in the context menu of a list's own item), files dropped on the window, the line at
// the foot of the window that tells of a newer list beside the open one, the offer to reload a
// list whose file changed while it was read, and Help > Manual (F1), which opens the manual pages
// in the desktop's viewer of man: addresses, else the README installed beside the program, else
// says where the manual is.
class DesktopCommands : public WindowController
{
    Q_OBJECT

public:
    DesktopCommands(ControllerHost &window, QObject *parent);

    void updateActionState(const CommandState &state) override;

private:
    // Opens the file as File > Open does with a chosen file.
    void open(const QString &path);
    // Reads the list of the item selected again in `encoding`, and keeps that encoding for its
    // file alone.
    void reopenWith(TextCodec::Choice encoding);
    // The list of the item selected, of those open; the first when none is selected.
    qsizetype selectedList() const;
    // Checks the encoding chosen for the list of the item selected in File > Reopen with Encoding.
    void showSelectedEncoding();
    void find();
    void findNext();
    void showManual();
    // The window took `path` as its list: it counts as opened, and its folder is watched; a name
    // that is no UTF-8 is neither, and the line at the foot of the window says so.
    void notePathTaken(const QString &path);
    // The file of the list on display changed after it was opened: says so and offers to load it
    // again, once the load that found it is over.
    void offerReload();

    ControllerHost &m_window;
    QAction *m_find = nullptr;
    QAction *m_findNext = nullptr;
    QAction *m_manual = nullptr;
    RecentFilesMenu *m_recentFiles = nullptr;
    EncodingMenu *m_encodings = nullptr;
    NewerListNotice *m_newerList = nullptr;
};
