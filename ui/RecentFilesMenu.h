#pragma once

#include <QMenu>

// File > Recent Files: the lists opened last (RecentFiles), most recent first, those that no
// longer exist left out, each shown with its number as access key and its path, then "Clear Recent
// Files". The menu reads the settings file each time the File menu opens, so it always shows what
// is stored; it is greyed out while there is nothing to show or while commands are held back.
class RecentFilesMenu : public QMenu
{
    Q_OBJECT

public:
    // A submenu of `fileMenu`, which the caller puts in its place.
    explicit RecentFilesMenu(QMenu *fileMenu);

    // Holds the menu back (greyed out) while a list is loading, and lets it go again.
    void setCommandsEnabled(bool enabled);

    // Reads the stored lists again and rebuilds the items.
    void refresh();

Q_SIGNALS:
    // An item was chosen; the file existed when the menu was shown.
    void openRequested(const QString &path);

private:
    void clearRecentFiles();

    bool m_commandsEnabled = true;
};
