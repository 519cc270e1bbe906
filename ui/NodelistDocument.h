#pragma once

#include "common/FileNameBytes.h"
#include "nodelist/compare/ComparedLists.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/search/SearchSession.h"
#include "nodelist/tree/NodeStore.h"
#include "nodelist/tree/NodelistLoader.h"
#include "settings/ListSession.h"
#include "ui/ListOrigin.h"

#include <QDate>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

// The lists open in the main window, and everything that belongs to them: the lists in tree order,
// each with its path and where its bytes come from (a file, a member of an archive, a list a
// NODEDIFF made in memory), the path chosen for the next load (the design's CurrentPath), the tree
// and line tables of all of them, the Busy flag, the search session with its ContinueSearch, and
// a count of the lists shown and cleared. What the next start finds of them is kept through the
// settings' ListSession, here alone.
//
// One list shows as the design has it. Lists added beside it (File > Add List...) are loaded with
// it into one tree (loadLists): each list's item at the top, the points of a pointlist under their
// bosses. Every load reads them all again, each from the same member and in the same encoding, so
// that the tree, the search and every pane see one store. The first list is the one the window's
// title names, the one a NODEDIFF applies to, and the one without which nothing shows: a load that
// cannot read it shows no list, while a list beside it that cannot be read is left out.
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

    // The path of the first list open, or of the list the next load() opens; without blanks at
    // either end.
    QString path() const;
    // Chooses the list the next load() opens, alone in place of the lists open; its blanks at
    // either end are dropped.
    void setPath(const QString &path);
    // Whether path() may be kept and watched. A name that is no UTF-8 (see FileNameBytes) opens,
    // but is kept nowhere, neither as the last list nor among the recent files, and not watched.
    bool isPathKept() const { return !FileNameBytes::holdsRawBytes(path()); }
    // The paths of the lists open, in tree order.
    QStringList paths() const;

    // The name the window shows for the first list: its file's name, or the name of a list made
    // in memory.
    QString displayName() const;
    // The same for the list `list` of those open (0 the first); empty for no such list.
    QString displayName(qsizetype list) const;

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
    // Where the first list's bytes come from.
    const ListOrigin &origin() const;
    // Where the bytes of the list `list` of those open (0 the first) come from; an origin of no
    // list for no such list.
    const ListOrigin &origin(qsizetype list) const;

    // Whether the file of the list on display (the archive of a member) is no longer as it was when
    // the load opened it: its size or modification time differ, or it is gone. Never for a list
    // made in memory.
    bool isFileChanged() const { return m_store.lines().stamp().hasChanged(); }

    // The station names the next load shows in the tree.
    void setStationOptions(const StationOptions &options) { m_stationOptions = options; }
    const StationOptions &stationOptions() const { return m_stationOptions; }

    // Opens the list named by path() alone, in place of the lists open, into the line table and
    // the tree (the design's LoadNodelist). A NODEDIFF is no list: chosen while a list is shown, it
    // is handed on with nodediffChosen() and the lists stay, path() theirs again; chosen with no
    // list, the load ends without one and hands it on too.
    void load();
    // Opens the file at `path` as File > Open does with a chosen file: nothing while a load runs,
    // or when the path names no file. Answers whether it was loaded.
    bool open(const QString &path);
    // Adds the lists at `paths` beside those open, as File > Add List... does with the files
    // chosen, and loads them all. Nothing while a load runs or when no list is open; a path that
    // names no file is passed over, and a list that cannot be loaded is left out again (with a
    // message, unless the user cancelled). Answers whether every list added stayed.
    bool addLists(const QStringList &paths);
    // Opens the list named by path() as load() does, with the lists at `paths` beside it, in one
    // load. A path that names no file is passed over.
    void loadWithLists(const QStringList &paths);
    // Closes the list `list` of those open (0 the first), and loads the others; the first list
    // left is the first then. Closing the only list is close().
    void closeList(qsizetype list);

    // The start: takes back the default zone the settings keep, and opens the lists a start opens
    // (ListSession::atStart): those `given` on the command line, else, when `loadLastOnStartup`
    // asks for them, the lists open at the last exit.
    void openAtStart(const ListSession::Lists &given, bool loadLastOnStartup);
    // The window closes: keeps the lists open beside the first for the next start (none when no
    // list is read or its path cannot be kept).
    void keepForNextStart() const;

    // Loads the list on display again, as it was read: the same member of an archive, the same
    // list made in memory, the same encoding; the lists beside it too.
    void reload();
    // The same, reading the list `list` of those open (0 the first) as `encoding` chooses (File >
    // Reopen with Encoding); the other lists are read as they were. Nothing while a load runs or
    // for no such list.
    void reopen(qsizetype list, TextCodec::Choice encoding);
    // The encoding chosen for the list `list` of those open: Automatic unless one was kept for its
    // file or chosen since. Automatic reads a list as ListOrigin::readingOf says.
    TextCodec::Choice encoding(qsizetype list) const;
    // Shows `bytes`, a list a NODEDIFF made from the first list, in its place under the name
    // `name`.
    void showListInMemory(const QByteArray &bytes, const QString &name);
    // Applies the NODEDIFF `diff` to the first list, and shows the list it makes in its place (in
    // memory, under its standard name) when the diff fits and the new list's CRC is verified; says
    // nodediffApplied() then. Otherwise, and when the diff's file could not be read whole, a
    // message box says why and the lists stay as they were. Nothing without a list.
    void applyNodediff(const FileContent &diff);
    // Asks for what changes from the first list to `other`, a list made of it, to be shown (a
    // segment put in its place): says changesAsked(). Nothing without a list.
    void showChangesTo(const ComparedList &other);
    // Asks for the changes of two lists none of which is open (two weeks of the history), compared
    // already, to be shown: says comparisonAsked().
    void showComparison(std::shared_ptr<const ComparedLists> lists);
    // Asks for the list of `network` in force on `date` to be shown from the history (the Trends
    // pane's date slider): says historyListAsked().
    void showHistoryList(const QString &network, QDate date);
    // Tells that the list of `network` of `date` from the history is chosen to show (As of Date's
    // dialog and steps): says historyListChosen().
    void tellHistoryListChosen(const QString &network, QDate date);
    // Empties the tree, forgets the lists and records that no list is open (File > Close).
    void close();

    // Shows `tree`, built from `text`, a list of the history store, in place of the lists open,
    // under the name `name`; `source` says where the store took it from (View > As of Date). The
    // lists open, or none, are kept aside as they are, their tree and search with them, until
    // returnToOpenLists(); nothing is recorded of the list shown, neither as the last list nor
    // among the recent files, and nothing changes it: adding, closing or reading lists again in
    // another encoding, and applying a NODEDIFF, wait for the return. Opening or closing a list
    // returns first. A list of the history shown while another shows takes its place. Nothing
    // while a load runs.
    void showHistoryList(NodeStore tree, const QByteArray &text, const QString &name, const QString &source);
    // Shows the lists kept aside by showHistoryList() again exactly as they were, or read again
    // when the station options changed meanwhile. Nothing when no list of the history shows.
    void returnToOpenLists();
    // Whether a list of the history store shows in place of the lists open.
    bool isShowingHistory() const { return m_keptLists.has_value(); }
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
    // A NODEDIFF made the first list of `before`, the first list until then.
    void nodediffApplied(const ComparedList &before);
    // What changes from the first list to `other` is to be shown.
    void changesAsked(const ComparedList &other);
    // The changes of two lists that are not open are to be shown.
    void comparisonAsked(std::shared_ptr<const ComparedLists> lists);
    // The list of `network` in force on `date` is to be shown from the history.
    void historyListAsked(const QString &network, QDate date);
    // The list of `network` of `date` from the history is chosen to show.
    void historyListChosen(const QString &network, QDate date);
    // The file of the list on display changed after the load opened it (isFileChanged), as the
    // end of the load or the watch on the file found: what is shown of it may be wrong. Said once
    // for each load.
    void fileChanged();

private:
    // A list open: its path and where its bytes come from.
    struct OpenList
    {
        QString path;
        ListOrigin origin;

        QString displayName() const { return origin.displayName(path); }
    };

    // The lists open while a list of the history shows in their place.
    struct KeptLists
    {
        std::vector<OpenList> lists;
        NodeStore store;
        SearchSession search;
        Phase phase = Phase::Empty;
        bool searchable = false;
        bool changeTold = false;
    };

    void setPhase(Phase phase);
    // Puts `tree` in place of the tree shown, whose memory goes back to the system later, with
    // `search` over it, or a search that starts at the top.
    void replaceTree(NodeStore tree, const std::optional<SearchSession> &search);
    // Shows the tree put in place as a load ending in `phase` shows it, the commands' state first.
    void showTree(Phase phase);
    // Builds the tree of the list of the history shown again, with the station options now.
    void reloadHistoryList();
    void setLoading(bool loading);
    // Opens the list named by path() alone, with the lists at `pathsBeside` beside it.
    void openChosen(const QStringList &pathsBeside);
    // Reads every list open into the tree, each as its origin says.
    void readLists();
    // Ends a load that shows no list; with ForgetLists the lists are closed too.
    enum class EndLoad { KeepLists, ForgetLists };
    void endLoadWithoutList(EndLoad end);
    // When `chosen` names a NODEDIFF while another list is shown, hands it on; true then. Only a
    // file whose member need not be chosen is looked into.
    bool handOnNodediff(const QString &chosen);
    // Watches the file of the list loaded, and says fileChanged() when it changed already.
    void watchFile();
    // Says fileChanged() when the file changed and it has not been said for this load.
    void lookForChange();
    // Adds the lists at `paths` that name a file after those open, to be read anew.
    void addExistingLists(const QStringList &paths);
    // Opens the list `list`, beside the first; nothing, with a message for a NODEDIFF, when it
    // cannot be a list any more.
    std::optional<FileContent> openBeside(OpenList &list);
    // Builds the tree of the lists open, the first's content given, the others opened here (and
    // left out when they cannot be). On a pointlist that needs a default zone, asks for it once
    // and loads again; a list refused is left out with a message (the first ends the load
    // without a list). Nothing when the load ends another way.
    std::optional<NodeStore> buildTree(FileContent first);
    // Asks for the default zone, after `why`; nothing when the user declines.
    std::optional<qint32> askDefaultZone(const QString &why);

    QWidget *m_dialogParent;
    std::vector<OpenList> m_lists;     // in tree order
    std::optional<QString> m_nextPath; // chosen with setPath() for the next load
    std::optional<qint32> m_defaultZone;
    NodeStore m_store;
    SearchSession m_search;
    std::optional<KeptLists> m_keptLists; // while a list of the history shows
    QFileSystemWatcher m_fileWatcher;
    bool m_changeTold = false;
    StationOptions m_stationOptions;
    Phase m_phase = Phase::Empty;
    bool m_busy = false;
    bool m_loading = false;
    bool m_searchable = false;
    quint64 m_generation = 0;
};
