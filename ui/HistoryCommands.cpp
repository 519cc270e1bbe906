/*
 * The main window's history commands: importing weekly lists into the history store, finding text
 * or addresses in it, and showing the selected entry's stored versions in a HistoryPane. An import
 * runs on a worker thread while a nested event loop keeps the window answering behind a modal
 * progress dialog. The import's callbacks reach that dialog through queued or blocking calls on
 * its thread. Lookups go through ask(), which numbers each question so that only the answer to the
 * latest one reaches the pane. showMessage also advances that number, so a late answer cannot
 * cover a message.
 */
#include "ui/HistoryCommands.h"

#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/NodeTests.h"
#include "history/StoreError.h"
#include "nodelist/compare/ComparedLists.h"
#include "nodelist/lines/NetworkName.h"
#include "ui/ControllerHost.h"
#include "ui/HistoryPane.h"
#include "ui/NodelistDocument.h"
#include "ui/Platform.h"
#include "ui/RowsView.h"
#include "ui/StoreQuestion.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// The same text fills both places where askHistoryStore takes a message, and it is shown in the
// pane in place of results.
const QString EmptyStore = QStringLiteral("The history store is empty: import weekly lists with File > Import Lists... "
                                          "or File > Import Folder...");

// The reports an import shows at most; the rest are counted.
constexpr qsizetype ShownReports = 20;

// What an import did, for the user.
struct ImportOutcome
{
    HistoryImport::Summary summary;
    QStringList reports; // the files skipped, one sentence each
    QString error;       // why the import stopped, when it failed

    // Parts are prepended, so the final order is the cancellation note, the error, the counts,
    // then the reports. Example: 25 reports show the first 20 followed by "(and 5 more)".
    QString text(bool cancelled) const
    {
        QString text = QStringLiteral("Imported %1, already present %2, skipped %3.")
                           .arg(summary.imported)
                           .arg(summary.alreadyPresent)
                           .arg(summary.skipped);
        if (!reports.isEmpty())
            text += QStringLiteral("\n\n") + reports.first(std::min(reports.size(), ShownReports)).join(u'\n');
        if (reports.size() > ShownReports)
            text += QStringLiteral("\n(and %1 more)").arg(reports.size() - ShownReports);
        if (!error.isEmpty())
            text = error + QStringLiteral("\n\n") + text;
        if (cancelled)
            text = QStringLiteral("The import was cancelled; every list imported before stays in the store.\n\n")
                + text;
        return text;
    }
};

// "42 s", "3 min 05 s", "1 h 02 min".
QString durationText(qint64 seconds)
{
    // Example: 185 gives "3 min 05 s"; 3725 gives "1 h 02 min", with the seconds dropped.
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QChar(u'0'));
}

void showProgress(const QPointer<QProgressDialog> &dialog, const HistoryImport::Progress &progress)
{
    // A queued update can arrive after the dialog is gone; the QPointer is null then and nothing
    // is drawn.
    if (!dialog)
        return;
    QString text = QStringLiteral("Reading %1\n%2 of %3 lists, %4 in the store")
                       .arg(progress.name)
                       .arg(progress.done)
                       .arg(progress.total)
                       .arg(progress.stored);
    // The rate and time-left line appears only when secondsLeft is not negative.
    if (progress.secondsLeft >= 0) {
        text += QStringLiteral("\n%1 lists a second, %2 left")
                    .arg(progress.perSecond, 0, 'f', 1)
                    .arg(durationText(progress.secondsLeft));
    }
    dialog->setLabelText(text);
    // The counts are narrowed to int, the type QProgressDialog takes.
    dialog->setMaximum(int(progress.total));
    dialog->setValue(int(progress.done));
}

// Imports `paths` into the store in the user's data folder, on the calling thread; the progress
// goes to `dialog` on its own thread.
ImportOutcome runImport(const QStringList &paths, const std::atomic<bool> &cancel,
                        const QPointer<QProgressDialog> &dialog)
{
    ImportOutcome outcome;
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(HistoryStore::defaultPath(),
                                                                   HistoryStore::Purpose::Import);
    // A store that fails to open ends the import at once, with the store's message and the summary
    // as constructed.
    if (!store->isOpen()) {
        outcome.error = store->errorMessage();
        return outcome;
    }
    HistoryImport listImport(*store);
    listImport.setCancel(&cancel);
    // Reports collect in the order the import gives them, each as "name: message".
    listImport.setReport([&outcome](const QString &name, const QString &message) {
        outcome.reports.append(name + QStringLiteral(": ") + message);
    });
    listImport.setNetworkOfUnnamed([dialog] {
        // The window answers while the import waits: asked once, on the window's thread.
        QString network;
        // BlockingQueuedConnection makes the worker wait until the window's thread has answered.
        // The reference to the local network stays valid because the call does not return before
        // the dialog closes.
        QMetaObject::invokeMethod(
            dialog,
            [&network, dialog] {
                network = QInputDialog::getText(dialog, QStringLiteral("Import Lists"),
                                                QStringLiteral(
                                                    "Some lists name no network, and no one network's lists "
                                                    "stand nearest their dates.\nWhich network are they of?"),
                                                QLineEdit::Normal, QStringLiteral("FidoNet"));
            },
            Qt::BlockingQueuedConnection);
        return network;
    });
    listImport.setProgress([dialog](const HistoryImport::Progress &progress) {
        // Queued, with the progress copied into the lambda, so the worker does not wait for the
        // window to draw.
        QMetaObject::invokeMethod(
            dialog, [=] { showProgress(dialog, progress); }, Qt::QueuedConnection);
    });
    try {
        listImport.run(paths);
    } catch (const StoreError &error) {
        // A busy store gets its own sentence; any other StoreError is shown with its own text.
        outcome.error = error.isBusy() ? QStringLiteral("The history store is busy: another import is writing it. "
                                                        "Try again when that import has ended.")
                                       : QString::fromUtf8(error.what());
    } catch (const std::bad_alloc &) {
        outcome.error = QStringLiteral("There is not enough memory to import the lists.");
    }
    // Every list committed before a failure stays in the store, and is counted.
    outcome.summary = listImport.summary();
    return outcome;
}

// `versions` of the record at an address, each told whether the address was gone from the next
// list of its network: a list after the version's last, with which no version of that network
// begins.
std::vector<HistoryPane::ShownVersion> withRemovals(std::vector<HistoryQueries::NodeVersion> versions,
                                                    const std::vector<HistoryQueries::ImportedList> &lists)
{
    // Dates are appended in the order of `lists`; upper_bound below needs each network's dates
    // ascending.
    QHash<QString, std::vector<QDate>> listDates; // of each network, oldest first
    for (const HistoryQueries::ImportedList &list : lists)
        listDates[list.network].push_back(list.date);
    std::vector<HistoryPane::ShownVersion> shown;
    shown.reserve(versions.size());
    for (const HistoryQueries::NodeVersion &version : versions) {
        const std::vector<QDate> &dates = listDates[version.network];
        // next is the network's first list dated after the version's last date. Example: with
        // lists dated d1 < d2, a version ending on d1 gets d2, and it counts as removed unless
        // another version of that network begins on d2.
        const auto next = std::upper_bound(dates.cbegin(), dates.cend(), version.to);
        // With no later list of its network, a version is taken as still present rather than
        // removed.
        const bool followed = next == dates.cend()
            || std::any_of(versions.cbegin(), versions.cend(), [&version, next](const auto &other) {
                                  return other.network == version.network && other.from == *next;
                              });
        shown.push_back({version, !followed});
    }
    return shown;
}

} // namespace

HistoryCommands::HistoryCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("HistoryCommands"));
    WindowMenus &menus = window.menus();
    const auto addImport = [&](const char *name, const QString &caption, bool folder) {
        QAction *action = menus.addAction(MenuGroup::FileImport, name, caption);
        // Both import items share importChosen; only the folder flag differs.
        connect(action, &QAction::triggered, this, [this, folder] { importChosen(folder); });
        return action;
    };
    m_importLists = addImport("mnuFileImportLists", QStringLiteral("Import &Lists..."), false);
    m_importFolder = addImport("mnuFileImportFolder", QStringLiteral("Import &Folder..."), true);
    m_findInHistory = menus.addAction(MenuGroup::EditFindInHistory, "mnuEditFindInHistory",
                                      QStringLiteral("Find in &History..."));
    connect(m_findInHistory, &QAction::triggered, this, &HistoryCommands::findInHistory);

    m_pane = new HistoryPane(&window);
    m_pane->view()->addCsvCommands(QStringLiteral("history.csv"),
                                   [this] { return QFileInfo(m_window.document().path()).absolutePath(); });
    QAction *showHistory = m_pane->makeShowItem("mnuViewHistory", QStringLiteral("&History"));
    // Ctrl+H is a platform's Replace key: with Shift it is no key of the platform's or of the window's.
    showHistory->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    menus.addAction(MenuGroup::ViewHistory, showHistory);
    // Showing the pane fills it at once with the selected entry's history; hiding does nothing.
    connect(m_pane, &GrowingPane::shownChanged, this, [this](bool shown) {
        if (shown)
            showSelectedHistory();
    });
    connect(m_pane, &HistoryPane::addressChosen, this, &HistoryCommands::showHistoryOfText);
    // Each time the window shows an entry's details, the pane follows, but showSelectedHistory
    // returns early while the pane is hidden.
    connect(&window, &ControllerHost::detailsShown, this, &HistoryCommands::showSelectedHistory);
}

HistoryCommands::~HistoryCommands()
{
    // Blocks until every QThread that is a direct child of this object has finished.
    for (QThread *worker : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        worker->wait();
}

void HistoryCommands::updateActionState(const CommandState &state)
{
    // Only the import items follow the file-command state; Find in History stays enabled.
    m_importLists->setEnabled(state.fileCommands);
    m_importFolder->setEnabled(state.fileCommands);
}

void HistoryCommands::restoreState()
{
    m_pane->restoreState();
}

void HistoryCommands::saveState() const
{
    m_pane->saveState();
}

template <typename Result>
void HistoryCommands::ask(std::function<Result(HistoryStore &)> question, std::function<void(const Result &)> answer)
{
    // Each question takes a new number. The check passed to askHistoryStore compares it with
    // m_question, so an answer to an older question is dropped.
    const quint64 asked = ++m_question;
    askHistoryStore<Result>(
        this, {EmptyStore, EmptyStore}, std::move(question), [this, asked] { return asked == m_question; },
        std::move(answer), [this](const QString &error) { m_pane->showMessage(error); });
}

void HistoryCommands::showSelectedHistory()
{
    if (!m_pane->isShown())
        return;
    const NodelistDocument &list = m_window.document();
    const NodeStore &store = list.store();
    const qsizetype item = m_window.selectedItem();
    // No address is read while the document is busy, and the busy case falls through to the
    // generic "select an entry" message.
    const std::optional<ListAddress> address = list.isBusy() ? std::nullopt : addressOfItem(store, item);
    if (address)
        showHistory(*address, store.linesOf(item).decode(address->text()));
    else if (!list.isBusy() && item >= 0 && item < store.count() && store.isListItem(item))
        showMessage(QStringLiteral("%1 is a list: select one of its entries to see the entry's history.")
                        .arg(store.listName(store.listOf(item))));
    else
        showMessage(QStringLiteral("Select an entry in the tree to see its history."));
}

void HistoryCommands::showMessage(const QString &text)
{
    // An answer still on its way is to a question asked before: it would hide this one.
    ++m_question;
    m_pane->showMessage(text);
}

void HistoryCommands::showHistoryOfText(const QString &address)
{
    // Text that does not parse as a list address is ignored, leaving the pane as it was.
    if (const std::optional<ListAddress> read = ListAddress::parse(address.trimmed().toUtf8()))
        showHistory(*read, address);
}

void HistoryCommands::showHistory(const ListAddress &address, const QString &title, const QString &domain)
{
    // The record's versions and, beside them, the tests of the node over the network.
    using Story = std::pair<std::vector<HistoryPane::ShownVersion>, std::vector<NodeTests::KeptTest>>;
    ask<Story>(
        [address, domain](HistoryStore &store) {
            std::vector<HistoryQueries::NodeVersion> versions = HistoryQueries::nodeHistory(store, address);
            // An empty domain keeps the versions of every network; otherwise only networks of that
            // domain are kept.
            if (!domain.isEmpty()) {
                std::erase_if(versions, [&domain](const HistoryQueries::NodeVersion &version) {
                    return !NetworkName::isDomainOf(domain, version.network);
                });
            }
            return Story(withRemovals(std::move(versions), HistoryQueries::importedLists(store)),
                         NodeTests::testsOf(store, address));
        },
        [this, title](const Story &story) { m_pane->showVersions(title, story.first, story.second); });
}

void HistoryCommands::findInHistory()
{
    const QString text = m_window.searchBox()->text().trimmed();
    // An empty search box gets the focus instead of a search, and the pane is not shown.
    if (text.isEmpty()) {
        m_window.focusSearchBox();
        return;
    }
    m_pane->showInFront();
    // An address is looked up as such, in the lists of every network or of the one its domain names.
    const qsizetype at = text.indexOf(u'@');
    // Example: "1:2/3@net" is parsed as address "1:2/3" with domain "net"; text without "@" is
    // parsed whole, with no domain.
    if (const std::optional<NodeAddress> address = NodeAddress::fromText(at < 0 ? text : text.first(at))) {
        showHistory(ListAddress::of(*address), text, at < 0 ? QString() : text.sliced(at + 1));
        return;
    }
    // Text that is no address becomes a text search of the store, titled by that text.
    ask<std::vector<HistoryQueries::FoundText>>([text](HistoryStore
                                                           &store) { return HistoryQueries::findText(store, text); },
                                                [this, text](const std::vector<HistoryQueries::FoundText> &found) {
                                                    m_pane->showFound(text, found);
                                                });
}

void HistoryCommands::importChosen(bool folder)
{
    const QString title = folder ? QStringLiteral("Import Folder") : QStringLiteral("Import Lists");
    // The file dialog starts in the folder of the open document.
    const QStringList paths = Platform::getOpenFileNames(&m_window,
                                                         {title, QFileInfo(m_window.document().path()).absolutePath(),
                                                          folder});
    if (paths.isEmpty())
        return;

    // A range of 0 to 0 makes the dialog a busy indicator until the first progress sets real
    // bounds.
    QProgressDialog progress(QStringLiteral("Opening the history store..."), QStringLiteral("Cancel"), 0, 0, &m_window);
    progress.setObjectName(QStringLiteral("importProgressDialog"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // The flag is shared by the canceled connection and the worker, so it lives on the heap rather
    // than on this frame.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    connect(&progress, &QProgressDialog::canceled, this, [cancel] { *cancel = true; });

    auto outcome = std::make_shared<ImportOutcome>();
    // The worker captures copies of the paths and the shared pointers. The dialog goes in as a
    // QPointer, so updates queued after it is gone are skipped.
    QThread *worker = QThread::create([paths, cancel, outcome, shown = QPointer<QProgressDialog>(&progress)] {
        *outcome = runImport(paths, *cancel, shown);
    });
    // The window answers while the import runs: its dialog is modal, the rest waits for it.
    QEventLoop running;
    // Connected before start(): finished arrives on this thread as a queued call and ends exec(),
    // even if the import finishes before exec() begins.
    connect(worker, &QThread::finished, &running, &QEventLoop::quit);
    worker->start();
    progress.show();
    running.exec();
    // wait() makes sure the thread's function has returned before the QThread is deleted and the
    // outcome is read.
    worker->wait();
    delete worker;
    // Closing the dialog says it was cancelled: what the user did was said before.
    const bool cancelled = *cancel;
    progress.close();

    Platform::showMessageBox(&m_window,
                             {QStringLiteral("importSummaryBox"), title, outcome->text(cancelled),
                              outcome->error.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                              QMessageBox::Ok});
    // The pane is refreshed so it shows what the import added for the selected entry.
    showSelectedHistory();
}
