/*
 * Builds the main window of the nodelist viewer, places its frames, tree, search box and detail
 * labels by hand, and mirrors the NodelistDocument it owns. The document drives the window. Its
 * phaseChanged signal moves the captions, pointer and tree through clearing, reading, building and
 * loading. Its stateChanged signal enables the menu items, the search controls and every
 * controller's commands. The window adds its own menu items before the controllers are made, so
 * within a shared group its items come first. The controllers, with WindowGeometry last, restore
 * their state once the window is shown and save it when it closes.
 */
#include "ui/frmMain.h"

#include "common/AppInfo.h"
#include "common/ErrorLog.h"
#include "common/modCommonFunctions.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/ListSession.h"
#include "ui/AsOfDateCommands.h"
#include "ui/ChangeCommands.h"
#include "ui/ChangesPane.h"
#include "ui/CheckCommands.h"
#include "ui/DesktopCommands.h"
#include "ui/DesktopIdentity.h"
#include "ui/ElidingLabel.h"
#include "ui/EntryCommands.h"
#include "ui/FormDesign.h"
#include "ui/HistoryCommands.h"
#include "ui/ListCommands.h"
#include "ui/NodeTreeView.h"
#include "ui/PlainToolTip.h"
#include "ui/Platform.h"
#include "ui/ProbeCommands.h"
#include "ui/PublishedListCommands.h"
#include "ui/StandardKeys.h"
#include "ui/TrendsCommands.h"
#include "ui/WindowGeometry.h"
#include "ui/WindowMenus.h"
#include "ui/frmAbout.h"
#include "ui/frmConfig.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

using namespace modCommonFunctions;

namespace {

const QString WindowCaption = QString::fromUtf16(AppInfo::ApplicationTitle);
const QString FrameCaption = QStringLiteral("Nodelist Tree");

// One row of the Node Information frame: the caption label's object name and text, then the value
// label's object name and the text it shows until emptyDetailLabels clears it.
struct DetailRow
{
    const char *captionName;
    const char *caption;
    const char *valueName;
    const char *designCaption;
};

// The value labels follow this row order, and showDetails fills label i from
// NodeDetails::texts()[i], so both must list the fields alike; the row at FlagsRow gets an
// ElidingLabel.
constexpr DetailRow DetailRows[] = {
    {"lblAddress", "Address:", "FidoAddress", "Fido Address"},
    {"lblStation", "Station:", "FidoStation", "Fido Station"},
    {"lblSysop", "SysOp:", "FidoSysop", "Fido SysOp"},
    {"lblLocation", "Location:", "FidoLocation", "Fido Location"},
    {"lblPhone", "Phone:", "FidoPhone", "Fido Phone"},
    {"lblSpeed", "Speed:", "FidoSpeed", "Fido Speed"},
    {"lblFlags", "Flags:", "FidoFlags", "Fido Flags"},
};

// A frame caption reads "&" as the mark of an access key, and a window title "[*]" as the place of
// its modified mark: a name shows as it is written.
QString asCaptionText(const QString &text)
{
    // Example: a name "R&D" becomes "R&&D", which the frame title shows as R&D.
    return ReplaceText(text, QStringLiteral("&"), QStringLiteral("&&"));
}

QString asTitleText(const QString &text)
{
    return ReplaceText(text, QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

} // namespace

// Made with the standard controllers; the other constructor takes any list of makers.
frmMain::frmMain(QWidget *parent)
    : frmMain(standardControllers(), parent)
{
}

frmMain::frmMain(const std::vector<ControllerMaker> &controllers, QWidget *parent)
    : ControllerHost(parent)
    , m_document(new NodelistDocument(this, this))
    , m_model(new NodeTreeModel(this))
    , m_placement(designPlacement())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(WindowCaption);
    setWindowIcon(DesktopIdentity::icon());
    setFont(FormDesign::font(false));
    createControls();
    createMenus();
    // Hands the default station options to the document before any list can load; Form_Load later
    // replaces them with the saved ones.
    setOptions(m_options);

    NodelistDocument &list = document();
    connect(&list, &NodelistDocument::phaseChanged, this, &frmMain::showPhase);
    connect(&list, &NodelistDocument::stateChanged, this, &frmMain::updateActionState);
    // Comes after createMenus, so the window's own items come first in any group a controller also
    // fills.
    addControllers(controllers);
    // Runs once every controller exists, so each one starts from the document's current state.
    updateActionState();
}

frmMain::~frmMain()
{
    // The view may ask the model for data while it goes; the tree must still be there then.
    m_model->setTree(nullptr);
}

std::vector<ControllerMaker> frmMain::standardControllers()
{
    // addControllers makes them in this order, and restoreState, saveState and updateActionState
    // visit them in the same order.
    return {&makeController<DesktopCommands>, &makeController<PublishedListCommands>, &makeController<EntryCommands>,
            &makeController<ListCommands>,    &makeController<ChangeCommands>,        &makeController<HistoryCommands>,
            &makeController<CheckCommands>,   &makeController<ProbeCommands>,         &makeController<TrendsCommands>,
            &makeController<AsOfDateCommands>};
}

void frmMain::addControllers(const std::vector<ControllerMaker> &controllers)
{
    // Each block of commands beyond the design: its menu items, panes and keys are its own.
    for (const ControllerMaker make : controllers)
        m_controllers.push_back(make(*this, this));
    // Last, so that the size it remembers, panes included, is the last word.
    m_controllers.push_back(new WindowGeometry(*this, this));
}

NodelistDocument &frmMain::document() const
{
    return *m_document;
}

void frmMain::createControls()
{
    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("innerArea"));
    setCentralWidget(m_inner);
    // No layout manager places these controls: m_inner's Resize events reach eventFilter, which
    // lays everything out again.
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
    Nodetree->setNodeModel(m_model);
    // Presses on the viewport, where the rows are drawn, reach eventFilter as Nodetree_Click.
    Nodetree->viewport()->installEventFilter(this);
    Nodetree->raise();
    // A mouse click shows the clicked item's details.
    connect(Nodetree, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { ShowNodeDetails(m_model->itemOfIndex(index)); });
    // Moving through the tree with the keyboard shows each entry as a click would.
    // A search that continues goes on after whatever item is selected at that moment.
    connect(Nodetree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { document().search().setSelectedItem(selectedItem()); });
    // An invalid current index leaves the labels as they are.
    connect(Nodetree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            ShowNodeDetails(m_model->itemOfIndex(current));
    });

    AddressSearch = new QLineEdit(fraSearch);
    AddressSearch->setObjectName(QStringLiteral("AddressSearch"));
    AddressSearch->setAccessibleName(QStringLiteral("Node Search"));
    AddressSearch->setFont(FormDesign::font(false));
    AddressSearch->setToolTip(QStringLiteral("Search by keyword, address or a specific field."));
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
    // Kept from being auto-default, so only AddressSearch_Click makes it the default button, and
    // Nodetree_Click takes that away again.
    cmdSearch->setAutoDefault(false);
    connect(cmdSearch, &QPushButton::clicked, this, &frmMain::cmdSearch_Click);

    // Value labels start with their design text in bold; as plain text, node data that looks like
    // markup shows as typed.
    for (int i = 0; i < DetailRowCount; ++i) {
        const DetailRow &row = DetailRows[i];
        auto *caption = new QLabel(QLatin1StringView(row.caption), fraNode);
        caption->setObjectName(QLatin1StringView(row.captionName));
        caption->setFont(FormDesign::font(false));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The flags can be longer than the frame is wide: they end in "..." rather than be cut.
        auto *value = i == FlagsRow ? new ElidingLabel(QLatin1StringView(row.designCaption), fraNode)
                                    : new QLabel(QLatin1StringView(row.designCaption), fraNode);
        value->setObjectName(QLatin1StringView(row.valueName));
        value->setFont(FormDesign::font(true));
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Assistive tools read the caption with its value.
        caption->setBuddy(value);
        m_captionLabels[size_t(i)] = caption;
        m_valueLabels[size_t(i)] = value;
    }
}

void frmMain::createMenus()
{
    // Made before any item is added, since WindowMenus lays out every menu and separator at once.
    m_menus = std::make_unique<WindowMenus>(menuBar());
    // Each item is parented to its group's menu and wired to one of frmMain's slots.
    auto addItem = [this](MenuGroup group, const char *name, const QString &caption, void (frmMain::*handler)()) {
        QAction *action = m_menus->addAction(group, name, caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    mnuFileOpen = addItem(MenuGroup::FileOpen, "mnuFileOpen", QStringLiteral("&Open..."), &frmMain::mnuFileOpen_Click);
    mnuFileClose = addItem(MenuGroup::FileClose, "mnuFileClose", QStringLiteral("&Close"), &frmMain::mnuFileClose_Click);
    mnuFileExit = addItem(MenuGroup::FileExit, "mnuFileExit", QStringLiteral("E&xit"), &frmMain::mnuFileExit_Click);
    // The keys desktop programs have for these: the platform's own, and the ones the menus name.
    mnuFileOpen->setShortcuts(StandardKeys::withKey(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    mnuFileClose->setShortcuts(StandardKeys::withKey(QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W)));
    mnuFileExit->setShortcuts(StandardKeys::withKey(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));

    mnuSettingsConfig = addItem(MenuGroup::SettingsConfiguration, "mnuSettingsConfig",
                                QStringLiteral("&Configuration..."), &frmMain::mnuSettingsConfig_Click);
    addItem(MenuGroup::Help, "mnuHelpDonate", QStringLiteral("&Donate"), &frmMain::mnuHelpDonate_Click);
    addItem(MenuGroup::Help, "mnuHelpAbout", QStringLiteral("&About VMR"), &frmMain::mnuHelpAbout_Click);
}

void frmMain::setOptions(const modVelmora::AppOptions &options)
{
    m_options = options;
    // The four station options pass to the document in the order zone, region, host, node.
    document().setStationOptions({m_options.ShowZoneStation != 0, m_options.ShowRegionStation != 0,
                                  m_options.ShowHostStation != 0, m_options.ShowNodeStation != 0});
}

// ---------------------------------------------------------------------------------------------
// Start and stop

bool frmMain::Form_Load()
{
    // Busy from here on, so closeEvent refuses to close the window while it starts.
    document().setBusy(true);
    // Either /VER or /VERSION on the command line shows the version alone and answers false,
    // before the window is shown or a list is opened.
    const bool versionAsked = !GetSwitchValue(QStringLiteral("/VER")).isEmpty()
        || !GetSwitchValue(QStringLiteral("/VERSION")).isEmpty();
    if (versionAsked) {
        Platform::showMessageBox(nullptr,
                                 {QStringLiteral("versionBox"), QString::fromUtf16(AppInfo::ApplicationTitle),
                                  QString::fromUtf16(AppInfo::AppVersion), QMessageBox::NoIcon, QMessageBox::Ok});
        return false;
    }

    // Starts with no path, and clears the design texts the value labels were made with.
    document().setPath({});
    emptyDetailLabels();
    setOptions(modVelmora::LoadSettings());

    // Centred on the screen the first time it is shown.
    resize(FormDesign::pixelsX(this, DesignInnerWidth),
           FormDesign::pixelsY(this, DesignInnerHeight) + menuBar()->sizeHint().height());
    // Sized from the design's inner area plus the menu bar's height. The window is then moved by
    // the difference between the two centres, so that it sits in the middle of the screen's
    // available area.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Shown before the controllers restore their state, so a remembered size applies after the
    // centring above.
    show();
    for (WindowController *controller : m_controllers)
        controller->restoreState();

    // Taken against the folder the program starts in: the path is stored and watched whole.
    const QString pathGiven = absolutePath(trimBlanks(commandLine()));
    // The path given on the command line and m_listsGiven go to the document, together with
    // LoadLastOnStartup.
    document().openAtStart({pathGiven, m_listsGiven}, m_options.LoadLastOnStartup);
    document().setBusy(false);
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A close asked for during a load or at start is ignored, and the window stays open.
    if (document().isBusy()) {
        event->ignore();
        return;
    }
    // Settings, the document's state for the next start and each controller's state are saved
    // before the close is accepted.
    modVelmora::SaveSettings(m_options);
    document().keepForNextStart();
    for (const WindowController *controller : m_controllers)
        controller->saveState();
    event->accept();

    // Unload: every other window of the program goes first, then the program ends.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Walks the top-level windows from last to first, skipping this one and any that are hidden.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
    // Ends the event loop whether or not every other window agreed to close.
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------------------------
// Loading

void frmMain::LoadNodelist()
{
    document().load();
}

void frmMain::ClearNodelistTree()
{
    document().clear();
}

void frmMain::showPhase(NodelistDocument::Phase phase)
{
    using Phase = NodelistDocument::Phase;
    switch (phase) {
    case Phase::Clearing:
        emptyDetailLabels();
        fraNodelist->setTitle(FrameCaption + QStringLiteral(" (Unloading...)"));
        Nodetree->setVisible(false);
        // The model lets go of the store here, while the tree is hidden.
        m_model->setTree(nullptr);
        setBusyPointer(true);
        // repaint(), unlike update(), paints at once, so the new caption shows without waiting for
        // the event loop.
        repaint();
        break;
    case Phase::Empty:
        setWindowTitle(WindowCaption);
        fraNodelist->setTitle(FrameCaption);
        fraNodelist->setToolTip(QString());
        Nodetree->setVisible(true);
        setBusyPointer(false);
        emptyDetailLabels();
        repaint();
        break;
    case Phase::Reading:
        setBusyPointer(true);
        // The display name is escaped, so a "[*]" in it shows as written.
        setWindowTitle(WindowCaption + QStringLiteral(" - ") + asTitleText(document().displayName()));
        fraNodelist->setTitle(FrameCaption + QStringLiteral(" (Loading...)"));
        break;
    case Phase::Building:
        // A disabled tree also makes eventFilter ignore presses on it until Loaded or Failed
        // enables it again.
        Nodetree->setEnabled(false);
        break;
    case Phase::Failed:
        // The captions stay as the load left them.
        Nodetree->setEnabled(true);
        setBusyPointer(false);
        break;
    case Phase::Loaded:
        showLoadedList();
        break;
    }
}

void frmMain::showLoadedList()
{
    const NodeStore &store = document().store();
    // The model shows the loaded store; the caption then gets the list's name with no note.
    m_model->setTree(&store);
    showListNote({});
    Nodetree->setEnabled(true);
    setBusyPointer(false);
    // An empty store has no first item to select, so the tree is left enabled and blank.
    if (store.isEmpty())
        return;
    Nodetree->selectItem(store.count() - 1);
    Nodetree->collapseAll();
    // Item 0 is selected, expanded and scrolled to, and its details shown, so the list opens at
    // its top.
    const QModelIndex first = m_model->indexOfItem(0);
    Nodetree->selectItem(0);
    Nodetree->expand(first);
    ShowNodeDetails(0);
    Nodetree->scrollTo(first);
    Nodetree->viewport()->update();
}

void frmMain::showListNote(const QString &note)
{
    // Several lists are named in the tree, each by its own item.
    const NodeStore &store = document().store();
    // Example: three lists and the note "partial" give "Nodelist Tree (3 lists, partial)", with a
    // tool tip naming each list on its own line; one list gives its escaped display name and no
    // tool tip.
    const qsizetype lists = store.listCount();
    const QString name = lists > 1 ? QStringLiteral("%1 lists").arg(lists) : asCaptionText(document().displayName());
    const QString noted = note.isEmpty() ? name : name + QStringLiteral(", ") + note;
    fraNodelist->setTitle(FrameCaption + QStringLiteral(" (") + noted + u')');
    QStringList names;
    for (qsizetype list = 0; lists > 1 && list < lists; ++list)
        names.append(store.listName(list));
    fraNodelist->setToolTip(names.isEmpty() ? QString() : plainToolTip(names.join(u'\n')));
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
    // Every value is emptied, the flags' tool tip too, then listeners are told the details are
    // gone.
    for (QLabel *label : m_valueLabels)
        label->clear();
    m_valueLabels[FlagsRow]->setToolTip(QString());
    Q_EMIT detailsCleared();
}

void frmMain::showDetails(const NodeDetails &details)
{
    // texts() is indexed like DetailRows; each text passes through shownText before its label gets
    // it.
    const std::array<QString, DetailRowCount> texts = details.texts();
    for (size_t i = 0; i < texts.size(); ++i)
        m_valueLabels[i]->setText(shownText(texts[i]));
}

void frmMain::ShowNodeDetails(qsizetype item)
{
    const NodeStore &store = document().store();
    // Three outcomes: an entry shows its details; a list's own item inside the store empties the
    // labels; any other item, including one out of range, changes nothing. detailsShown goes out
    // only in the first two cases.
    if (const std::optional<NodeDetails> details = deriveNodeDetails(store, item)) {
        showDetails(*details);
        Q_EMIT detailsShown(item);
    } else if (item >= 0 && item < store.count() && store.isListItem(item)) {
        // A list's own item is no entry: the labels show nothing rather than the entry shown before.
        emptyDetailLabels();
        Q_EMIT detailsShown(item);
    }
}

void frmMain::showFlagMeanings(const QString &meanings)
{
    // The flags as the record gives them, then their meanings, one a line.
    QLabel *flags = m_valueLabels[FlagsRow];
    // The tool tip is the flags text, a newline, then the meanings; with both empty there is no
    // tool tip.
    flags->setToolTip(flags->text().isEmpty() && meanings.isEmpty() ? QString()
                                                                    : plainToolTip(flags->text() + u'\n' + meanings));
}

qsizetype frmMain::selectedItem() const
{
    return Nodetree->selectedItem();
}

void frmMain::showItem(qsizetype item)
{
    // An item outside the store is ignored, so a stale index from a search or a controller selects
    // nothing.
    if (item < 0 || item >= document().store().count())
        return;
    Nodetree->selectItem(item);
    ShowNodeDetails(item);
}

void frmMain::cmdSearch_Click()
{
    // The search answers an outcome for the box's text; results other than Found and NoMatch leave
    // the window as it is.
    const SearchOutcome outcome = document().search().press(AddressSearch->text());
    switch (outcome.result) {
    case SearchOutcome::Result::Found:
        showItem(outcome.item);
        // Focus moves to the tree, so keys act on the item just found.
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
    // A press in the tree restarts the search and takes the default role away from the search
    // button.
    document().search().restart();
    cmdSearch->setDefault(false);
}

void frmMain::AddressSearch_Click()
{
    // A press in the box restarts the search and makes the search button the default, which the
    // box's returnPressed handler then clicks.
    document().search().restart();
    cmdSearch->setDefault(true);
}

void frmMain::focusSearchBox()
{
    // A disabled box, as while nothing is searchable, takes no focus.
    if (!AddressSearch->isEnabled())
        return;
    AddressSearch->setFocus(Qt::ShortcutFocusReason);
    AddressSearch->selectAll();
    // Treated as a click in the box, so Enter then starts a fresh search.
    AddressSearch_Click();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse presses and m_inner's resizes are handled here; the base filter's answer is
    // returned, so these events still reach their controls.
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

void frmMain::updateActionState()
{
    // One CommandState drives the window's items and every controller's, so all of them follow the
    // same document state.
    const CommandState state = CommandState::of(document());
    for (QAction *fileItem : {mnuFileOpen, mnuFileClose, mnuFileExit})
        fileItem->setEnabled(state.fileCommands);
    // A confirmed station-name change reloads the nodelist: never inside a load that is running.
    mnuSettingsConfig->setEnabled(state.fileCommands);
    // The search box and button are enabled together, from state.searchable.
    AddressSearch->setEnabled(state.searchable);
    cmdSearch->setEnabled(state.searchable);
    for (WindowController *controller : m_controllers)
        controller->updateActionState(state);
}

bool frmMain::ChooseNodelistFile()
{
    const QString chosen = Platform::getOpenFileName(this, {QStringLiteral("Select Nodelist"), ListSession::lastPath()});
    // An empty name means the dialog was cancelled: the path stays as it was and nothing loads.
    if (chosen.isEmpty())
        return false;
    document().setPath(chosen);
    return true;
}

void frmMain::mnuFileOpen_Click()
{
    if (ChooseNodelistFile())
        LoadNodelist();
}

void frmMain::mnuFileClose_Click()
{
    document().close();
}

void frmMain::mnuFileExit_Click()
{
    // close() goes through closeEvent, so Exit is refused while the document is busy.
    close();
}

void frmMain::mnuSettingsConfig_Click()
{
    frmConfig dialog(this, m_options);
    dialog.exec();
    // After Cancel, the dialog's options equal the ones it was given, so this call then changes
    // nothing.
    setOptions(dialog.options());
    // The tree is rebuilt from the file, so the new station names show at once: the same member
    // of an archive, the same list made by a NODEDIFF.
    if (!document().path().isEmpty() && dialog.DisplayOptionsChanged())
        document().reload();
}

void frmMain::mnuHelpDonate_Click()
{
    // Built from encoded text as it stands, so that the "%20" and the account reach the payment
    // page unchanged.
    const QString itemName = QString::fromLatin1(
        QUrl::toPercentEncoding(QString::fromUtf16(AppInfo::ProductName) + QStringLiteral(" Donation")));
    // Host, account and product name come from AppInfo; only the item name is percent-encoded
    // here, and the rest is taken as already encoded.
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
    // Pixels to units of 1440 per logical inch: at 96 dots per inch, an inner area 800 pixels wide
    // is 800 × 1440 / 96 = 12000 units.
    const float innerWidth = float(m_inner->width()) * 1440.0f / float(logicalDpiX());
    const float innerHeight = float(m_inner->height()) * 1440.0f / float(logicalDpiY());
    // Each layout starts from the previous placement, not from the design.
    m_placement = layoutMainWindow(m_placement, innerWidth, innerHeight);
    placeControls();
}

void frmMain::placeControls()
{
    // Every control is placed from m_placement converted to pixels; caption and value labels pair
    // up by row index.
    auto place = [this](QWidget *widget, const TwipsRect &rect) { widget->setGeometry(FormDesign::pixels(this, rect)); };
    place(fraNodelist, m_placement.fraNodelist);
    place(Nodetree, m_placement.Nodetree);
    place(fraSearch, m_placement.fraSearch);
    place(AddressSearch, m_placement.AddressSearch);
    place(cmdSearch, m_placement.cmdSearch);
    place(fraNode, m_placement.fraNode);
    for (size_t i = 0; i < m_valueLabels.size(); ++i) {
        place(m_captionLabels[i], m_placement.captionLabels[i]);
        place(m_valueLabels[i], m_placement.valueLabels[i]);
    }
    update();
}
