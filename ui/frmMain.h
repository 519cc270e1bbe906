#pragma once

#include "LineTable.h"
#include "ListOrigin.h"
#include "NodeStore.h"
#include "SearchSession.h"
#include "WindowLayout.h"
#include "modVelmora.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class NodeTreeModel;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class ListInformationDialog;
class EntryPane;
class FindResultsPane;
class NewerListNotice;
class NodeTreeView;
class RecentFilesMenu;
struct NodeDetails;

// The main window: the nodelist tree, the search box and the details of the entry shown. It owns
// the state of a run: the tree of the nodelist with its line table, the path of the nodelist, the
// Busy flag and the search session with its ContinueSearch.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Startup: answers the version switch, reads the options, shows the window and opens the
    // nodelist named on the command line or, when asked for, the last one. Returns false when the
    // program is to end at once (after the version box).
    bool Form_Load();

    // Loads the file named by CurrentPath into the line table and the tree.
    void LoadNodelist();
    // Empties the line table, the tree and the detail labels.
    void ClearNodelistTree();
    // Shows the entry of a tree item in the detail labels.
    void ShowNodeDetails(qsizetype item);
    // Runs the Open dialog; true when a file was chosen, which is then in CurrentPath.
    bool ChooseNodelistFile();

    QString currentPath() const { return CurrentPath; }
    void setCurrentPath(const QString &path) { CurrentPath = path; }
    bool isBusy() const { return Busy; }
    bool continueSearch() const { return m_search.ContinueSearch(); }
    const LineTable &lines() const { return m_store.lines(); }
    const NodeStore &nodeStore() const { return m_store; }
    // The tree item the view has selected, or NodeStore::NoItem.
    qsizetype selectedItem() const;
    const MainWindowPlacement &placement() const { return m_placement; }
    EntryPane *entryPane() const { return m_entryPane; }
    FindResultsPane *findResultsPane() const { return m_findResultsPane; }
    const modVelmora::AppOptions &options() const { return m_options; }
    // Where the list on display comes from: a file, a member of an archive, a NODEDIFF's result.
    const ListOrigin &listOrigin() const { return m_origin; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    void Form_Resize();
    void placeControls();

    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileExit_Click();
    void mnuSettingsConfig_Click();
    void mnuHelpDonate_Click();
    void mnuHelpAbout_Click();
    void cmdSearch_Click();
    void Nodetree_Click();
    void AddressSearch_Click();

    // Beyond the window's design, added without changing a menu item, caption, access key or
    // place of the design: the standard keys and the Edit menu, File > Recent Files, files dropped
    // on the window and the line that tells of a newer list.
    void addDesktopCommands();
    void findInSearchBox();
    void findNext();
    // Opens the file as File > Open does with a chosen file; nothing while a list is loading, or
    // when the path names no file.
    void openNodelist(const QString &path);
    // Called when the window takes CurrentPath as its list: by a load and by File > Close.
    void noteNodelistChosen();

    // Lists as they are published, beyond the design too: archives open as the lists they hold
    // (through m_origin), File > List Information, File > Apply Nodediff and File > Save As, and
    // the frame caption's word on a CRC that does not match.
    void addPublishedListCommands();
    void updatePublishedListCommands();
    void showListInformation();
    void applyNodediff();
    void saveListAs();
    // Runs the CRC check once the loaded tree has been shown; a load or clear in between cancels it.
    void checkListCrcLater();

    void emptyDetailLabels();
    void showDetails(const NodeDetails &details);
    void setFileItemsEnabled(bool enabled);
    void setSearchEnabled(bool enabled);
    void selectItem(qsizetype item);
    void setBusyPointer(bool busy);
    StationOptions stationOptions() const;

    modVelmora::AppOptions m_options;
    QString CurrentPath;
    bool Busy = false;
    SearchSession m_search;
    NodeStore m_store;
    NodeTreeModel *m_model = nullptr;
    MainWindowPlacement m_placement;

    QWidget *m_inner = nullptr;
    QGroupBox *fraNodelist = nullptr;
    NodeTreeView *Nodetree = nullptr;
    QGroupBox *fraSearch = nullptr;
    QLineEdit *AddressSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    QGroupBox *fraNode = nullptr;
    QLabel *m_captionLabels[7] = {};
    QLabel *m_valueLabels[7] = {};

    QMenu *mnuFile = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileClose = nullptr;
    QAction *mnuFileSeperator = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuSettings = nullptr;
    QAction *mnuSettingsConfig = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpDonate = nullptr;
    QAction *mnuHelpAbout = nullptr;

    // Beyond the window's design as well: the Entry pane, Find All and its results, copying an
    // entry. Panes hidden, the window is the design's.
    void addEntryCommands();
    void showEntryDetails(qsizetype item);
    void findAll();
    void showFoundItem(qsizetype item);
    void copyAddress();
    void copyLine();
    void copyBinkpHost();
    void showTreeContextMenu(const QPoint &position);
    void restorePanes();
    void savePanes() const;

    QMenu *m_editMenu = nullptr;
    QAction *m_findAction = nullptr;
    QAction *m_findNextAction = nullptr;
    RecentFilesMenu *m_recentFilesMenu = nullptr;
    NewerListNotice *m_newerListNotice = nullptr;

    ListOrigin m_origin;
    quint64 m_listGeneration = 0; // counts the lists shown and cleared
    QPointer<ListInformationDialog> m_listInformation;
    QAction *m_saveAsAction = nullptr;
    QAction *m_applyNodediffAction = nullptr;
    QAction *m_listInformationAction = nullptr;

    QMenu *m_viewMenu = nullptr;
    QAction *m_findAllAction = nullptr;
    QAction *m_copyAddressAction = nullptr;
    QAction *m_entryPaneAction = nullptr;
    QAction *m_findResultsAction = nullptr;
    EntryPane *m_entryPane = nullptr;
    FindResultsPane *m_findResultsPane = nullptr;
};
