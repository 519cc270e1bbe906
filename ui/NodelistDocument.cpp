#include "ui/NodelistDocument.h"

#include "common/modCommonFunctions.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/published/OpenedList.h"
#include "nodelist/tree/NodelistLoader.h"
#include "settings/ListSession.h"
#include "ui/Platform.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QTimer>

#include <memory>
#include <utility>

using modCommonFunctions::FileExists;
using modCommonFunctions::trimBlanks;

namespace {

// What applying the NODEDIFF `diff` to `list` gives; a diff whose file could not be read whole
// gives why.
NodediffResult appliedTo(const LineTable &list, const FileContent &diff)
{
    if (diff.error() == FileContent::Error::None)
        return applyNodediff(list, diff.bytes());
    NodediffResult refused;
    refused.errorMessage = FileContent::errorText(diff.error()) + u'.';
    return refused;
}

bool sameStations(const StationOptions &a, const StationOptions &b)
{
    return a.zone == b.zone && a.region == b.region && a.host == b.host && a.node == b.node;
}

} // namespace

NodelistDocument::NodelistDocument(QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_dialogParent(dialogParent)
{
    connect(&m_fileWatcher, &QFileSystemWatcher::fileChanged, this, &NodelistDocument::lookForChange);
}

QString NodelistDocument::path() const
{
    if (m_nextPath)
        return *m_nextPath;
    return m_lists.empty() ? QString() : m_lists.front().path;
}

void NodelistDocument::setPath(const QString &path)
{
    m_nextPath = trimBlanks(path);
}

QStringList NodelistDocument::paths() const
{
    QStringList paths;
    for (const OpenList &list : m_lists)
        paths.append(list.path);
    return paths;
}

QString NodelistDocument::displayName() const
{
    return m_lists.empty() ? ListOrigin().displayName(path()) : m_lists.front().displayName();
}

QString NodelistDocument::displayName(qsizetype list) const
{
    return list >= 0 && list < qsizetype(m_lists.size()) ? m_lists[size_t(list)].displayName() : QString();
}

const ListOrigin &NodelistDocument::origin() const
{
    return origin(0);
}

const ListOrigin &NodelistDocument::origin(qsizetype list) const
{
    static const ListOrigin none;
    return list >= 0 && list < qsizetype(m_lists.size()) ? m_lists[size_t(list)].origin : none;
}

void NodelistDocument::setBusy(bool busy)
{
    if (std::exchange(m_busy, busy) != busy)
        Q_EMIT stateChanged();
}

void NodelistDocument::setLoading(bool loading)
{
    m_loading = loading;
    Q_EMIT stateChanged();
}

void NodelistDocument::setPhase(Phase phase)
{
    if (std::exchange(m_phase, phase) != phase)
        Q_EMIT phaseChanged(phase);
}

void NodelistDocument::load()
{
    openChosen({});
}

void NodelistDocument::loadWithLists(const QStringList &paths)
{
    openChosen(paths);
}

void NodelistDocument::openChosen(const QStringList &pathsBeside)
{
    // A list chosen (File > Open..., a recent file, a drop) replaces every list open, even when it
    // is the first of them, and is read afresh.
    const QString chosen = path();
    m_nextPath.reset();
    // The list chosen takes the place of the lists open, not of a list of the history.
    returnToOpenLists();
    // Looked for before the design's load empties the tree: the list shown is the one a NODEDIFF
    // may be applied to.
    if (handOnNodediff(chosen))
        return;
    m_lists.clear();
    m_lists.push_back({chosen, ListOrigin()});
    addExistingLists(pathsBeside);
    readLists();
}

void NodelistDocument::readLists()
{
    setLoading(true);
    clear();
    const QString firstPath = m_lists.front().path;
    // Recorded before the file is looked for: a path that names no file is the last list too.
    if (isPathKept())
        ListSession::keepLastPath(firstPath);
    Q_EMIT pathTaken(firstPath);
    if (!FileExists(firstPath)) {
        endLoadWithoutList(EndLoad::KeepLists);
        return;
    }

    setBusy(true);
    setPhase(Phase::Reading);
    QCoreApplication::processEvents();

    // A file may be an archive: what it holds is read as the plain list would be.
    std::optional<FileContent> content = m_lists.front().origin.open(m_dialogParent, firstPath);
    if (!content) {
        endLoadWithoutList(EndLoad::ForgetLists);
        return;
    }
    if (isNodediff(content->bytes())) {
        const QByteArrayView diff = content->bytes();
        endLoadWithoutList(EndLoad::ForgetLists);
        Q_EMIT nodediffChosen(firstPath, diff.toByteArray());
        return;
    }
    // Every later load reads the same list: the same member, the same encoding.
    m_lists.front().origin.reloadNextOpen();
    // The name of a list made in memory is known once the list is.
    Q_EMIT phaseChanged(m_phase);
    QCoreApplication::processEvents();

    setPhase(Phase::Building);
    std::optional<NodeStore> tree = buildTree(std::move(*content));
    if (!tree && !isLoading())
        return; // ended by buildTree
    m_search.restart();
    if (!tree) {
        // Memory ran out: nothing of the lists stays, and the window goes on without them.
        setBusy(false);
        setLoading(false);
        setPhase(Phase::Failed);
        return;
    }
    m_store = std::move(*tree);
    m_search.setTree(&m_store);
    m_searchable = !m_store.isEmpty();
    setBusy(false);
    setLoading(false);
    setPhase(Phase::Loaded);
    watchFile();
}

std::optional<FileContent> NodelistDocument::openBeside(OpenList &list)
{
    if (!FileExists(list.path))
        return std::nullopt;
    std::optional<FileContent> content = list.origin.open(m_dialogParent, list.path);
    if (content && isNodediff(content->bytes())) {
        Platform::showMessageBox(m_dialogParent,
                                 {QStringLiteral("nodediffAddedBox"), QStringLiteral("Add List"),
                                  list.displayName()
                                      + QStringLiteral("\n\nThis is a NODEDIFF, not a list: it "
                                                       "is not added beside the list open."),
                                  QMessageBox::Warning});
        return std::nullopt;
    }
    if (content)
        list.origin.reloadNextOpen();
    return content;
}

std::optional<NodeStore> NodelistDocument::buildTree(FileContent first)
{
    const auto toLoad = [this](const OpenList &list, FileContent content) {
        const TextCodec::Choice encoding = list.origin.readingOf(content.bytes());
        return ListToLoad{std::move(content), encoding, list.displayName(), m_defaultZone};
    };
    std::vector<ListToLoad> lists;
    lists.push_back(toLoad(m_lists.front(), std::move(first)));
    for (auto list = std::next(m_lists.begin()); list != m_lists.end();) {
        std::optional<FileContent> content = openBeside(*list);
        if (!content) {
            list = m_lists.erase(list);
            continue;
        }
        lists.push_back(toLoad(*list, std::move(*content)));
        ++list;
    }
    LoadedTree loaded = loadLists(std::move(lists), m_stationOptions);
    if (loaded.tree || loaded.error.isEmpty())
        return std::move(loaded.tree);

    const auto failed = m_lists.begin() + loaded.failedList;
    const QString why = failed->displayName() + QStringLiteral("\n\n") + loaded.error;
    // A pointlist whose bosses lack a zone that only the user can give: a refused one has none.
    std::optional<qint32> zone;
    if (loaded.kind != PointlistKind::Nodelist)
        zone = askDefaultZone(why);
    else
        Platform::showMessageBox(m_dialogParent,
                                 {QStringLiteral("listRefusedBox"), QStringLiteral("Open Nodelist"), why,
                                  QMessageBox::Warning});
    if (zone) {
        m_defaultZone = zone;
        ListSession::keepDefaultZone(*zone);
    } else if (failed != m_lists.begin()) {
        m_lists.erase(failed);
    } else {
        endLoadWithoutList(EndLoad::ForgetLists);
        return std::nullopt;
    }
    // The lists that are left, or all of them with the zone now known, read again as they were.
    endLoadWithoutList(EndLoad::KeepLists);
    reload();
    return std::nullopt;
}

std::optional<qint32> NodelistDocument::askDefaultZone(const QString &why)
{
    QInputDialog dialog(m_dialogParent);
    dialog.setObjectName(QStringLiteral("defaultZoneDialog"));
    dialog.setWindowTitle(QStringLiteral("Default Zone"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, 32767);
    dialog.setIntValue(2);
    dialog.setLabelText(why
                        + QStringLiteral("\n\nWhich zone do the bosses written without one stand in? The zone is kept "
                                         "for every pointlist that needs one."));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

bool NodelistDocument::addLists(const QStringList &paths)
{
    if (m_busy || m_loading || m_keptLists || !hasList())
        return false;
    const size_t before = m_lists.size();
    addExistingLists(paths);
    if (m_lists.size() == before)
        return false;
    const size_t count = m_lists.size();
    reload();
    return m_lists.size() == count;
}

void NodelistDocument::addExistingLists(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (FileExists(trimBlanks(path)))
            m_lists.push_back({trimBlanks(path), ListOrigin()});
    }
}

void NodelistDocument::closeList(qsizetype list)
{
    if (m_busy || m_loading || m_keptLists || list < 0 || list >= qsizetype(m_lists.size()))
        return;
    if (m_lists.size() == 1) {
        close();
        return;
    }
    m_lists.erase(m_lists.begin() + list);
    reload();
}

void NodelistDocument::openAtStart(const ListSession::Lists &given, bool loadLastOnStartup)
{
    m_defaultZone = ListSession::defaultZone();
    if (const std::optional<ListSession::Lists> lists = ListSession::atStart(given, loadLastOnStartup)) {
        setPath(lists->first);
        loadWithLists(lists->beside);
    }
}

void NodelistDocument::keepForNextStart() const
{
    // A list of the history shown at the end is none of the lists open: those kept aside are.
    const std::vector<OpenList> &lists = m_keptLists ? m_keptLists->lists : m_lists;
    const bool listRead = m_keptLists ? m_keptLists->store.lines().upperBound() > 0 : hasList();
    QStringList beside;
    for (size_t list = 1; listRead && isPathKept() && list < lists.size(); ++list)
        beside.append(lists[list].path);
    ListSession::keepListsBeside(beside);
}

void NodelistDocument::watchFile()
{
    const FileStamp &stamp = m_store.lines().stamp();
    if (stamp.isOfFile() && isPathKept())
        m_fileWatcher.addPath(stamp.path());
    lookForChange();
}

void NodelistDocument::lookForChange()
{
    if (m_busy || m_loading || m_changeTold || !isFileChanged())
        return;
    m_changeTold = true;
    Q_EMIT fileChanged();
}

void NodelistDocument::endLoadWithoutList(EndLoad end)
{
    if (end == EndLoad::ForgetLists) {
        // Refused, or no member chosen: the window is as it is without a file.
        m_lists.clear();
        Q_EMIT pathTaken(QString());
        m_search.restart();
    }
    m_searchable = false;
    setBusy(false);
    setLoading(false);
    setPhase(Phase::Empty);
}

bool NodelistDocument::handOnNodediff(const QString &chosen)
{
    // Loading the list shown again (new station options, a list made in memory) is no choice of
    // a file.
    if (m_store.lines().upperBound() == 0 || m_lists.empty() || chosen == m_lists.front().path || !FileExists(chosen))
        return false;
    const OpenedList opened = OpenedList::open(chosen);
    if (opened.status != OpenedList::Status::Ok || !isNodediff(opened.content.bytes()))
        return false;
    Q_EMIT nodediffChosen(chosen, opened.content.bytes().toByteArray());
    return true;
}

bool NodelistDocument::open(const QString &path)
{
    // The Open dialog takes only a file that is there; so does every other way in.
    if (m_busy || m_loading || !FileExists(trimBlanks(path)))
        return false;
    setPath(path);
    load();
    return true;
}

void NodelistDocument::reload()
{
    m_nextPath.reset();
    if (m_keptLists) {
        reloadHistoryList();
        return;
    }
    if (m_lists.empty()) {
        load();
        return;
    }
    readLists();
}

void NodelistDocument::reopen(qsizetype list, TextCodec::Choice encoding)
{
    if (m_busy || m_loading || m_keptLists || list < 0 || list >= qsizetype(m_lists.size()))
        return;
    m_lists[size_t(list)].origin.reopenWith(encoding);
    reload();
}

TextCodec::Choice NodelistDocument::encoding(qsizetype list) const
{
    return origin(list).encoding();
}

void NodelistDocument::showListInMemory(const QByteArray &bytes, const QString &name)
{
    if (m_lists.empty() || m_keptLists)
        return;
    OpenList &first = m_lists.front();
    first.origin.setListInMemory(first.path, bytes, name);
    reload();
}

void NodelistDocument::showComparison(std::shared_ptr<const ComparedLists> lists)
{
    Q_EMIT comparisonAsked(std::move(lists));
}

void NodelistDocument::showHistoryList(const QString &network, QDate date)
{
    Q_EMIT historyListAsked(network, date);
}

void NodelistDocument::tellHistoryListChosen(const QString &network, QDate date)
{
    Q_EMIT historyListChosen(network, date);
}

void NodelistDocument::showChangesTo(const ComparedList &other)
{
    if (hasList())
        Q_EMIT changesAsked(other);
}

void NodelistDocument::applyNodediff(const FileContent &diff)
{
    if (!hasList() || m_keptLists)
        return;
    const NodediffResult result = appliedTo(m_store.lines(), diff);
    if (!result.ok) {
        Platform::showMessageBox(m_dialogParent,
                                 {QStringLiteral("nodediffRefusedBox"), QStringLiteral("Apply Nodediff"),
                                  result.errorMessage + QStringLiteral("\n\nThe open list stays as it was."),
                                  QMessageBox::Warning, QMessageBox::Ok});
        return;
    }
    const ComparedList before{m_store.sharedLines(), displayName()};
    showListInMemory(result.bytes, result.fileName);
    if (m_phase == Phase::Loaded)
        Q_EMIT nodediffApplied(before);
}

void NodelistDocument::close()
{
    m_keptLists.reset();
    m_lists.clear();
    m_nextPath.reset();
    clear();
    ListSession::keepLastPath(QString());
    m_searchable = false;
    Q_EMIT stateChanged();
    Q_EMIT pathTaken(QString());
}

void NodelistDocument::clear()
{
    setPhase(Phase::Clearing);
    m_search.setTree(nullptr);
    // Handing a large list's memory back to the system takes milliseconds: it is done once the
    // window is empty, when events next run (a load lets them run before it reads the new file).
    auto oldTree = std::make_shared<NodeStore>(std::exchange(m_store, NodeStore()));
    if (const QStringList watched = m_fileWatcher.files(); !watched.isEmpty())
        m_fileWatcher.removePaths(watched);
    m_changeTold = false;
    QTimer::singleShot(0, this, [oldTree = std::move(oldTree)] {});
    ++m_generation;
    setPhase(Phase::Empty);
    Q_EMIT stateChanged();
}

void NodelistDocument::showHistoryList(NodeStore tree, const QByteArray &text, const QString &name,
                                       const QString &source)
{
    if (m_busy || m_loading)
        return;
    const Phase shownPhase = m_phase;
    // The window lets go of the tree shown before it goes aside.
    setPhase(Phase::Clearing);
    if (!m_keptLists) {
        // Aside whole, the tree with its search: the return shows them as they were.
        m_keptLists = KeptLists{.lists = std::move(m_lists),
                                .store = std::exchange(m_store, NodeStore()),
                                .search = m_search,
                                .phase = shownPhase,
                                .searchable = m_searchable,
                                .changeTold = m_changeTold};
    }
    const std::vector<OpenList> &kept = m_keptLists->lists;
    // The folder of the first list open stays the one the dialogs start in.
    const QString path = kept.empty() ? QString() : kept.front().path;
    m_lists.assign(1, OpenList{path, ListOrigin()});
    m_lists.front().origin.setListFromHistory(path, text, name, source);
    replaceTree(std::move(tree), std::nullopt);
    m_searchable = !m_store.isEmpty();
    m_changeTold = false;
    showTree(Phase::Loaded);
}

void NodelistDocument::returnToOpenLists()
{
    if (!m_keptLists || m_busy || m_loading)
        return;
    KeptLists kept = std::move(*m_keptLists);
    m_keptLists.reset();
    setPhase(Phase::Clearing);
    m_lists = std::move(kept.lists);
    const bool stationsChanged = !sameStations(kept.store.options(), m_stationOptions);
    replaceTree(std::move(kept.store), kept.search);
    m_searchable = kept.searchable;
    m_changeTold = kept.changeTold;
    if (stationsChanged && !m_lists.empty()) {
        reload();
        return;
    }
    showTree(kept.phase);
    // The file may have changed while it was aside.
    lookForChange();
}

void NodelistDocument::replaceTree(NodeStore tree, const std::optional<SearchSession> &search)
{
    m_search.setTree(nullptr);
    // As clear() does, the memory of the tree that goes is given back once the window shows the
    // new one.
    auto oldTree = std::make_shared<NodeStore>(std::exchange(m_store, std::move(tree)));
    QTimer::singleShot(0, this, [oldTree = std::move(oldTree)] {});
    // A session kept aside searched this same member, which holds its tree again.
    if (search)
        m_search = *search;
    else
        m_search.setTree(&m_store);
    ++m_generation;
}

void NodelistDocument::showTree(Phase phase)
{
    setPhase(Phase::Empty);
    Q_EMIT stateChanged();
    if (phase == Phase::Empty)
        return;
    // The name shows as a load's does, once it is known.
    if (phase == Phase::Loaded)
        setPhase(Phase::Reading);
    setPhase(phase);
}

void NodelistDocument::reloadHistoryList()
{
    // Read again with the new station names; the lists kept aside are read again on the return.
    OpenList &shown = m_lists.front();
    shown.origin.reloadNextOpen();
    std::optional<FileContent> content = shown.origin.open(m_dialogParent, shown.path);
    if (!content)
        return;
    const QByteArray text = content->bytes().toByteArray();
    const TextCodec::Choice encoding = shown.origin.readingOf(text);
    if (std::optional<NodeStore> tree = buildNodeStore(std::move(*content), m_stationOptions, encoding))
        showHistoryList(std::move(*tree), text, shown.displayName(), shown.origin.historySource());
}
