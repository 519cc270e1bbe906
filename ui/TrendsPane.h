#pragma once

#include "charts/TimeSeries.h"
#include "nodelist/stats/DatedCounts.h"
#include "ui/GrowingPane.h"
#include "ui/TrendMeasures.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabWidget;
class RowsView;
class TimeChart;
class TimeChartModel;

// The network over time, below the window's contents: a chart of one network's lists, the measure
// chosen from their counts (every count, records by zone or by region, a flag by name, the weekly
// churn as bars), and the same numbers as a table in a second tab. A click on a week (or Enter on
// it) asks for that week's changes; the chart's data is saved as CSV, the chart itself as PNG or
// SVG; the table is copied or saved as the other panes' tables are.
//
// Under them, a slider with a position for each list and the date of the list it stands at: moving
// it asks for the tree as it stood then.
//
// The pane shows what it is given and asks for the rest: the lists of another network, the counts
// of a flag.
class TrendsPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit TrendsPane(QMainWindow *window);

    // Shows the lists of `network`, one of `networks`, in date order.
    void showLists(const QStringList &networks, const QString &network, std::vector<DatedCounts> lists);
    // Shows what the store said instead of lists: an empty store, a failure.
    void showMessage(const QString &text);
    // The counts of `flag` in the lists shown, as the store counted them.
    void showFlagCounts(const QString &flag, const std::vector<TimePoint> &counts);

    // The measure shown, by its key (TrendMeasures::Measure::key); a key of no measure offered
    // leaves the records.
    QString measureKey() const { return m_measure.key(); }
    void setMeasureKey(const QString &key);

    QString network() const;
    // Where the Save dialogs start: the folder `folder` gives when asked. Also gives the table its
    // Copy and Save as CSV... commands.
    void setSaveFolder(std::function<QString()> folder);
    TimeChart *chart() const { return m_chart; }
    // Puts the date slider at the list of `date` among the lists shown, asking for nothing.
    void showListDate(QDate date);

Q_SIGNALS:
    void networkChosen(const QString &network);
    void measureChosen(const QString &key);
    void flagAsked(const QString &flag);
    // A week chosen on the chart: the date of its list.
    void weekChosen(QDate date);
    // The date slider moved to the list of `date`.
    void listDateChosen(QDate date);

private:
    void fillMeasures();
    void chooseMeasure(int index);
    void showSeries();
    void saveData();
    void saveImage(bool svg);
    // Gives the date slider a position for each list shown, at the newest.
    void fillDateSlider();
    void dateSliderMoved(int position);

    std::vector<DatedCounts> m_lists;
    TrendMeasures::Measure m_measure;
    QString m_flag;
    std::vector<TimePoint> m_flagCounts;
    std::function<QString()> m_saveFolder;

    QLabel *m_caption = nullptr;
    QComboBox *m_network = nullptr;
    QComboBox *m_measures = nullptr;
    QLineEdit *m_flagName = nullptr;
    QTabWidget *m_tabs = nullptr;
    TimeChart *m_chart = nullptr;
    TimeChartModel *m_table = nullptr;
    RowsView *m_tableView = nullptr;
    QSlider *m_dateSlider = nullptr;
    QLabel *m_sliderDate = nullptr;
    bool m_placingSlider = false; // the slider is put somewhere, not moved by the user
};
