#pragma once

#include "ui/WindowController.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class ControllerHost;
class HistoryStore;
class TrendsPane;

// The network over the years, beyond the window's design: View > Trends shows, below the tree, the
// Trends pane charting the lists of one network in the history store by any of the counts the
// store keeps of them (the network of the open list, else the first the store holds; the pane's
// Network choice offers every network of the store). The measure chosen is kept in the settings for
// the next start, nothing else while the pane is viewed. A flag asked for is counted from the store;
// a week chosen on the chart shows its changes against the week before in the Changes pane; the
// date slider under the chart asks for the tree of its list's date, and follows the tree shown. The
// store is read off the window's thread, so the window answers while it is read; a store that does
// not exist or holds no list says so in the pane.
class TrendsCommands : public WindowController
{
    Q_OBJECT

public:
    TrendsCommands(ControllerHost &window, QObject *parent);
    // Waits for the questions still running.
    ~TrendsCommands() override;

    void updateActionState(const CommandState &state) override;
    void restoreState() override;
    void saveState() const override;

private:
    // The tree shows the list of `network` of `date` from the history: the date slider goes to it,
    // when the pane shows that network.
    void followListDate(const QString &network, QDate date);
    // Reads the lists of the network to show, while the pane shows.
    void showNetwork();
    // The network of the list that holds the item selected (the first list when none is); empty
    // without a list, or for a list whose header names none.
    QString openListNetwork() const;
    void countFlag(const QString &flag);
    void showWeek(QDate date);
    // Runs `question` on a connection of its own off the window's thread, then `answer` on the
    // window's thread with what it gave, unless another question was asked meanwhile. When the
    // store cannot be read, the pane says why instead.
    template <typename Result>
    void ask(std::function<Result(HistoryStore &)> question, std::function<void(const Result &)> answer);

    ControllerHost &m_window;
    TrendsPane *m_pane = nullptr;
    QString m_network;          // chosen in the pane; empty until one is
    QString m_measureKey;       // the measure kept in the settings
    QString m_flag;             // the flag asked for last; empty until one is
    std::vector<QDate> m_dates; // of the lists shown
    quint64 m_question = 0;
    QString m_sliderNetwork; // where the date slider was put last
    QDate m_sliderDate;
};
