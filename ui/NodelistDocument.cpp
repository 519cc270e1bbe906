#include "NodelistDocument.h"

#include "Nodediff.h"
#include "NodelistLoader.h"
#include "OpenedList.h"
#include "modCommonFunctions.h"
#include "modVelmora.h"

#include <QCoreApplication>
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
    // Looked for before the design's load empties the tree: the list shown is the one a NODEDIFF
    // may be applied to.
    if (handOnNodediff())
        return;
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
    std::optional<NodeStore> tree = buildNodeStore(std::move(*content), m_stationOptions, m_origin.encoding());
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
