#include "frmMain.h"

#include "AppInfo.h"
#include "DesktopIdentity.h"
#include "ElidingLabel.h"
#include "EntryDecoder.h"
#include "EntryPane.h"
#include "EntryText.h"
#include "ErrorLog.h"
#include "FileDropHandler.h"
#include "FindAll.h"
#include "FindResultsPane.h"
#include "FormDesign.h"
#include "ListInformationDialog.h"
#include "NewerListNotice.h"
#include "NodeDetails.h"
#include "NodeTreeModel.h"
#include "NodeTreeView.h"
#include "NodelistInfo.h"
#include "NodelistLoader.h"
#include "PaneSettings.h"
#include "Platform.h"
#include "PublishedListCommands.h"
#include "RecentFiles.h"
#include "RecentFilesMenu.h"
#include "SearchEnterKey.h"
#include "SearchSession.h"
#include "StandardKeys.h"
#include "frmAbout.h"
#include "frmConfig.h"
#include "modCommonFunctions.h"
#include "modVelmora.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

using namespace modCommonFunctions;

namespace {

const QString WindowCaption = QString::fromUtf16(AppInfo::ApplicationTitle);
const QString FrameCaption = QStringLiteral("Nodelist Tree");

struct DetailRow
{
    const char *captionName;
    const char *caption;
    const char *valueName;
    const char *designCaption;
};

constexpr DetailRow DetailRows[7] = {
    {"lblAddress", "Address:", "FidoAddress", "Fido Address"},
    {"lblStation", "Station:", "FidoStation", "Fido Station"},
    {"lblSysop", "SysOp:", "FidoSysop", "Fido SysOp"},
    {"lblLocation", "Location:", "FidoLocation", "Fido Location"},
    {"lblPhone", "Phone:", "FidoPhone", "Fido Phone"},
    {"lblSpeed", "Speed:", "FidoSpeed", "Fido Speed"},
    {"lblFlags", "Flags:", "FidoFlags", "Fido Flags"},
};

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_model(new NodeTreeModel(this))
    , m_placement(designPlacement())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(WindowCaption);
    setWindowIcon(DesktopIdentity::icon());
    setFont(FormDesign::font(false));
    createControls();
    createMenus();
    addDesktopCommands();
    addPublishedListCommands();
    addEntryCommands();
}

frmMain::~frmMain()
{
    // The view may ask the model for data while it goes; the tree must still be there then.
    m_model->setTree(nullptr);
}

void frmMain::createControls()
{
    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("innerArea"));
    setCentralWidget(m_inner);
    m_inner->installEventFilter(this);

    auto makeFrame = [this](const char *name, const QString &caption) {
        auto *frame = new QGroupBox(caption, m_inner);
        frame->setObjectName(QLatin1StringView(name));
        frame->setFont(FormDesign::font(true));
        FormDesign::makeDesignFrame(frame);
        return frame;
    };
    fraNodelist = makeFrame("fraNodelist", FrameCaption);
    fraSearch = makeFrame("fraSearch", QStringLiteral("Node Search"));
    fraNode = makeFrame("fraNode", QStringLiteral("Node Information"));

    // The tree is drawn over its frame, not inside it.
    Nodetree = new NodeTreeView(m_inner);
    Nodetree->setObjectName(QStringLiteral("Nodetree"));
    Nodetree->setAccessibleName(QStringLiteral("Nodelist Tree"));
    Nodetree->setFont(FormDesign::font(false));
    Nodetree->setHeaderHidden(true);
    Nodetree->setUniformRowHeights(true);
    Nodetree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Nodetree->setSelectionMode(QAbstractItemView::SingleSelection);
    Nodetree->header()->setStretchLastSection(false);
    Nodetree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Nodetree->setModel(m_model);
    Nodetree->viewport()->installEventFilter(this);
    Nodetree->raise();
    connect(Nodetree, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { ShowNodeDetails(m_model->itemOfIndex(index)); });
    // Moving through the tree with the keyboard shows each entry as a click would.
    // A search that continues goes on after whatever item is selected at that moment.
    connect(Nodetree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_search.setSelectedItem(selectedItem()); });
    connect(Nodetree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            ShowNodeDetails(m_model->itemOfIndex(current));
    });

    AddressSearch = new QLineEdit(fraSearch);
    AddressSearch->setObjectName(QStringLiteral("AddressSearch"));
    AddressSearch->setAccessibleName(QStringLiteral("Node Search"));
    AddressSearch->setFont(FormDesign::font(false));
    AddressSearch->setToolTip(QStringLiteral("Search by keyword, address or a specific field."));
    AddressSearch->setEnabled(false);
    AddressSearch->installEventFilter(this);
    connect(AddressSearch, &QLineEdit::returnPressed, this, [this] {
        // Enter presses the default button, which the search button is after a click in the box.
        if (cmdSearch->isDefault() && cmdSearch->isEnabled())
            cmdSearch->click();
    });

    cmdSearch = new QPushButton(QStringLiteral("Search"), fraSearch);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setFont(FormDesign::font(false));
    cmdSearch->setToolTip(QStringLiteral("Click to begin or continue a search."));
    cmdSearch->setAutoDefault(false);
    cmdSearch->setEnabled(false);
    connect(cmdSearch, &QPushButton::clicked, this, &frmMain::cmdSearch_Click);

    for (int i = 0; i < 7; ++i) {
        const DetailRow &row = DetailRows[i];
        auto *caption = new QLabel(QLatin1StringView(row.caption), fraNode);
        caption->setObjectName(QLatin1StringView(row.captionName));
        caption->setFont(FormDesign::font(false));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The flags can be longer than the frame is wide: they end in "..." rather than be cut.
        auto *value = i == 6 ? new ElidingLabel(QLatin1StringView(row.designCaption), fraNode)
                             : new QLabel(QLatin1StringView(row.designCaption), fraNode);
        value->setObjectName(QLatin1StringView(row.valueName));
        value->setFont(FormDesign::font(true));
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Assistive tools read the caption with its value.
        caption->setBuddy(value);
        m_captionLabels[i] = caption;
        m_valueLabels[i] = value;
    }
}

void frmMain::createMenus()
{
    auto addItem = [this](QMenu *menu, const char *name, const QString &caption, void (frmMain::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1StringView(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = addItem(mnuFile, "mnuFileOpen", QStringLiteral("&Open..."), &frmMain::mnuFileOpen_Click);
    mnuFileClose = addItem(mnuFile, "mnuFileClose", QStringLiteral("&Close"), &frmMain::mnuFileClose_Click);
    mnuFileSeperator = mnuFile->addSeparator();
    mnuFileSeperator->setObjectName(QStringLiteral("mnuFileSeperator"));
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("E&xit"), &frmMain::mnuFileExit_Click);

    mnuSettings = menuBar()->addMenu(QStringLiteral("&Settings"));
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    mnuSettingsConfig = addItem(mnuSettings, "mnuSettingsConfig", QStringLiteral("&Configuration..."),
                                &frmMain::mnuSettingsConfig_Click);

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpDonate = addItem(mnuHelp, "mnuHelpDonate", QStringLiteral("&Donate"), &frmMain::mnuHelpDonate_Click);
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", QStringLiteral("&About VMR"), &frmMain::mnuHelpAbout_Click);
}

// ---------------------------------------------------------------------------------------------
// Start and stop

bool frmMain::Form_Load()
{
    Busy = true;
    const bool versionAsked = !GetSwitchValue(QStringLiteral("/VER")).isEmpty()
        || !GetSwitchValue(QStringLiteral("/VERSION")).isEmpty();
    if (versionAsked) {
        Platform::showMessageBox(nullptr,
                                 {QStringLiteral("versionBox"), QString::fromUtf16(AppInfo::ApplicationTitle),
                                  QString::fromUtf16(AppInfo::AppVersion), QMessageBox::NoIcon, QMessageBox::Ok});
        return false;
    }

    CurrentPath.clear();
    emptyDetailLabels();
    m_options = modVelmora::LoadSettings();

    // Centred on the screen the first time it is shown.
    resize(FormDesign::pixelsX(this, DesignInnerWidth),
           FormDesign::pixelsY(this, DesignInnerHeight) + menuBar()->sizeHint().height());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    restorePanes();

    const QString pathGiven = trimBlanks(commandLine());
    if (FileExists(pathGiven)) {
        CurrentPath = pathGiven;
        LoadNodelist();
    } else if (m_options.LoadLastOnStartup) {
        CurrentPath = modVelmora::GetLastPath();
        if (FileExists(CurrentPath)) {
            LoadNodelist();
        } else {
            CurrentPath = modVelmora::FindNewestMatchingFile(CurrentPath);
            if (FileExists(CurrentPath))
                LoadNodelist();
        }
    }
    Busy = false;
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (Busy) {
        event->ignore();
        return;
    }
    modVelmora::SaveSettings(m_options);
    savePanes();
    event->accept();

    // Unload: every other window of the program goes first, then the program ends.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------------------------
// Loading

StationOptions frmMain::stationOptions() const
{
    return {m_options.ShowZoneStation, m_options.ShowRegionStation, m_options.ShowHostStation,
            m_options.ShowNodeStation};
}

void frmMain::LoadNodelist()
{
    emptyDetailLabels();
    setFileItemsEnabled(false);
    ClearNodelistTree();
    modVelmora::SaveLastPath(CurrentPath);
    noteNodelistChosen();

    if (!FileExists(trimBlanks(CurrentPath))) {
        setWindowTitle(WindowCaption);
        fraNodelist->setTitle(FrameCaption);
        setSearchEnabled(false);
        setFileItemsEnabled(true);
        return;
    }

    QString fileName = m_origin.displayName(trimBlanks(CurrentPath));
    Busy = true;
    setBusyPointer(true);
    setWindowTitle(WindowCaption + QStringLiteral(" - ") + fileName);
    fraNodelist->setTitle(FrameCaption + QStringLiteral(" (Loading...)"));
    QCoreApplication::processEvents();

    // A file may be an archive: what it holds is read as the plain list would be.
    std::optional<FileContent> content = m_origin.open(this, trimBlanks(CurrentPath));
    if (!content) {
        // Refused, or no member chosen: the window is as it is without a file.
        CurrentPath.clear();
        noteNodelistChosen();
        setWindowTitle(WindowCaption);
        fraNodelist->setTitle(FrameCaption);
        Busy = false;
        m_search.restart();
        setFileItemsEnabled(true);
        setSearchEnabled(false);
        setBusyPointer(false);
        return;
    }
    // The name of a list made in memory is known once the list is.
    fileName = m_origin.displayName(trimBlanks(CurrentPath));
    setWindowTitle(WindowCaption + QStringLiteral(" - ") + fileName);
    QCoreApplication::processEvents();

    Nodetree->setEnabled(false);
    std::optional<NodeStore> tree = buildNodeStore(std::move(*content), stationOptions());
    if (!tree) {
        // Memory ran out: nothing of the list stays, and the window goes on without it.
        Busy = false;
        m_search.restart();
        Nodetree->setEnabled(true);
        setFileItemsEnabled(true);
        setBusyPointer(false);
        return;
    }
    m_store = std::move(*tree);
    m_model->setTree(&m_store);
    m_search.setTree(&m_store);

    // A frame caption reads "&" as the mark of an access key: the name shows as it is written.
    fraNodelist->setTitle(FrameCaption + QStringLiteral(" (")
                          + ReplaceText(fileName, QStringLiteral("&"), QStringLiteral("&&")) + u')');
    Busy = false;
    m_search.restart();
    Nodetree->setEnabled(true);
    setFileItemsEnabled(true);
    setBusyPointer(false);
    checkListCrcLater();

    if (m_store.isEmpty()) {
        setSearchEnabled(false);
        return;
    }
    selectItem(m_store.count() - 1);
    Nodetree->collapseAll();
    const QModelIndex first = m_model->indexOfItem(0);
    selectItem(0);
    Nodetree->expand(first);
    ShowNodeDetails(0);
    Nodetree->scrollTo(first);
    Nodetree->viewport()->update();
    setSearchEnabled(true);
}

void frmMain::ClearNodelistTree()
{
    fraNodelist->setTitle(FrameCaption + QStringLiteral(" (Unloading...)"));
    Nodetree->setVisible(false);
    setBusyPointer(true);
    repaint();

    m_model->setTree(nullptr);
    m_search.setTree(nullptr);
    m_findResultsPane->clear();
    // Handing a large list's memory back to the system takes milliseconds: it is done once the
    // window is empty, when events next run (a load lets them run before it reads the new file).
    auto oldTree = std::make_shared<NodeStore>(std::exchange(m_store, NodeStore()));
    QTimer::singleShot(0, this, [oldTree = std::move(oldTree)] {});

    setWindowTitle(WindowCaption);
    fraNodelist->setTitle(FrameCaption);
    Nodetree->setVisible(true);
    setBusyPointer(false);
    emptyDetailLabels();
    ++m_listGeneration;
    if (m_listInformation)
        m_listInformation->close();
    updatePublishedListCommands();
    repaint();
}

void frmMain::setBusyPointer(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// ---------------------------------------------------------------------------------------------
// Details and search

void frmMain::emptyDetailLabels()
{
    for (QLabel *label : m_valueLabels)
        label->clear();
    m_valueLabels[6]->setToolTip(QString());
    if (m_entryPane)
        m_entryPane->clear();
}

void frmMain::showDetails(const NodeDetails &details)
{
    const QString *texts[7] = {&details.address, &details.station, &details.sysop, &details.location,
                               &details.phone,   &details.speed,   &details.flags};
    for (int i = 0; i < 7; ++i)
        m_valueLabels[i]->setText(shownText(*texts[i]));
}

void frmMain::ShowNodeDetails(qsizetype item)
{
    if (const std::optional<NodeDetails> details = deriveNodeDetails(m_store, item)) {
        showDetails(*details);
        showEntryDetails(item);
    }
}

qsizetype frmMain::selectedItem() const
{
    const QModelIndexList selected = Nodetree->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? NodeStore::NoItem : m_model->itemOfIndex(selected.constFirst());
}

void frmMain::selectItem(qsizetype item)
{
    const QModelIndex index = m_model->indexOfItem(item);
    Nodetree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    Nodetree->scrollTo(index); // expands the item's collapsed ancestors
}

void frmMain::cmdSearch_Click()
{
    const SearchOutcome outcome = m_search.press(AddressSearch->text());
    switch (outcome.result) {
    case SearchOutcome::Result::Found:
        selectItem(outcome.item);
        ShowNodeDetails(outcome.item);
        Nodetree->setFocus();
        break;
    case SearchOutcome::Result::NoMatch:
        // As QMessageBox::information() shows it: OK is the default button.
        Platform::showMessageBox(this,
                                 {QString(), QStringLiteral("Search"), QStringLiteral("Search found no more matches."),
                                  QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
        break;
    default:
        break;
    }
}

void frmMain::Nodetree_Click()
{
    m_search.restart();
    cmdSearch->setDefault(false);
}

void frmMain::AddressSearch_Click()
{
    m_search.restart();
    cmdSearch->setDefault(true);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A press on a control that is greyed out does nothing.
        if (watched == Nodetree->viewport() && Nodetree->isEnabled())
            Nodetree_Click();
        else if (watched == AddressSearch && AddressSearch->isEnabled())
            AddressSearch_Click();
    } else if (event->type() == QEvent::Resize && watched == m_inner) {
        Form_Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Menus

void frmMain::setFileItemsEnabled(bool enabled)
{
    mnuFileOpen->setEnabled(enabled);
    mnuFileClose->setEnabled(enabled);
    mnuFileExit->setEnabled(enabled);
    m_recentFilesMenu->setCommandsEnabled(enabled);
    m_newerListNotice->setCommandsEnabled(enabled);
    // A confirmed station-name change reloads the nodelist: never inside a load that is running.
    mnuSettingsConfig->setEnabled(enabled);
    updatePublishedListCommands();
}

void frmMain::setSearchEnabled(bool enabled)
{
    AddressSearch->setEnabled(enabled);
    cmdSearch->setEnabled(enabled);
    m_findAction->setEnabled(enabled);
    m_findNextAction->setEnabled(enabled);
    m_findAllAction->setEnabled(enabled);
    m_copyAddressAction->setEnabled(enabled);
}

bool frmMain::ChooseNodelistFile()
{
    const QString chosen = Platform::getOpenFileName(this,
                                                     {QStringLiteral("Select Nodelist"), modVelmora::GetLastPath()});
    if (chosen.isEmpty())
        return false;
    CurrentPath = trimBlanks(chosen);
    return true;
}

void frmMain::mnuFileOpen_Click()
{
    if (ChooseNodelistFile())
        LoadNodelist();
}

void frmMain::mnuFileClose_Click()
{
    ClearNodelistTree();
    CurrentPath.clear();
    modVelmora::SaveLastPath(QString());
    setSearchEnabled(false);
    noteNodelistChosen();
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::mnuSettingsConfig_Click()
{
    frmConfig dialog(this, m_options);
    dialog.exec();
    m_options = dialog.options();
    // The tree is rebuilt from the file, so the new station names show at once.
    if (!trimLeadingBlanks(CurrentPath).isEmpty() && dialog.DisplayOptionsChanged()) {
        m_origin.reloadNextOpen(); // the same member of an archive, the same list made by a NODEDIFF
        LoadNodelist();
    }
}

void frmMain::mnuHelpDonate_Click()
{
    // Built from encoded text as it stands, so that the "%20" and the account reach the payment
    // page unchanged.
    const QString itemName = QString::fromLatin1(
        QUrl::toPercentEncoding(QString::fromUtf16(AppInfo::ProductName) + QStringLiteral(" Donation")));
    const QString address = QString::fromUtf16(AppInfo::DonationHost) + QStringLiteral("/cgi-bin/webscr?")
        + QStringLiteral("cmd=_xclick&business=") + QString::fromUtf16(AppInfo::DonationAccount)
        + QStringLiteral("&item_name=") + itemName + QStringLiteral("&no_note=1&currency_code=USD&tax=0");
    const QUrl donationPage = QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode);

    // A browser that cannot be started at all is logged; what the browser does next is its own
    // affair, and the user is told nothing either way.
    if (!Platform::openUrl(donationPage)) {
        LogError(QStringLiteral("mnuHelpDonate_Click"), QString::fromUtf16(AppInfo::AppVersion), objectName(),
                 QStringLiteral("The donation page could not be handed to the web browser."), DefaultErrorLogName);
    }
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout box(this);
    box.exec();
}

// ---------------------------------------------------------------------------------------------
// Layout

void frmMain::Form_Resize()
{
    const float innerWidth = float(m_inner->width()) * 1440.0f / float(logicalDpiX());
    const float innerHeight = float(m_inner->height()) * 1440.0f / float(logicalDpiY());
    m_placement = layoutMainWindow(m_placement, innerWidth, innerHeight);
    placeControls();
}

void frmMain::placeControls()
{
    auto place = [this](QWidget *widget, const TwipsRect &rect) { widget->setGeometry(FormDesign::pixels(this, rect)); };
    place(fraNodelist, m_placement.fraNodelist);
    place(Nodetree, m_placement.Nodetree);
    place(fraSearch, m_placement.fraSearch);
    place(AddressSearch, m_placement.AddressSearch);
    place(cmdSearch, m_placement.cmdSearch);
    place(fraNode, m_placement.fraNode);
    for (int i = 0; i < 7; ++i) {
        place(m_captionLabels[i], m_placement.captionLabels[size_t(i)]);
        place(m_valueLabels[i], m_placement.valueLabels[size_t(i)]);
    }
    update();
}

// ---------------------------------------------------------------------------------------------
// Desktop additions

void frmMain::addDesktopCommands()
{
    mnuFileOpen->setShortcuts(StandardKeys::withKey(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    mnuFileClose->setShortcuts(StandardKeys::withKey(QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W)));
    mnuFileExit->setShortcuts(StandardKeys::withKey(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));

    // A menu of its own for the search keys, where desktop programs keep them: after File.
    m_editMenu = new QMenu(QStringLiteral("&Edit"), this);
    m_editMenu->setObjectName(QStringLiteral("mnuEdit"));
    menuBar()->insertMenu(mnuSettings->menuAction(), m_editMenu);
    m_findAction = m_editMenu->addAction(QStringLiteral("&Find"), this, &frmMain::findInSearchBox);
    m_findAction->setObjectName(QStringLiteral("mnuEditFind"));
    m_findAction->setShortcuts(StandardKeys::withKey(QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F)));
    m_findNextAction = m_editMenu->addAction(QStringLiteral("Find &Next"), this, &frmMain::findNext);
    m_findNextAction->setObjectName(QStringLiteral("mnuEditFindNext"));
    m_findNextAction->setShortcuts(StandardKeys::withKey(QKeySequence::FindNext, QKeySequence(Qt::Key_F3)));
    m_findAction->setEnabled(false);
    m_findNextAction->setEnabled(false);

    new SearchEnterKey(cmdSearch, Nodetree, this);

    // After the design's Open and Close, before the separator that sets Exit apart.
    m_recentFilesMenu = new RecentFilesMenu(mnuFile);
    mnuFile->insertMenu(mnuFileSeperator, m_recentFilesMenu);
    connect(m_recentFilesMenu, &RecentFilesMenu::openRequested, this, &frmMain::openNodelist);

    // Made after every control, so that it sees the search box, which takes drops of text.
    auto *drops = new FileDropHandler(this, [this] { return Busy; });
    connect(drops, &FileDropHandler::fileDropped, this, &frmMain::openNodelist);

    // Below the design's controls, outside the area they are laid out in.
    m_newerListNotice = new NewerListNotice(this);
    setStatusBar(m_newerListNotice);
    connect(m_newerListNotice, &NewerListNotice::openRequested, this, &frmMain::openNodelist);
}

void frmMain::openNodelist(const QString &path)
{
    // The Open dialog takes only a file that is there; so does every other way in.
    if (Busy || !FileExists(trimBlanks(path)))
        return;
    CurrentPath = trimBlanks(path);
    LoadNodelist();
}

void frmMain::noteNodelistChosen()
{
    // Only a file that is there counts as opened.
    RecentFiles::noteOpened(CurrentPath);
    m_newerListNotice->watch(CurrentPath);
}

void frmMain::findInSearchBox()
{
    if (Busy || !AddressSearch->isEnabled())
        return;
    // As a click in the box would: the next search starts from the top and Enter presses Search.
    AddressSearch->setFocus(Qt::ShortcutFocusReason);
    AddressSearch->selectAll();
    AddressSearch_Click();
}

void frmMain::findNext()
{
    if (!Busy && cmdSearch->isEnabled())
        cmdSearch->click();
}

// ---------------------------------------------------------------------------------------------
// Lists as they are published

void frmMain::addPublishedListCommands()
{
    // After the design's items and Recent Files, in a group of their own before Exit.
    mnuFile->insertSeparator(mnuFileSeperator)->setObjectName(QStringLiteral("mnuFilePublishedSeparator"));
    auto addItem = [this](const char *name, const QString &caption, void (frmMain::*handler)()) {
        auto *action = new QAction(caption, mnuFile);
        action->setObjectName(QLatin1StringView(name));
        connect(action, &QAction::triggered, this, handler);
        mnuFile->insertAction(mnuFileSeperator, action);
        return action;
    };
    m_saveAsAction = addItem("mnuFileSaveAs", QStringLiteral("Save &As..."), &frmMain::saveListAs);
    m_saveAsAction->setShortcuts(
        StandardKeys::withKey(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    m_applyNodediffAction = addItem("mnuFileApplyNodediff", QStringLiteral("Apply Node&diff..."),
                                    &frmMain::applyNodediff);
    m_listInformationAction = addItem("mnuFileListInformation", QStringLiteral("List &Information..."),
                                      &frmMain::showListInformation);
    m_listInformationAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    updatePublishedListCommands();
}

void frmMain::updatePublishedListCommands()
{
    if (!m_listInformationAction)
        return;
    // A list is loaded when a file was read into the line table, even one without items.
    const bool loaded = !Busy && mnuFileOpen->isEnabled() && m_store.lines().upperBound() > 0;
    m_saveAsAction->setEnabled(loaded);
    m_applyNodediffAction->setEnabled(loaded);
    m_listInformationAction->setEnabled(loaded && !m_store.isEmpty());
}

void frmMain::checkListCrcLater()
{
    QTimer::singleShot(0, this, [this, generation = m_listGeneration] {
        if (generation != m_listGeneration || Busy)
            return;
        if (checkNodelistCrc(m_store.lines()) != NodelistInfo::CrcCheck::Mismatch)
            return;
        const QString name = m_origin.displayName(trimBlanks(CurrentPath));
        fraNodelist->setTitle(FrameCaption + QStringLiteral(" (")
                              + ReplaceText(name, QStringLiteral("&"), QStringLiteral("&&"))
                              + QStringLiteral(", CRC mismatch)"));
    });
}

void frmMain::showListInformation()
{
    if (Busy || m_store.isEmpty())
        return;
    if (!m_listInformation) {
        m_listInformation = new ListInformationDialog(this);
        m_listInformation->setAttribute(Qt::WA_DeleteOnClose);
    }
    const QString path = trimBlanks(CurrentPath);
    const QString file = m_origin.isInMemory()
        ? QStringLiteral("%1, made by a NODEDIFF from %2 (not saved)").arg(m_origin.displayName(path), path)
        : path;
    setBusyPointer(true);
    m_listInformation->showList(file, m_origin.memberName(), describeNodelist(m_store.lines()));
    setBusyPointer(false);
    m_listInformation->show();
    m_listInformation->activateWindow();
}

void frmMain::applyNodediff()
{
    if (Busy || m_store.lines().upperBound() == 0)
        return;
    const std::optional<NodediffResult> result = PublishedListCommands::applyNodediff(this, m_store.lines(),
                                                                                      trimBlanks(CurrentPath));
    if (!result)
        return;
    m_origin.setListInMemory(trimBlanks(CurrentPath), result->bytes, result->fileName);
    LoadNodelist();
}

void frmMain::saveListAs()
{
    if (Busy || m_store.lines().upperBound() == 0)
        return;
    const QString path = trimBlanks(CurrentPath);
    // A list that is no file of its own is saved under its standard name; a plain file under its own.
    const QString name = m_origin.isInMemory() || !m_origin.memberName().isEmpty()
        ? PublishedListCommands::defaultSaveName(m_store.lines(), FileNameOf(m_origin.memberName()))
        : FileNameOf(path);
    const QString saved = PublishedListCommands::saveAs(this, m_store.lines(),
                                                        QFileInfo(path).absolutePath() + u'/' + name);
    // A list made in memory is that file from now on.
    if (!saved.isEmpty() && m_origin.isInMemory()) {
        CurrentPath = saved;
        LoadNodelist();
    }
}

// ---------------------------------------------------------------------------------------------
// Entry details, Find All and copying

void frmMain::addEntryCommands()
{
    m_editMenu->addSeparator();
    m_findAllAction = m_editMenu->addAction(QStringLiteral("Find &All..."), this, &frmMain::findAll);
    m_findAllAction->setObjectName(QStringLiteral("mnuEditFindAll"));
    m_findAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    m_copyAddressAction = m_editMenu->addAction(QStringLiteral("&Copy Address"), this, &frmMain::copyAddress);
    m_copyAddressAction->setObjectName(QStringLiteral("mnuEditCopyAddress"));
    // Ctrl+C copies the address while the tree has the focus; elsewhere it copies selected text
    // (the Entry pane's host:port, the search box).
    m_copyAddressAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_copyAddressAction->setShortcutContext(Qt::WidgetShortcut);
    Nodetree->addAction(m_copyAddressAction);
    m_findAllAction->setEnabled(false);
    m_copyAddressAction->setEnabled(false);

    m_entryPane = new EntryPane(this);
    m_entryPane->setExtent(FormDesign::pixelsX(this, float(PaneSettings::DefaultEntryWidth)));
    m_findResultsPane = new FindResultsPane(this);
    m_findResultsPane->setExtent(FormDesign::pixelsY(this, float(PaneSettings::DefaultResultsHeight)));
    connect(m_findResultsPane, &FindResultsPane::itemChosen, this, &frmMain::showFoundItem);

    m_viewMenu = new QMenu(QStringLiteral("&View"), this);
    m_viewMenu->setObjectName(QStringLiteral("mnuView"));
    menuBar()->insertMenu(mnuSettings->menuAction(), m_viewMenu);
    const auto addPaneItem = [this](GrowingPane *pane, const char *name, const QString &caption) {
        QAction *action = m_viewMenu->addAction(caption);
        action->setObjectName(QLatin1StringView(name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, pane, &GrowingPane::setShown);
        connect(pane, &GrowingPane::shownChanged, action, &QAction::setChecked);
        return action;
    };
    m_entryPaneAction = addPaneItem(m_entryPane, "mnuViewEntryDetails", QStringLiteral("&Entry Details"));
    m_entryPaneAction->setShortcut(QKeySequence(Qt::Key_F9));
    m_findResultsAction = addPaneItem(m_findResultsPane, "mnuViewFindResults", QStringLiteral("&Find Results"));
    // The pane fills in when it is shown.
    connect(m_entryPane, &GrowingPane::shownChanged, this, [this](bool shown) {
        if (shown)
            showEntryDetails(selectedItem());
    });

    // A double-click on an entry without children opens its details.
    connect(Nodetree, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const qsizetype item = m_model->itemOfIndex(index);
        if (item != NodeStore::NoItem && m_store.childCount(item) == 0)
            m_entryPane->setShown(true);
    });
    Nodetree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Nodetree, &QWidget::customContextMenuRequested, this, &frmMain::showTreeContextMenu);
}

void frmMain::showEntryDetails(qsizetype item)
{
    if (item == NodeStore::NoItem)
        return;
    const std::optional<DecodedEntry> entry = decodeEntry(m_store, item, LocalClock::system());
    if (!entry)
        return;
    // A tooltip reads markup: the record's texts go in escaped, one line each.
    QLabel *flags = m_valueLabels[6];
    const QString meanings = flagMeaningLines(*entry);
    flags->setToolTip(flags->text().isEmpty() && meanings.isEmpty() ? QString()
                                                                    : QStringLiteral("<p style='white-space:pre'>")
                              + (flags->text() + u'\n' + meanings).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))
                              + QStringLiteral("</p>"));
    if (m_entryPane->isShown())
        m_entryPane->showEntry(*entry);
}

void frmMain::findAll()
{
    if (Busy || m_store.isEmpty())
        return;
    setBusyPointer(true);
    FindAllResult found = ::findAll(m_store, AddressSearch->text());
    m_findResultsPane->setResults(&m_store, std::move(found.items), found.complete);
    setBusyPointer(false);
    m_findResultsPane->setShown(true);
    m_findResultsPane->view()->setFocus();
}

void frmMain::showFoundItem(qsizetype item)
{
    if (item < 0 || item >= m_store.count())
        return;
    selectItem(item);
    ShowNodeDetails(item);
}

void frmMain::copyAddress()
{
    const qsizetype item = selectedItem();
    if (item != NodeStore::NoItem)
        QGuiApplication::clipboard()->setText(addressOfPath(m_store.fullPath(item)));
}

void frmMain::copyLine()
{
    const qsizetype item = selectedItem();
    if (item != NodeStore::NoItem)
        QGuiApplication::clipboard()->setText(m_store.lines().text(m_store.line(item)));
}

void frmMain::copyBinkpHost()
{
    const qsizetype item = selectedItem();
    if (const std::optional<DecodedEntry> entry = decodeEntry(m_store, item, LocalClock::system())) {
        for (const InternetService &service : entry->services) {
            if (service.protocol == ServiceProtocol::Binkp && service.host) {
                QGuiApplication::clipboard()->setText(endpointText(service));
                return;
            }
        }
    }
}

void frmMain::showTreeContextMenu(const QPoint &position)
{
    const QModelIndex index = Nodetree->indexAt(position);
    const qsizetype item = m_model->itemOfIndex(index);
    if (!index.isValid() || item == NodeStore::NoItem || Busy)
        return;
    selectItem(item);
    ShowNodeDetails(item);
    bool hasBinkpHost = false;
    if (const std::optional<DecodedEntry> entry = decodeEntry(m_store, item, LocalClock::system())) {
        hasBinkpHost = std::any_of(entry->services.cbegin(), entry->services.cend(), [](const InternetService &service) {
            return service.protocol == ServiceProtocol::Binkp && service.host;
        });
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("NodetreeContextMenu"));
    menu.addAction(QStringLiteral("Copy &Address"), this, &frmMain::copyAddress)
        ->setObjectName(QStringLiteral("mnuCopyAddress"));
    menu.addAction(QStringLiteral("Copy &Line"), this, &frmMain::copyLine)->setObjectName(QStringLiteral("mnuCopyLine"));
    if (hasBinkpHost) {
        menu.addAction(QStringLiteral("Copy &binkp Host"), this, &frmMain::copyBinkpHost)
            ->setObjectName(QStringLiteral("mnuCopyBinkpHost"));
    }
    menu.exec(Nodetree->viewport()->mapToGlobal(position));
}

void frmMain::restorePanes()
{
    const PaneSettings::Panes panes = PaneSettings::read();
    m_entryPane->setExtent(FormDesign::pixelsX(this, float(panes.entryWidth)));
    m_findResultsPane->setExtent(FormDesign::pixelsY(this, float(panes.resultsHeight)));
    m_entryPane->setShown(panes.entryVisible);
    m_findResultsPane->setShown(panes.resultsVisible);
}

void frmMain::savePanes() const
{
    const auto twips = [](int pixels, int dpi) {
        return std::clamp(qRound(float(pixels) * 1440.0f / float(dpi)), PaneSettings::LeastSize, PaneSettings::MostSize);
    };
    PaneSettings::write({m_entryPane->isShown(), twips(m_entryPane->extent(), logicalDpiX()),
                         m_findResultsPane->isShown(), twips(m_findResultsPane->extent(), logicalDpiY())});
}
