#pragma once

#include "common/FileNameBytes.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/search/SearchSession.h"
#include "nodelist/tree/NodeStore.h"
#include "nodelist/tree/NodelistLoader.h"
#include "ui/ListOrigin.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

// The lists open in the main window, and everything that belongs to them: the path of the first
// list to load or on display (the design's CurrentPath), where its bytes come from (a file, a
// member of an archive, a list a NODEDIFF made in memory), the lists added beside it, the tree and
// line tables of all of them, the Busy flag, the search session with its ContinueSearch, and a
// count of the lists shown and cleared.
//
// One list shows as the design has it. The lists added beside the first (File > Add List...) are
// loaded with it into one tree (loadLists): each list's item at the top, the points of a pointlist
// under their bosses. Every load reads them all again, each from the same member and in the same
// encoding, so that the tree, the search and every pane see one store.
//
// Open, reload and close are one path each. Each sets the state and says what changed: the phase
// of the list (what the window's captions, tree and pointer show), the state the commands derive
// their enabled state from, and the path taken as the open list. The window and the controllers
// listen; the document knows no control of the window.
class NodelistDocument : public QObject
{
    Q_OBJECT

public:
    // Where the list stands. A load goes Clearing, Empty, Reading, Building and ends Loaded, or
    // Empty when the path names no file or the file is refused, or Failed when memory ran out.
    enum class Phase {
        Empty,    // no list: nothing chosen, the path names no file, the file refused, or closed
        Clearing, // the tree of the last list is being emptied
        Reading,  // the file is being read; the name of the list is known
        Building, // the tree is being built
        Loaded,   // the list is in store(), with or without items
        Failed,   // memory ran out while the tree was built: nothing of the list is kept
    };
    Q_ENUM(Phase)

    // `dialogParent` owns the dialogs a load may ask (which member of an archive) and the message
    // boxes of a refused file.
    explicit NodelistDocument(QWidget *dialogParent, QObject *parent = nullptr);

    // The path of the list to load or on display, without blanks at either end.
    QString path() const { return m_path; }
    // Sets the path the next load() reads; its blanks at either end are dropped.
    void setPath(const QString &path);
    // Whether path() may be kept and watched. A name that is no UTF-8 (see FileNameBytes) opens,
    // but is kept nowhere, neither as the last list nor among the recent files, and not watched.
    bool isPathKept() const { return !FileNameBytes::holdsRawBytes(m_path); }

    // The name the window shows for the list: its file's name, or the name of a list made in
    // memory.
    QString displayName() const { return m_origin.displayName(m_path); }

    Phase phase() const { return m_phase; }
    // Busy: a start or a load is running. The window refuses to close meanwhile.
    bool isBusy() const { return m_busy; }
    // The start of the program is busy from its first step to its last, its load included.
    void setBusy(bool busy);
    // A load is running, from its first step to its last: the File commands wait.
    bool isLoading() const { return m_loading; }
    // The search box takes a query: the last load showed items. A load in progress, and one that
    // failed, leave it as it was before the load; a missing or refused file and Close end it.
    bool isSearchable() const { return m_searchable; }
    // A file has been read into the line table (even one without items), and no load is running.
    bool hasList() const { return !m_busy && !m_loading && m_store.lines().upperBound() > 0; }

    // Counts the lists shown and cleared: work put off until later can tell whether the list it
    // was for is still the one on display.
    quint64 generation() const { return m_generation; }

    const NodeStore &store() const { return m_store; }
    SearchSession &search() { return m_search; }
    const SearchSession &search() const { return m_search; }
    const ListOrigin &origin() const { return m_origin; }

    // Whether the file of the list on display (the archive of a member) is no longer as it was when
    // the load opened it: its size or modification time differ, or it is gone. Never for a list
    // made in memory.
    bool isFileChanged() const { return m_store.lines().stamp().hasChanged(); }

    // The station names the next load shows in the tree.
    void setStationOptions(const StationOptions &options) { m_stationOptions = options; }

    // Loads the file named by path() into the line table and the tree (the design's LoadNodelist).
    // A NODEDIFF is no list: chosen while a list is shown, it is handed on with nodediffChosen()
    // and the list stays, its path the document's again; chosen with no list, the load ends
    // without one and hands it on too.
    void load();
    // Opens the file at `path` as File > Open does with a chosen file: nothing while a load runs,
    // or when the path names no file. Answers whether it was loaded.
    bool open(const QString &path);
    // Adds the lists at `paths` beside those open, as File > Add List... does with the files
    // chosen, and loads them all. Nothing while a load runs or when no list is open; a path that
    // names no file is passed over, and a list that cannot be loaded is left out again (with a
    // message, unless the user cancelled). Answers whether every list added stayed.
    bool addLists(const QStringList &paths);
    // Loads the file named by path() with the lists at `paths` beside it, in one load: the lists
    // given with it on the command line, or open at the last exit. A path that names no file is
    // passed over.
    void loadWithLists(const QStringList &paths);
    // The paths of the lists added beside the first, in order.
    QStringList addedPaths() const;
    // Closes the list `list` of those open (0 the first), and loads the others; the first list left
    // takes the first's place. Closing the only list is close().
    void closeList(qsizetype list);
    // The default zone of bosses written without one: asked for once when a pointlist needs it,
    // then kept (the settings' DefaultZone).
    void setDefaultZone(std::optional<qint32> zone) { m_defaultZone = zone; }

    // Loads the list on display again, as it was read: the same member of an archive, the same
    // list made in memory, the same encoding; the lists beside it too.
    void reload();
    // The same, reading the list as `encoding` chooses (File > Reopen with Encoding).
    void reopen(TextCodec::Choice encoding);
    // Shows `bytes`, a list a NODEDIFF made from the list on display, under the name `name`.
    void showListInMemory(const QByteArray &bytes, const QString &name);
    // Empties the tree, forgets the path and the lists beside it and records that no list is open
    // (File > Close).
    void close();
    // Empties the line table and the tree (the design's ClearNodelistTree). The path, Busy, the
    // search and the commands' state stay as they are.
    void clear();

Q_SIGNALS:
    // The phase changed, or, while Reading, the name of the list became known.
    void phaseChanged(NodelistDocument::Phase phase);
    // Busy, loading, searchable or whether a list is read changed: the commands' state.
    void stateChanged();
    // The path was taken as the open list (empty when none is): a load records it whether or not
    // the file exists, a refused file and Close record the empty path.
    void pathTaken(const QString &path);
    // The file at `path`, opened as a list, is a NODEDIFF whose bytes are `diff`; the list shown,
    // if any, is the one it may be applied to.
    void nodediffChosen(const QString &path, const QByteArray &diff);
    // The file of the list on display changed after the load opened it (isFileChanged), as the
    // end of the load or the watch on the file found: what is shown of it may be wrong. Said once
    // for each load.
    void fileChanged();

private:
    void setPhase(Phase phase);
    void setLoading(bool loading);
    // Ends a load that shows no list.
    void endLoadWithoutList(bool forgetPath);
    // When path() names a NODEDIFF while another list is shown, hands it on and takes the shown
    // list's path back; true then. Only a file whose member need not be chosen is looked into.
    bool handOnNodediff();
    // Watches the file of the list loaded, and says fileChanged() when it changed already.
    void watchFile();
    // Says fileChanged() when the file changed and it has not been said for this load.
    void lookForChange();
    // Adds the lists at `paths` that name a file to those beside the first, to be read anew.
    void addExistingLists(const QStringList &paths);
    // The content of the lists beside the first, each as it was read before; a list that cannot be
    // opened any more is left out.
    std::vector<ListToLoad> openAddedLists();
    // Loads the first list's `content` with the lists beside it. On a pointlist that needs a default
    // zone, asks for it once and loads again; a list refused is left out with a message (the first
    // ends the load without a list). Nothing when the load ends another way.
    std::optional<NodeStore> loadWithAddedLists(FileContent content);
    // Asks for the default zone, after `why`; nothing when the user declines.
    std::optional<qint32> askDefaultZone(const QString &why);

    // A list added beside the first: its path and where its bytes come from.
    struct AddedList
    {
        QString path;
        ListOrigin origin;
    };

    QWidget *m_dialogParent;
    QString m_path;
    ListOrigin m_origin;
    std::vector<AddedList> m_added;
    bool m_keepAddedOnce = false; // the next load is one with the lists beside it
    std::optional<qint32> m_defaultZone;
    NodeStore m_store;
    SearchSession m_search;
    QFileSystemWatcher m_fileWatcher;
    bool m_changeTold = false;
    StationOptions m_stationOptions;
    Phase m_phase = Phase::Empty;
    bool m_busy = false;
    bool m_loading = false;
    bool m_searchable = false;
    quint64 m_generation = 0;
};
