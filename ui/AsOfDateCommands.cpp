/*
 * Runs View > As of Date and the week steps over the history store. A network's lists are read on
 * a worker thread while a local event loop keeps the window answering, so other slots, showListOf
 * among them, can run meanwhile; m_asking and m_listAsked cover that. The index wanted, m_wanted
 * into m_lists, is read and built on one QThread at a time, m_step, whose end shows its result
 * only if it is still the one wanted, and otherwise starts the one wanted now. Before the first
 * list of the history replaces the open lists, their view is kept and later given back on return;
 * between weeks, the tree's place is carried by address.
 */
#include "ui/AsOfDateCommands.h"

#include "common/FileContent.h"
#include "history/HistoryStore.h"
#include "history/StoreError.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/tree/AddressResolver.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "nodelist/tree/NodelistLoader.h"
#include "ui/AsOfDateDialog.h"
#include "ui/ControllerHost.h"
#include "ui/HistoryListSource.h"
#include "ui/ListOrigin.h"
#include "ui/NodeTreeView.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

using namespace Qt::StringLiterals;

namespace {

const QString Title = u"As of Date"_s;
// This text also marks the case: readListsOf shows it as information rather than as a warning.
const QString NoLists = u"The history store holds no lists yet. Import weekly lists with File > Import Lists... or "
                        "File > Import Folder..., then see the tree as it stood on any of their dates."_s;

// What `question` answers on a connection of its own to the store in the user's data folder, on
// the calling thread; nothing, with why in `error`, when the store cannot be read.
template <typename Result>
std::optional<Result> askStore(const std::function<Result(HistoryStore &)> &question, QString &error)
{
    const QString path = HistoryStore::defaultPath();
    // A question makes no store.
    if (!QFileInfo::exists(path)) {
        error = NoLists;
        return std::nullopt;
    }
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(path, HistoryStore::Purpose::Questions);
    // A failed open is told by the store's message, not by an exception.
    if (!store->isOpen()) {
        error = store->errorMessage();
        return std::nullopt;
    }
    // Only these two failures are turned into `error`; anything else thrown passes on.
    try {
        return question(*store);
    } catch (const StoreError &failure) {
        error = QString::fromUtf8(failure.what());
    } catch (const std::bad_alloc &) {
        error = u"There is not enough memory to read the history store."_s;
    }
    return std::nullopt;
}

// Runs `work` off the window's thread while the window goes on answering, and waits for it.
void runAside(const std::function<void()> &work)
{
    QThread *worker = QThread::create(work);
    QEventLoop waiting;
    // Connected before the start, so even a quick finish reaches the loop; the finished signal
    // comes from the worker thread and is queued to this one.
    QObject::connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    // Events handled here may run other slots of the window, re-entering its controllers.
    waiting.exec();
    // The loop ends on finished; waiting also lets the thread itself end before it is deleted, so
    // the caller's locals that `work` refers to outlive it.
    worker->wait();
    delete worker;
}

} // namespace

// Held by shared_ptr both on the step's thread and in the handler of its end, so it lives until
// both are done.
struct AsOfDateCommands::Fetched
{
    QString network;       // of the lists m_lists held then
    // Compared, together with network, against m_wanted and m_network at the step's end, to tell a
    // result still wanted from one overtaken.
    qsizetype wanted = -1; // the list asked for, in m_lists
    std::optional<HistoryListSource::ListText> list;
    std::optional<NodeStore> tree;
    PlaceItems place; // of the tree shown when the list was asked for
    QString error;    // empty when the list was read and built
};

AsOfDateCommands::AsOfDateCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    setObjectName(u"AsOfDateCommands"_s);
    WindowMenus &menus = window.menus();
    m_asOfDate = menus.addAction(MenuGroup::ViewAsOfDate, "mnuViewAsOfDate", u"&As of Date..."_s);
    // Checked while a list of the history shows or one is wanted, so a second click returns.
    m_asOfDate->setCheckable(true);
    connect(m_asOfDate, &QAction::triggered, this, &AsOfDateCommands::asOfDate);
    // Alt with the keys that page through the tree: no platform binds them, nor does the tree.
    m_previous = menus.addAction(MenuGroup::ViewAsOfDate, "mnuViewPreviousWeek", u"Pre&vious Week"_s);
    m_previous->setShortcut(QKeySequence(Qt::ALT | Qt::Key_PageUp));
    connect(m_previous, &QAction::triggered, this, [this] { step(-1); });
    m_next = menus.addAction(MenuGroup::ViewAsOfDate, "mnuViewNextWeek", u"Ne&xt Week"_s);
    m_next->setShortcut(QKeySequence(Qt::ALT | Qt::Key_PageDown));
    connect(m_next, &QAction::triggered, this, [this] { step(1); });

    // Esc in the tree, where it does nothing else; kept out of the menu, where Esc closes the menu.
    m_return = new QAction(u"Return to the Open List"_s, this);
    m_return->setObjectName(u"actReturnToOpenList"_s);
    m_return->setShortcut(QKeySequence(Qt::Key_Escape));
    // Fires only while the tree itself has focus.
    m_return->setShortcutContext(Qt::WidgetShortcut);
    window.tree()->addAction(m_return);
    connect(m_return, &QAction::triggered, this, &AsOfDateCommands::returnToOpenLists);

    // A list opened, or File > Close, ends the history shown.
    connect(&window.document(), &NodelistDocument::historyListAsked, this, &AsOfDateCommands::showListOf);
    connect(&window.document(), &NodelistDocument::stateChanged, this, [this] {
        // Acts only when a list of the history had shown and the document shows history no more.
        if (m_showing && !m_window.document().isShowingHistory())
            forgetLists();
    });
    updateActions();
}

// m_step is a child of this and is deleted after this body runs, and a QThread must not be
// destroyed while it runs.
AsOfDateCommands::~AsOfDateCommands()
{
    if (m_step)
        m_step->wait();
}

void AsOfDateCommands::updateActionState(const CommandState &state)
{
    m_fileCommands = state.fileCommands;
    updateActions();
}

void AsOfDateCommands::updateActions()
{
    const bool shown = m_window.document().isShowingHistory();
    // Disabled while lists are read, so that no second read starts inside readListsOf's event
    // loop.
    m_asOfDate->setEnabled(m_fileCommands && !m_asking);
    m_asOfDate->setChecked(shown || m_wanted >= 0);
    m_previous->setEnabled(shown && m_wanted > 0);
    // With five lists and m_wanted 4, Next is off; with m_wanted 0, Previous is off.
    m_next->setEnabled(shown && m_wanted >= 0 && m_wanted + 1 < qsizetype(m_lists.size()));
    m_return->setEnabled(shown);
}

void AsOfDateCommands::asOfDate()
{
    // A list wanted but not yet shown counts too, so the click cancels it.
    if (m_window.document().isShowingHistory() || m_wanted >= 0)
        returnToOpenLists();
    else
        chooseDate();
}

void AsOfDateCommands::chooseDate()
{
    const NodelistDocument &document = m_window.document();
    if (document.isBusy())
        return;
    // The open list's header gives the network whose lists are offered; with no list open, an
    // empty text is parsed.
    const NodelistHeader header = NodelistHeader::parse(document.hasList() ? document.store().lines().text(1)
                                                                           : QString());
    std::optional<HistoryListSource::NetworkLists> lists = readListsOf(header.network);
    if (!lists)
        return;

    // The open list's own week first, when the store holds its network's lists.
    const QDate listDate = header.calendarDate();
    // The dialog starts at the open list's date, else at the newest list: lists run oldest first
    // and readListsOf never returns an empty set, so back() exists.
    AsOfDateDialog dialog(&m_window, lists->network, lists->lists,
                          listDate.isValid() ? listDate : lists->lists.back().date);
    // Cancelled, or a date with no list in force: nothing changes.
    if (dialog.exec() != QDialog::Accepted || dialog.listInForce() < 0)
        return;
    m_network = lists->network;
    m_lists = std::move(lists->lists);
    m_askedDate = dialog.date();
    want(dialog.listInForce());
    m_window.document().tellHistoryListChosen(m_network, m_lists[size_t(m_wanted)].date);
}

std::optional<HistoryListSource::NetworkLists> AsOfDateCommands::readListsOf(const QString &network)
{
    // Set around the read, so the action is disabled and showListOf defers while the nested loop
    // runs.
    m_asking = true;
    updateActions();
    QString error;
    std::optional<HistoryListSource::NetworkLists> lists;
    // `network` and `error` are captured by reference; runAside does not return before the work
    // ends.
    runAside([&] {
        lists = askStore<HistoryListSource::NetworkLists>(
            [&network](HistoryStore &store) { return HistoryListSource::listsOf(store, network); }, error);
    });
    m_asking = false;
    updateActions();
    // An empty set is reported as NoLists, so callers never get an empty m_lists to index.
    if (lists && lists->lists.empty())
        error = NoLists;
    if (error.isEmpty())
        return lists;
    const QMessageBox::Icon icon = error == NoLists ? QMessageBox::Information : QMessageBox::Warning;
    Platform::showMessageBox(&m_window, {u"asOfDateBox"_s, Title, error, icon, QMessageBox::Ok});
    return std::nullopt;
}

void AsOfDateCommands::showListOf(const QString &network, QDate date)
{
    // Stored before anything else, so the newest request wins.
    m_listAsked = {network, date};
    // The lists being read meet the newest date asked once they are read.
    if (m_asking || !m_fileCommands || m_window.document().isBusy())
        return;
    // Asked for another network while its lists were read: those are read in turn.
    while (m_wanted < 0 || !NetworkName::same(m_listAsked->first, m_network)) {
        const QString asked = m_listAsked->first;
        std::optional<HistoryListSource::NetworkLists> lists = readListsOf(asked);
        // A failed read, or a store that files the lists under another network, drops the request.
        if (!lists || !NetworkName::same(lists->network, asked)) {
            m_listAsked.reset();
            return;
        }
        // If a request for network B came in while A's lists were read, m_listAsked names B, and
        // the loop goes on to read B's lists.
        if (NetworkName::same(m_listAsked->first, asked)) {
            // The list shown stays until the first of these is read.
            m_wanted = -1;
            m_network = lists->network;
            m_lists = std::move(lists->lists);
            break;
        }
    }
    const QDate wantedDate = std::exchange(m_listAsked, std::nullopt)->second;
    // The list in force on the date: the last on or before it, else the first.
    const auto after = std::upper_bound(m_lists.cbegin(), m_lists.cend(), wantedDate,
                                        [](QDate day, const HistoryQueries::ImportedList &list) {
                                            return day < list.date;
                                        });
    // With lists of weeks 1, 2 and 3 and a date between weeks 2 and 3, upper_bound gives index 2
    // and the list chosen is 1; a date before week 1 gives 0 - 1, which is raised to 0.
    const qsizetype wanted = std::max(qsizetype(after - m_lists.cbegin()) - 1, qsizetype(0));
    // The caption's date becomes the list's own date, not the date asked.
    m_askedDate = m_lists[size_t(wanted)].date;
    want(wanted);
}

void AsOfDateCommands::step(int steps)
{
    if (!m_window.document().isShowingHistory() || m_wanted < 0)
        return;
    // At m_wanted 0, a step of -1 clamps to 0 and does nothing.
    const qsizetype wanted = std::clamp(m_wanted + steps, qsizetype(0), qsizetype(m_lists.size()) - 1);
    if (wanted == m_wanted)
        return;
    m_askedDate = m_lists[size_t(wanted)].date;
    want(wanted);
    m_window.document().tellHistoryListChosen(m_network, m_askedDate);
}

void AsOfDateCommands::want(qsizetype wanted)
{
    // A list not yet shown is fetched again, even at the same index.
    if (wanted == m_wanted && m_showing)
        return;
    m_wanted = wanted;
    // Updated before the fetch, so the step actions already match the new index while it is read.
    updateActions();
    fetchWanted();
}

void AsOfDateCommands::fetchWanted()
{
    // The step running reads the list wanted then, once it ends: a key held down reads no list
    // it has passed.
    if (m_step || m_wanted < 0)
        return;
    auto fetched = std::make_shared<Fetched>();
    fetched->network = m_network;
    fetched->wanted = m_wanted;
    // Date, network, options and place are copied now, on the window's thread, so the thread reads
    // nothing of the document or the window; fetchList is static.
    m_step = QThread::create([fetched, date = m_lists[size_t(m_wanted)].date, network = m_network,
                              options = m_window.document().stationOptions(),
                              place = placeOfTree()] { fetchList(*fetched, date, network, options, place); });
    // As a child of this, it is covered by the destructor's wait.
    m_step->setParent(this);
    connect(m_step, &QThread::finished, this, [this, fetched] {
        m_step->deleteLater();
        m_step = nullptr;
        // Alt+PgDown held from index 3 over 4 to 5 while 3 is read: at its end m_wanted is 5, so 3
        // is dropped and 5 read, and 4 is never read. After forgetLists, m_wanted is -1 and
        // nothing is read.
        if (fetched->wanted == m_wanted && fetched->network == m_network)
            showFetched(*fetched);
        else
            fetchWanted();
    });
    m_step->start();
}

void AsOfDateCommands::showFetched(Fetched &fetched)
{
    NodelistDocument &document = m_window.document();
    // A document that is busy or loading wins over the week fetched, and the history is given up.
    if (document.isBusy() || document.isLoading()) {
        forgetLists();
        return;
    }
    if (!fetched.error.isEmpty()) {
        Platform::showMessageBox(&m_window,
                                 {u"asOfDateBox"_s, Title, fetched.error, QMessageBox::Warning, QMessageBox::Ok});
        // With a list of the history still showing, it stays and stepping goes on; with none
        // showing, nothing of the history is left.
        if (!document.isShowingHistory())
            forgetLists();
        return;
    }
    // Kept only when the open lists are about to be replaced, not between weeks.
    if (!document.isShowingHistory())
        keepView();
    const HistoryQueries::ImportedList &list = fetched.list->list;
    const QString listDate = list.date.toString(Qt::ISODate);
    // The asked date and the list's date differ when a chosen date falls between lists.
    const QString name = u"%1 as of %2, from the history: the list of %3"_s.arg(m_network,
                                                                                m_askedDate.toString(Qt::ISODate),
                                                                                listDate);
    const QString source = u"the list of %1 in the history store, imported from %2"_s.arg(listDate, list.file);
    // fetchList leaves `error` empty only when there is both a tree and a text, so both are there.
    document.showHistoryList(std::move(*fetched.tree), *fetched.list->text, name, source);
    m_showing = document.isShowingHistory();
    // Found by address on the new tree, during the step.
    showPlace(fetched.place);
    updateActions();
}

AsOfDateCommands::Place AsOfDateCommands::placeOfTree() const
{
    const NodelistDocument &document = m_window.document();
    const NodeStore &store = document.store();
    // Busy or empty: an empty place, which showPlace leaves alone.
    if (document.isBusy() || store.isEmpty())
        return {};
    const NodeTreeView *tree = m_window.tree();
    AddressResolver addresses(store);
    const auto isEntry = [&store](qsizetype item) { return store.isRecord(item) && !store.isListItem(item); };
    Place place;
    const qsizetype selected = m_window.selectedItem();
    if (selected >= 0 && selected < store.count() && isEntry(selected))
        place.selected = addresses.addressOf(selected);
    for (qsizetype item = 0; item < store.count(); ++item) {
        if (store.childCount(item) > 0 && isEntry(item) && tree->isExpanded(tree->nodeModel()->indexOfItem(item)))
            place.expanded.append(addresses.addressOf(item));
    }
    return place;
}

AsOfDateCommands::PlaceItems AsOfDateCommands::itemsOf(const NodeStore &tree, const Place &place)
{
    PlaceItems items;
    QSet<NodeAddress> expanded(place.expanded.cbegin(), place.expanded.cend());
    // With nothing to find, the tree is not scanned.
    if (!place.selected && expanded.isEmpty())
        return items;
    AddressResolver addresses(tree);
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const bool hasChildren = tree.childCount(item) > 0;
        // Leaves are skipped, and their addresses not worked out, unless the selection is still
        // being sought.
        if (!hasChildren && (!place.selected || items.selected >= 0))
            continue;
        const NodeAddress address = addresses.addressOf(item);
        // Removed once found, so when two items share an address only the first is expanded.
        if (hasChildren && expanded.remove(address))
            items.expanded.push_back(item);
        if (items.selected < 0 && address == place.selected)
            items.selected = item;
    }
    return items;
}

void AsOfDateCommands::showPlace(const PlaceItems &items)
{
    if (items.selected < 0 && items.expanded.empty())
        return;
    NodeTreeView *tree = m_window.tree();
    // Collapsed first, so only the items of the place are left open.
    tree->collapseAll();
    for (const qsizetype item : items.expanded)
        tree->expand(tree->nodeModel()->indexOfItem(item));
    if (items.selected >= 0)
        m_window.showItem(items.selected);
}

void AsOfDateCommands::returnToOpenLists()
{
    NodelistDocument &document = m_window.document();
    // Taken before forgetLists, which drops it.
    const std::optional<KeptView> view = std::exchange(m_keptView, std::nullopt);
    forgetLists();
    // With no list of the history shown, as when one is only wanted, forgetting is enough: its
    // step's result no longer matches m_wanted.
    if (!document.isShowingHistory())
        return;
    document.returnToOpenLists();
    // Restored only when the document has left the history.
    if (view && !document.isShowingHistory())
        restoreView(*view);
}

void AsOfDateCommands::forgetLists()
{
    // Setting m_wanted to -1 also makes a running step's result be dropped at its end.
    m_wanted = -1;
    m_showing = false;
    m_keptView.reset();
    updateActions();
}

void AsOfDateCommands::keepView()
{
    const NodeTreeView *tree = m_window.tree();
    const NodeStore &store = m_window.document().store();
    KeptView view;
    view.selected = m_window.selectedItem();
    // Items are kept by index into the store of the open lists; restoreView checks them against
    // its count.
    for (qsizetype item = 0; item < store.count(); ++item) {
        if (store.childCount(item) > 0 && tree->isExpanded(tree->nodeModel()->indexOfItem(item)))
            view.expanded.push_back(item);
    }
    view.scrolled = tree->verticalScrollBar()->value();
    view.searchText = m_window.searchBox()->text();
    view.searchIsDefault = m_window.searchButton()->isDefault();
    m_keptView = std::move(view);
}

void AsOfDateCommands::restoreView(const KeptView &view)
{
    NodeTreeView *tree = m_window.tree();
    const NodeStore &store = m_window.document().store();
    // Selecting opens the items above the one selected: they are closed again where they were.
    if (view.selected >= 0 && view.selected < store.count())
        m_window.showItem(view.selected);
    tree->collapseAll();
    for (const qsizetype item : view.expanded) {
        if (item < store.count())
            tree->expand(tree->nodeModel()->indexOfItem(item));
    }
    // Set after the expansion, which changes how far the tree can scroll.
    tree->verticalScrollBar()->setValue(view.scrolled);
    m_window.searchBox()->setText(view.searchText);
    m_window.searchButton()->setDefault(view.searchIsDefault);
}

void AsOfDateCommands::fetchList(Fetched &fetched, QDate date, const QString &network, const StationOptions &options,
                                 const Place &place)
{
    // askStore wraps the optional list in another optional; value_or flattens the two, leaving
    // `error` to tell a failed read from a missing list.
    fetched.list = askStore<std::optional<HistoryListSource::ListText>>(
                       [&](HistoryStore &store) { return HistoryListSource::listTextAt(store, date, network); },
                       fetched.error)
                       .value_or(std::nullopt);
    if (!fetched.error.isEmpty())
        return;
    const QString day = date.toString(Qt::ISODate);
    // The store may have lost the list since its lists were read.
    if (!fetched.list) {
        fetched.error = u"The history store holds no list of %1 on or before %2 any more."_s.arg(network, day);
        return;
    }
    if (!fetched.list->text) {
        fetched.error = u"The history store keeps no text of the list of %1: it was imported before the store "
                        "kept the texts of lists. Import it again to see it."_s.arg(day);
        return;
    }
    FileContent content = FileContent::fromBytes(*fetched.list->text);
    // The encoding is chosen from the bytes, as an automatic load would choose it.
    const TextCodec::Choice encoding = ListOrigin::readingOf(TextCodec::Choice::Automatic, content.bytes());
    fetched.tree = buildNodeStore(std::move(content), options, encoding);
    if (!fetched.tree) {
        fetched.error = u"There is not enough memory to show the list of %1."_s.arg(day);
        return;
    }
    // The place is matched on this thread, so the window only has to expand and select.
    fetched.place = itemsOf(*fetched.tree, place);
}
