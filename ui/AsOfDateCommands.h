#pragma once

#include "history/HistoryQueries.h"
#include "nodelist/lines/Address.h"
#include "ui/HistoryListSource.h"
#include "ui/WindowController.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class ControllerHost;
class NodeStore;
class QAction;
class QThread;
struct StationOptions;

// The tree as it stood on any date, from the history store: View > As of Date... asks a date among
// the lists of the open list's network (else of the network with the most lists) and shows the
// list in force then, as the store gives its text, in place of the lists open, which the document
// keeps aside. It is a list like any other to look at, search and save, but read-only; the frame
// caption says "as of DATE, from the history" and names the list. Previous Week and Next Week
// (Alt+PgUp, Alt+PgDown) step a list back and forward, a step's reading and building off the
// window's thread, a step overtaken by a newer one dropped; View > As of Date again, or Esc in the
// tree, returns to the lists open exactly as they were shown: the item selected, the items
// expanded, the search box's text. Nothing is written, to the store or to the settings.
class AsOfDateCommands : public WindowController
{
    Q_OBJECT

public:
    AsOfDateCommands(ControllerHost &window, QObject *parent);
    // Waits for the step still running.
    ~AsOfDateCommands() override;

    void updateActionState(const CommandState &state) override;

private:
    // Shows the list of `network` in force on `date` (the document asked for it): steps to it when
    // a list of that network shows, else enters As of Date with that network. Asked again before
    // the list is read, only the newest date is read.
    void showListOf(const QString &network, QDate date);
    // What the window showed of the lists open when a list of the history took their place.
    struct KeptView
    {
        qsizetype selected = -1;
        std::vector<qsizetype> expanded;
        int scrolled = 0;
        QString searchText;
        bool searchIsDefault = false;
    };

    // Where the tree stands, by address: the entry selected and the items expanded, so that the
    // list of another week shows the same place, as far as it holds those addresses.
    struct Place
    {
        std::optional<NodeAddress> selected;
        QList<NodeAddress> expanded;
    };
    // The items of a tree at the addresses of a place.
    struct PlaceItems
    {
        qsizetype selected = -1;
        std::vector<qsizetype> expanded;
    };

    // A list of the history read and built off the window's thread.
    struct Fetched;
    // Reads the list of `network` in force on `date`, builds its tree as a load of its text would
    // and finds `place` in it, on the calling thread.
    static void fetchList(Fetched &fetched, QDate date, const QString &network, const StationOptions &options,
                          const Place &place);
    static PlaceItems itemsOf(const NodeStore &tree, const Place &place);

    // View > As of Date...: asks a date, or returns to the lists open when a list of the history
    // shows.
    void asOfDate();
    // Asks a date among the lists of the network and shows the list in force then.
    void chooseDate();
    // The lists of `network` in the store, read off the window's thread; nothing, once the user
    // is told why, when the store cannot give them.
    std::optional<HistoryListSource::NetworkLists> readListsOf(const QString &network);
    // Shows m_lists[wanted] once it is read.
    void want(qsizetype wanted);
    // Shows the list `steps` lists later (earlier when negative), as far as there are lists.
    void step(int steps);
    void returnToOpenLists();
    // Reads and builds the list wanted, unless a step is running: its end reads the list wanted
    // then.
    void fetchWanted();
    void showFetched(Fetched &fetched);
    // The list of the history has gone (Open, Close, the return): nothing is stepped any more.
    void forgetLists();
    // Where the tree shown stands.
    Place placeOfTree() const;
    void showPlace(const PlaceItems &items);
    void keepView();
    void restoreView(const KeptView &view);
    void updateActions();

    ControllerHost &m_window;
    QAction *m_asOfDate = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_return = nullptr;
    bool m_fileCommands = true;
    bool m_asking = false;

    QString m_network;                                 // as the store files it
    std::vector<HistoryQueries::ImportedList> m_lists; // of m_network, oldest first
    QDate m_askedDate;                                 // the date chosen, until a step
    qsizetype m_wanted = -1;                           // the list to show, in m_lists; -1 for none
    bool m_showing = false;                            // a list of m_lists shows
    QThread *m_step = nullptr;                         // reading and building a list
    std::optional<KeptView> m_keptView;
    // The network and date showListOf was asked for last, kept while the lists are read.
    std::optional<std::pair<QString, QDate>> m_listAsked;
};
