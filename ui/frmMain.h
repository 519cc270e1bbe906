#pragma once

#include "settings/modVelmora.h"
#include "ui/NodelistDocument.h"
#include "ui/WindowLayout.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <vector>

class NodeTreeModel;
class NodeTreeView;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class WindowController;
struct NodeDetails;

// The main window: the nodelist tree, the search box and the details of the entry shown. The list
// on display, with its path, its tree, Busy and the search, is the document's (NodelistDocument);
// the window shows it, forwards the design's procedures to it and puts together the controllers
// that add the commands beyond the design.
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

    // The list on display.
    NodelistDocument &document() const;
    const modVelmora::AppOptions &options() const { return m_options; }
    // The tree item the view has selected, or NodeStore::NoItem.
    qsizetype selectedItem() const;

    // What the commands beyond the design attach to.
    // The File menu; its items beyond the design go before the separator that sets Exit apart.
    QMenu *fileMenu() const { return mnuFile; }
    QAction *fileMenuExitSeparator() const { return mnuFileSeperator; }
    QAction *fileMenuCloseItem() const { return mnuFileClose; }
    // Adds a menu to the menu bar, after those added before it and before Settings.
    void addMenu(QMenu *menu);
    NodeTreeView *tree() const { return Nodetree; }
    QLineEdit *searchBox() const { return AddressSearch; }
    QPushButton *searchButton() const { return cmdSearch; }
    // As a click in the search box: the box takes the focus with its text selected, the next
    // search starts at the top and Enter presses Search. Nothing while the box is greyed out.
    void focusSearchBox();
    // Selects `item` in the tree and shows its entry.
    void showItem(qsizetype item);
    // A note the frame caption adds after the list's name ("CRC mismatch"); empty for none. A new
    // list shows none until it is given one.
    void showListNote(const QString &note);
    // The Flags label's tooltip: its flags and, one line each, what they mean.
    void showFlagMeanings(const QString &meanings);

Q_SIGNALS:
    // The detail labels show the entry of `item`.
    void detailsShown(qsizetype item);
    // The detail labels were emptied.
    void detailsCleared();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The detail rows in label order; the flags come last.
    static constexpr int DetailRowCount = 7;
    static constexpr int FlagsRow = DetailRowCount - 1;

    void createControls();
    void createMenus();
    void addControllers();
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
};
