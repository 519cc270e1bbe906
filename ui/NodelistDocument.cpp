#include "ui/NodelistDocument.h"

#include "common/modCommonFunctions.h"
#include "nodelist/published/Nodediff.h"
#include "nodelist/published/OpenedList.h"
#include "nodelist/tree/NodelistLoader.h"
#include "settings/ListSettings.h"
#include "settings/modVelmora.h"
#include "ui/Platform.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QTimer>

#include <memory>
#include <utility>

using modCommonFunctions::FileExists;
using modCommonFunctions::trimBlanks;

NodelistDocument::NodelistDocument(QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_dialogParent(dialogParent)
{
    connect(&m_fileWatcher, &QFileSystemWatcher::fileChanged, this, &NodelistDocument::lookForChange);
}

void NodelistDocument::setPath(const QString &path)
{
    m_path = trimBlanks(path);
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
    // A list chosen (File > Open..., a recent file, a drop) replaces every list open, even when it
    // is the first of them; a reload reads them all again.
    const bool keepAdded = std::exchange(m_keepAddedOnce, false) || m_origin.isReloadNext();
    // Looked for before the design's load empties the tree: the list shown is the one a NODEDIFF
    // may be applied to.
    if (handOnNodediff())
        return;
    if (!keepAdded)
        m_added.clear();
    setLoading(true);
    clear();
    // Recorded before the file is looked for: a path that names no file is the last list too.
    if (isPathKept())
        modVelmora::SaveLastPath(m_path);
    Q_EMIT pathTaken(m_path);
    if (!FileExists(m_path)) {
        endLoadWithoutList(false);
        return;
    }

    setBusy(true);
    setPhase(Phase::Reading);
    QCoreApplication::processEvents();

    // A file may be an archive: what it holds is read as the plain list would be.
    std::optional<FileContent> content = m_origin.open(m_dialogParent, m_path);
    if (!content) {
        endLoadWithoutList(true);
        return;
    }
    if (isNodediff(content->bytes())) {
        const QString diffPath = m_path;
        const QByteArrayView diff = content->bytes();
        endLoadWithoutList(true);
        Q_EMIT nodediffChosen(diffPath, diff.toByteArray());
        return;
    }
    // The name of a list made in memory is known once the list is.
    Q_EMIT phaseChanged(m_phase);
    QCoreApplication::processEvents();

    setPhase(Phase::Building);
    std::optional<NodeStore> tree = loadWithAddedLists(std::move(*content));
    if (!tree && !isLoading())
        return; // ended by loadWithAddedLists
    m_search.restart();
    if (!tree) {
        // Memory ran out: nothing of the list stays, and the window goes on without it.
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

std::vector<ListToLoad> NodelistDocument::openAddedLists()
{
    std::vector<ListToLoad> lists;
    for (auto added = m_added.begin(); added != m_added.end();) {
        std::optional<FileContent> content;
        if (FileExists(added->path))
            content = added->origin.open(m_dialogParent, added->path);
        if (content && isNodediff(content->bytes())) {
            Platform::showMessageBox(m_dialogParent,
                                     {QStringLiteral("nodediffAddedBox"), QStringLiteral("Add List"),
                                      added->origin.displayName(added->path)
                                          + QStringLiteral("\n\nThis is a NODEDIFF, not a list: it "
                                                           "is not added beside the list open."),
                                      QMessageBox::Warning});
            content.reset();
        }
        if (!content) {
            added = m_added.erase(added);
            continue;
        }
        // Every later load reads the same list: the same member, the same encoding.
        added->origin.reloadNextOpen();
        lists.push_back(
            {std::move(*content), added->origin.encoding(), added->origin.displayName(added->path), m_defaultZone});
        ++added;
    }
    return lists;
}

std::optional<NodeStore> NodelistDocument::loadWithAddedLists(FileContent content)
{
    std::vector<ListToLoad> lists;
    lists.push_back({std::move(content), m_origin.encoding(), displayName(), m_defaultZone});
    for (ListToLoad &added : openAddedLists())
        lists.push_back(std::move(added));
    LoadedTree loaded = loadLists(std::move(lists), m_stationOptions);
    if (loaded.tree || loaded.error.isEmpty())
        return std::move(loaded.tree);

    const qsizetype failed = loaded.failedList;
    const QString name = failed == 0 ? displayName()
                                     : m_added[size_t(failed - 1)].origin.displayName(m_added[size_t(failed - 1)].path);
    // A pointlist whose bosses lack a zone that only the user can give: a refused one has none.
    std::optional<qint32> zone;
    if (loaded.kind != PointlistKind::Nodelist)
        zone = askDefaultZone(name + QStringLiteral("\n\n") + loaded.error);
    else
        Platform::showMessageBox(m_dialogParent,
                                 {QStringLiteral("listRefusedBox"), QStringLiteral("Open Nodelist"),
                                  name + QStringLiteral("\n\n") + loaded.error, QMessageBox::Warning});
    if (zone) {
        m_defaultZone = zone;
        ListSettings::saveDefaultZone(*zone);
    } else if (failed > 0) {
        m_added.erase(m_added.begin() + failed - 1);
    } else {
        endLoadWithoutList(true);
        return std::nullopt;
    }
    // The lists that are left, or all of them with the zone now known, read again as they were.
    endLoadWithoutList(false);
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
    if (m_busy || m_loading || !hasList())
        return false;
    const size_t before = m_added.size();
    addExistingLists(paths);
    if (m_added.size() == before)
        return false;
    const size_t count = m_added.size();
    reload();
    return m_added.size() == count;
}

void NodelistDocument::loadWithLists(const QStringList &paths)
{
    m_added.clear();
    addExistingLists(paths);
    m_keepAddedOnce = true;
    load();
}

void NodelistDocument::addExistingLists(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (FileExists(trimBlanks(path)))
            m_added.push_back({trimBlanks(path), ListOrigin()});
    }
}

QStringList NodelistDocument::addedPaths() const
{
    QStringList paths;
    for (const AddedList &added : m_added)
        paths.append(added.path);
    return paths;
}

void NodelistDocument::closeList(qsizetype list)
{
    if (m_busy || m_loading || list < 0 || list > qsizetype(m_added.size()))
        return;
    if (m_added.empty()) {
        close();
        return;
    }
    if (list == 0) {
        // The next list takes the first's place, read as it was.
        AddedList next = std::move(m_added.front());
        m_added.erase(m_added.begin());
        m_path = next.path;
        m_origin = std::move(next.origin);
    } else {
        m_added.erase(m_added.begin() + list - 1);
    }
    reload();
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

void NodelistDocument::endLoadWithoutList(bool forgetPath)
{
    if (forgetPath) {
        // Refused, or no member chosen: the window is as it is without a file.
        m_path.clear();
        m_added.clear();
        Q_EMIT pathTaken(m_path);
        m_search.restart();
    }
    m_searchable = false;
    setBusy(false);
    setLoading(false);
    setPhase(Phase::Empty);
}

bool NodelistDocument::handOnNodediff()
{
    // Loading the list shown again (new station options, a list made in memory) is no choice of
    // a file.
    if (m_store.lines().upperBound() == 0 || m_path == m_origin.path() || !FileExists(m_path))
        return false;
    const OpenedList opened = OpenedList::open(m_path);
    if (opened.status != OpenedList::Status::Ok || !isNodediff(opened.content.bytes()))
        return false;
    const QString diffPath = std::exchange(m_path, m_origin.path());
    Q_EMIT nodediffChosen(diffPath, opened.content.bytes().toByteArray());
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
    m_origin.reloadNextOpen();
    load();
}

void NodelistDocument::reopen(TextCodec::Choice encoding)
{
    m_origin.reopenWith(encoding);
    load();
}

void NodelistDocument::showListInMemory(const QByteArray &bytes, const QString &name)
{
    m_origin.setListInMemory(m_path, bytes, name);
    load();
}

void NodelistDocument::close()
{
    m_added.clear();
    clear();
    m_path.clear();
    modVelmora::SaveLastPath(QString());
    m_searchable = false;
    Q_EMIT stateChanged();
    Q_EMIT pathTaken(m_path);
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
