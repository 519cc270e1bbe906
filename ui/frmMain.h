#pragma once

#include "settings/modVelmora.h"
#include "ui/ControllerHost.h"
#include "ui/NodelistDocument.h"
#include "ui/WindowController.h"
#include "ui/WindowLayout.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class NodeTreeModel;
class NodeTreeView;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WindowMenus;
struct NodeDetails;

// The main window: the nodelist tree, the search box and the details of the entry shown. The list
// on display, with its path, its tree, Busy and the search, is the document's (NodelistDocument);
// the window shows it, forwards the design's procedures to it, makes every menu (WindowMenus) and
// puts together the controllers that add the commands beyond the design, which know it as their
// ControllerHost.
class frmMain : public ControllerHost
{
    Q_OBJECT

public:
    // The window with the standard controllers.
    explicit frmMain(QWidget *parent = nullptr);
    // The window with the controllers `controllers` make, put together in that order; any order
    // gives the same menus. WindowGeometry comes after them all.
    explicit frmMain(const std::vector<ControllerMaker> &controllers, QWidget *parent = nullptr);
    ~frmMain() override;

    // The makers of the controllers the window has, in the order it puts them together.
    static std::vector<ControllerMaker> standardControllers();

    // Startup: answers the version switch, reads the options, shows the window and opens the
    // nodelist named on the command line or, when asked for, the last one. Returns false when the
    // program is to end at once (after the version box).
    bool Form_Load();
    // The lists the command line opens beside the first (velmora FILE --with LIST...), before
    // Form_Load.
    void setListsGiven(const QStringList &paths) { m_listsGiven = paths; }

    // Loads the file named by the document's path into the line table and the tree.
    void LoadNodelist();
    // Empties the line table, the tree and the detail labels.
    void ClearNodelistTree();
    // Shows the entry of a tree item in the detail labels.
    void ShowNodeDetails(qsizetype item);
    // Runs the Open dialog; true when a file was chosen, which is then the document's path.
    bool ChooseNodelistFile();

    const modVelmora::AppOptions &options() const { return m_options; }

    // What the controllers get of the window (ControllerHost).
    NodelistDocument &document() const override;
    WindowMenus &menus() const override { return *m_menus; }
    NodeTreeView *tree() const override { return Nodetree; }
    QLineEdit *searchBox() const override { return AddressSearch; }
    QPushButton *searchButton() const override { return cmdSearch; }
    qsizetype selectedItem() const override;
    void showItem(qsizetype item) override;
    void focusSearchBox() override;
    void showListNote(const QString &note) override;
    void showFlagMeanings(const QString &meanings) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The detail rows in label order; the flags come last.
    static constexpr int DetailRowCount = 7;
    static constexpr int FlagsRow = DetailRowCount - 1;

    void createControls();
    void createMenus();
    void addControllers(const std::vector<ControllerMaker> &controllers);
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

    // What the window shows of the document: its phase in the captions, the tree and the
    // pointer, and the commands' state in every item that can be greyed out.
    void showPhase(NodelistDocument::Phase phase);
    void showLoadedList();
    void updateActionState();
    void setOptions(const modVelmora::AppOptions &options);

    void emptyDetailLabels();
    void showDetails(const NodeDetails &details);
    void setBusyPointer(bool busy);

    modVelmora::AppOptions m_options;
    NodelistDocument *m_document = nullptr; // the lists open, a child of the window
    QStringList m_listsGiven;
    NodeTreeModel *m_model = nullptr;
    MainWindowPlacement m_placement;
    std::unique_ptr<WindowMenus> m_menus;
    std::vector<WindowController *> m_controllers;

    QWidget *m_inner = nullptr;
    QGroupBox *fraNodelist = nullptr;
    NodeTreeView *Nodetree = nullptr;
    QGroupBox *fraSearch = nullptr;
    QLineEdit *AddressSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    QGroupBox *fraNode = nullptr;
    std::array<QLabel *, DetailRowCount> m_captionLabels{};
    std::array<QLabel *, DetailRowCount> m_valueLabels{};

    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileClose = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuSettingsConfig = nullptr;
};
