#pragma once

#include <QList>

#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QString;

// The groups of items in the main window's menus, each named once here in the order it shows;
// WindowMenus.cpp lays them out in their menus, with the separators between them. The window and
// each controller add their items to a group by its name, never beside another's item.
enum class MenuGroup {
    // File
    FileOpen,        // opening a list, or one more
    FileClose,       // closing them
    FileRecent,      // the lists opened before, and the encoding the open one is read in
    FilePublished,   // the open list as published: saving it, bringing it up to date
    FileCompare,     // what changed since another list
    FileInformation, // what the list says about itself
    FileExport,      // what Find All found in it
    FileImport,      // the history store
    FileExit,
    // Edit
    EditFind,          // the search box's keys
    EditFindAll,       // every entry found, and copying one
    EditFindInHistory, // the history store
    // View: the panes
    ViewEntry,    // the entry selected, and the entries Find All found
    ViewChanges,  // what changed between two lists
    ViewHistory,  // the entry over the years
    ViewTrends,   // the network over the years
    ViewAsOfDate, // the tree as it stood on a date
    ViewProblems, // the faults a check found
    ViewTests,    // the tests of nodes over the network
    // Tools
    ToolsCheck, // checking a list or a segment before it goes out
    // Settings
    SettingsConfiguration,
    // Help
    HelpManual, // how to use the program
    Help,
    // Not in the menu bar: the context menu of a list's own item in the tree, its encoding first
    ListItemEncoding,
    ListItem,
    // Not in the menu bar: the context menu of an entry, in the tree and in Find Results, after
    // its copy commands; an item hidden for the entry the menu is opened on is left out
    EntryItem,
};

// The main window's menus, made once by the window, with the separators between their groups.
// An item added to a group goes after the items the group holds and before every later group, so
// that who adds first changes only the order within one group: the window adds its own items
// before any controller, and a group otherwise holds the items of one controller.
class WindowMenus
{
public:
    // Makes the menus of `menuBar` in their order, each with its groups' separators.
    explicit WindowMenus(QMenuBar *menuBar);

    // Adds `action` at the end of `group`.
    void addAction(MenuGroup group, QAction *action);
    // Adds an item named `objectName` that reads `text` at the end of `group`, and answers it; the
    // group's menu owns it. Only for a group of the menu bar.
    QAction *addAction(MenuGroup group, const char *objectName, const QString &text);
    // Adds `submenu` at the end of `group`, a group of the menu bar.
    void addMenu(MenuGroup group, QMenu *submenu);

    // The menu of the menu bar that holds `group`; nullptr for a context menu's group.
    QMenu *menu(MenuGroup group) const;
    // The items of `group` in their order: what a context menu shows of it.
    QList<QAction *> actions(MenuGroup group) const;

private:
    static constexpr size_t GroupCount = size_t(MenuGroup::EntryItem) + 1;

    struct Group
    {
        QMenu *menu = nullptr;
        QAction *separator = nullptr; // before the group's items
        QList<QAction *> actions;
    };

    // The item that the next item of `group` goes before: the first item or separator of a later
    // group of the same menu, or nullptr at the menu's end.
    QAction *endOf(MenuGroup group) const;

    std::array<Group, GroupCount> m_groups;
};
