/*
 * Drives the Trends pane from the history store: showing the pane, choosing a network, a flag or a
 * week each sends a question to a worker thread through askHistoryStore. Each question takes a new
 * number, and its answer reaches the pane only while no later one has been asked, so a slow answer
 * cannot replace a newer one. The pane's list date and the document's history list follow each
 * other through m_sliderNetwork and m_sliderDate. The destructor waits for workers still running.
 */
#include "ui/TrendsCommands.h"

#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/NetworkStats.h"
#include "history/WeekChanges.h"
#include "nodelist/lines/NetworkName.h"
#include "nodelist/lines/NodelistHeader.h"
#include "settings/PaneSettings.h"
#include "ui/ControllerHost.h"
#include "ui/NodelistDocument.h"
#include "ui/StoreQuestion.h"
#include "ui/TrendsPane.h"
#include "ui/WindowMenus.h"

#include <QAction>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// The two failures askHistoryStore tells apart: no file at the store's default path, or a store
// with no list.
const QString NoStore = QStringLiteral("There is no history store yet: import weekly lists with File > Import "
                                       "Lists... or File > Import Folder... to see the network over the years.");
const QString EmptyStore = QStringLiteral("The history store holds no list: import weekly lists with File > Import "
                                          "Lists... or File > Import Folder... to see the network over the years.");

// What the pane shows of a network.
struct NetworkLists
{
    QStringList networks;
    QString network;
    std::vector<DatedCounts> lists;
};

} // namespace

TrendsCommands::TrendsCommands(ControllerHost &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("TrendsCommands"));
    m_pane = new TrendsPane(&window);
    m_pane->setSaveFolder([this] { return QFileInfo(m_window.document().path()).absolutePath(); });
    window.menus().addAction(MenuGroup::ViewTrends, m_pane->makeShowItem("mnuViewTrends", QStringLiteral("T&rends")));
    connect(m_pane, &GrowingPane::shownChanged, this, [this](bool shown) {
        if (shown)
            showNetwork();
    });
    connect(m_pane, &TrendsPane::networkChosen, this, [this](const QString &network) {
        m_network = network;
        showNetwork();
    });
    connect(m_pane, &TrendsPane::measureChosen, this, [this](const QString &key) {
        m_measureKey = key;
        // Kept here as well as in settings, so showNetwork can choose it again once new lists are
        // shown.
        PaneSettings::writeChoice(PaneSettings::TrendsMeasure, key);
    });
    connect(m_pane, &TrendsPane::flagAsked, this, &TrendsCommands::countFlag);
    connect(m_pane, &TrendsPane::weekChosen, this, &TrendsCommands::showWeek);
    connect(&window.document(), &NodelistDocument::historyListChosen, this, &TrendsCommands::followListDate);
    connect(m_pane, &TrendsPane::listDateChosen, this, [this](QDate date) {
        // Remembered before the document is asked, so showNetwork can put the slider back on this
        // date later.
        m_sliderNetwork = m_pane->network();
        m_sliderDate = date;
        m_window.document().showHistoryList(m_sliderNetwork, date);
    });
}

void TrendsCommands::followListDate(const QString &network, QDate date)
{
    m_sliderNetwork = network;
    m_sliderDate = date;
    // The date is kept for any network, but the slider moves only for the one the pane shows.
    if (NetworkName::same(network, m_pane->network()))
        m_pane->showListDate(date);
}

TrendsCommands::~TrendsCommands()
{
    // Workers are direct children through askHistoryStore; waiting lets each finish before QObject
    // deletes its children, as a running QThread must not be destroyed.
    for (QThread *worker : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        worker->wait();
}

void TrendsCommands::updateActionState(const CommandState &) {}

void TrendsCommands::restoreState()
{
    // Read now but applied only when showNetwork's answer arrives, as a region measure exists only
    // once its zone's lists are shown.
    m_measureKey = PaneSettings::readChoice(PaneSettings::TrendsMeasure);
    m_pane->restoreState();
}

void TrendsCommands::saveState() const
{
    m_pane->saveState();
}

QString TrendsCommands::openListNetwork() const
{
    const NodelistDocument &document = m_window.document();
    // No list, or one still loading, gives an empty name, and showNetwork then falls to the
    // store's first network.
    if (!document.hasList() || document.isBusy())
        return {};
    const NodeStore &store = document.store();
    const qsizetype selected = m_window.selectedItem();
    // Without a selection the first list is read; otherwise the list the selected item is in.
    const qsizetype list = selected == NodeStore::NoItem ? 0 : store.listOf(selected);
    const std::shared_ptr<const LineTable> lines = store.sharedListLines(list);
    return lines && lines->upperBound() > 0 ? NodelistHeader::parse(lines->text(1)).network : QString();
}

template <typename Result>
void TrendsCommands::ask(std::function<Result(HistoryStore &)> question, std::function<void(const Result &)> answer)
{
    // Example: questions 5 and 6 asked in turn; when 5 finishes m_question is 6, so its answer or
    // error is dropped.
    const quint64 asked = ++m_question;
    askHistoryStore<Result>(
        this, {NoStore, EmptyStore}, std::move(question), [this, asked] { return asked == m_question; },
        std::move(answer), [this](const QString &error) { m_pane->showMessage(error); });
}

void TrendsCommands::showNetwork()
{
    if (!m_pane->isShown())
        return;
    const QString wanted = m_network.isEmpty() ? openListNetwork() : m_network;
    ask<NetworkLists>(
        [wanted](HistoryStore &store) {
            NetworkLists shown{HistoryQueries::networkNames(store), {}, {}};
            const auto named = std::find_if(shown.networks.cbegin(), shown.networks.cend(),
                                            [&wanted](const QString &name) { return NetworkName::same(name, wanted); });
            // An empty store of networks gives an empty name through value(0).
            shown.network = named != shown.networks.cend() ? *named : shown.networks.value(0);
            shown.lists = NetworkStats::countsOf(store, shown.network,
                                                 ListCountsTable::Group::Zones | ListCountsTable::Group::Regions);
            return shown;
        },
        [this](const NetworkLists &shown) {
            // Kept for countFlag, which pairs flag counts with these dates by position.
            m_dates.clear();
            for (const DatedCounts &list : shown.lists)
                m_dates.push_back(list.date);
            m_pane->showLists(shown.networks, shown.network, shown.lists);
            if (NetworkName::same(m_sliderNetwork, shown.network))
                m_pane->showListDate(m_sliderDate);
            // A measure of regions of a zone is offered once the lists that have it are shown.
            if (!m_measureKey.isEmpty() && m_pane->measureKey() != m_measureKey)
                m_pane->setMeasureKey(m_measureKey);
            // The flag asked for before is counted in these lists too.
            if (!m_flag.isEmpty())
                countFlag(m_flag);
        });
}

void TrendsCommands::countFlag(const QString &flag)
{
    m_flag = flag;
    const QString network = m_pane->network();
    // A copy, so the worker never reads m_dates while this thread changes it.
    const std::vector<QDate> dates = m_dates;
    ask<std::vector<TimePoint>>(
        [network, flag, dates](HistoryStore &store) {
            const std::vector<qsizetype> counts = NetworkStats::flagCounts(store, network, flag);
            std::vector<TimePoint> points;
            // The i-th count goes with the i-th date; whatever either has past the shorter is
            // dropped.
            for (size_t list = 0; list < counts.size() && list < dates.size(); ++list)
                points.push_back({dates[list], double(counts[list])});
            return points;
        },
        [this, flag](const std::vector<TimePoint> &points) { m_pane->showFlagCounts(flag, points); });
}

void TrendsCommands::showWeek(QDate date)
{
    const QString network = m_pane->network();
    ask<std::optional<ComparedLists>>([network, date](HistoryStore &store) { return weekChanges(store, network, date); },
                                      [this](const std::optional<ComparedLists> &changes) {
                                          // No changes for that week shows nothing; otherwise the
                                          // comparison is handed to the document as a shared
                                          // object.
                                          if (changes)
                                              m_window.document().showComparison(
                                                  std::make_shared<const ComparedLists>(*changes));
                                      });
}
