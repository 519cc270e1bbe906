/*
 * Builds the six menus of the menu bar and gives each MenuGroup its place in one of them, from two
 * constant tables, so that items added later land in the right spot. The constructor makes the
 * menus from BarMenus, then walks Groups in order, giving each bar group its menu and appending
 * its separator; the separators therefore stand in group order before any item exists. addAction
 * inserts each item before whatever endOf answers and records it in the group's list. Context-menu
 * groups get no menu and only keep that list for actions(). The static asserts hold the tables to
 * one entry per MenuGroup, at the index of its value, which endOf's index arithmetic relies on.
 */
#include "ui/WindowMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menus of the menu bar in their order, then the context menus the window builds when asked.
enum class Menu { File, Edit, View, Tools, Settings, Help, Context };

// One entry of BarMenus: the object name given to a bar menu, and its title, whose "&" marks the
// access key.
struct MenuLayout
{
    const char *objectName;
    const char *title;
};

// Entry i is the menu for Menu value i, File through Help, so the constructor can index its menus
// by a group's Menu; Context has no entry here.
constexpr MenuLayout BarMenus[] = {
    {"mnuFile", "&File"},   {"mnuEdit", "&Edit"},         {"mnuView", "&View"},
    {"mnuTools", "&Tools"}, {"mnuSettings", "&Settings"}, {"mnuHelp", "&Help"},
};

// No separator before a group, or one without a name.
constexpr const char *NoSeparator = nullptr;
// Being non-null, it still makes the constructor add a separator; only that separator's object
// name is empty.
constexpr const char *UnnamedSeparator = "";

struct GroupLayout
{
    MenuGroup group;
    Menu menu;
    const char *separator; // the object name of the separator before the group
};

// Every group in the order it shows, as MenuGroup names them.
constexpr GroupLayout Groups[] = {
    // clang-format off
    {MenuGroup::FileOpen,              Menu::File,     NoSeparator},
    {MenuGroup::FileClose,             Menu::File,     NoSeparator},
    {MenuGroup::FileRecent,            Menu::File,     NoSeparator},
    {MenuGroup::FilePublished,         Menu::File,     "mnuFilePublishedSeparator"},
    {MenuGroup::FileCompare,           Menu::File,     NoSeparator},
    {MenuGroup::FileInformation,       Menu::File,     NoSeparator},
    {MenuGroup::FileExport,            Menu::File,     NoSeparator},
    {MenuGroup::FileImport,            Menu::File,     "mnuFileHistorySeparator"},
    {MenuGroup::FileExit,              Menu::File,     "mnuFileSeperator"},
    {MenuGroup::EditFind,              Menu::Edit,     NoSeparator},
    {MenuGroup::EditFindAll,           Menu::Edit,     UnnamedSeparator},
    {MenuGroup::EditFindInHistory,     Menu::Edit,     NoSeparator},
    {MenuGroup::ViewEntry,             Menu::View,     NoSeparator},
    {MenuGroup::ViewChanges,           Menu::View,     NoSeparator},
    {MenuGroup::ViewHistory,           Menu::View,     NoSeparator},
    {MenuGroup::ViewTrends,            Menu::View,     NoSeparator},
    {MenuGroup::ViewAsOfDate,          Menu::View,     NoSeparator},
    {MenuGroup::ViewProblems,          Menu::View,     NoSeparator},
    {MenuGroup::ViewTests,             Menu::View,     NoSeparator},
    {MenuGroup::ToolsCheck,            Menu::Tools,    NoSeparator},
    {MenuGroup::SettingsConfiguration, Menu::Settings, NoSeparator},
    {MenuGroup::HelpManual,            Menu::Help,     NoSeparator},
    {MenuGroup::Help,                  Menu::Help,     UnnamedSeparator},
    {MenuGroup::ListItemEncoding,      Menu::Context,  NoSeparator},
    {MenuGroup::ListItem,              Menu::Context,  NoSeparator},
    {MenuGroup::EntryItem,             Menu::Context,  NoSeparator},
    // clang-format on
};

// Each entry must sit at the index of its own MenuGroup value. With the size check in the
// constructor, this means every group appears exactly once and the groups of one menu stay side by
// side.
constexpr bool groupsInTheirOrder()
{
    for (size_t i = 0; i < std::size(Groups); ++i) {
        if (Groups[i].group != MenuGroup(i))
            return false;
    }
    return true;
}
static_assert(groupsInTheirOrder(), "Groups lays out every MenuGroup, in the order MenuGroup names them");

} // namespace

WindowMenus::WindowMenus(QMenuBar *menuBar)
{
    static_assert(std::size(Groups) == GroupCount);
    std::array<QMenu *, std::size(BarMenus)> menus{};
    for (size_t i = 0; i < menus.size(); ++i) {
        menus[i] = menuBar->addMenu(QString::fromLatin1(BarMenus[i].title));
        menus[i]->setObjectName(QLatin1StringView(BarMenus[i].objectName));
    }
    for (const GroupLayout &layout : Groups) {
        Group &group = m_groups[size_t(layout.group)];
        if (layout.menu == Menu::Context)
            continue;
        group.menu = menus[size_t(layout.menu)];
        if (layout.separator) {
            // Appended now, before any item exists, so the separators stand in group order and
            // later items go in between them.
            group.separator = group.menu->addSeparator();
            group.separator->setObjectName(QLatin1StringView(layout.separator));
        }
    }
}

QAction *WindowMenus::endOf(MenuGroup group) const
{
    const QMenu *menu = m_groups[size_t(group)].menu;
    // Stops at the first group of another menu. Example: while FileInformation and FileExport are
    // empty, FileCompare's next item goes before FileImport's separator; once FileInformation
    // holds an item, it goes before that item.
    for (size_t later = size_t(group) + 1; later < m_groups.size() && m_groups[later].menu == menu; ++later) {
        if (m_groups[later].separator)
            return m_groups[later].separator;
        if (!m_groups[later].actions.isEmpty())
            return m_groups[later].actions.constFirst();
    }
    return nullptr;
}

void WindowMenus::addAction(MenuGroup group, QAction *action)
{
    // A context group has no menu, so its items are only listed, for actions() to hand to a
    // context menu.
    if (QMenu *menu = m_groups[size_t(group)].menu)
        menu->insertAction(endOf(group), action);
    m_groups[size_t(group)].actions.append(action);
}

QAction *WindowMenus::addAction(MenuGroup group, const char *objectName, const QString &text)
{
    Q_ASSERT_X(menu(group), "WindowMenus::addAction", "a context menu's group owns no items");
    auto *action = new QAction(text, menu(group));
    action->setObjectName(QLatin1StringView(objectName));
    addAction(group, action);
    return action;
}

void WindowMenus::addMenu(MenuGroup group, QMenu *submenu)
{
    // The submenu enters the group as its menu action, so endOf and actions() treat it as one
    // item.
    addAction(group, submenu->menuAction());
}

QMenu *WindowMenus::menu(MenuGroup group) const
{
    return m_groups[size_t(group)].menu;
}

QList<QAction *> WindowMenus::actions(MenuGroup group) const
{
    return m_groups[size_t(group)].actions;
}
