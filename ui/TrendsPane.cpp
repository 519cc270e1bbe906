/*
 * Builds the Trends dock pane and keeps its widgets in step with the lists it is handed. showLists
 * or showMessage replace m_lists; fillMeasures then rebuilds the Measure choice, showSeries
 * redraws chart, title and caption, and fillDateSlider puts the slider back at the newest list.
 * What the user does leaves as signals (network, measure, flag, week, slider date) for the owner
 * to answer. Calls from the owner, such as showListDate and setMeasureKey, change the view without
 * emitting a signal for it, and m_placingSlider guards the slider while they do. Saving reads the
 * chart's current series and does nothing when there are none.
 */
#include "ui/TrendsPane.h"

#include "charts/ChartCsv.h"
#include "charts/TimeChart.h"
#include "charts/TimeChartModel.h"
#include "ui/RowsView.h"
#include "ui/SaveAs.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using TrendMeasures::Measure;

namespace {

QLabel *plainLabel(const QString &text, const QString &objectName = {})
{
    // Plain text, so a message or a network name is shown as written and never read as rich text.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QAction *commandOf(QWidget *owner, const char *objectName, const QString &text)
{
    // The action is added to `owner`, so with Qt::ActionsContextMenu on the chart it appears in
    // the chart's right-click menu.
    auto *action = new QAction(text, owner);
    action->setObjectName(QLatin1StringView(objectName));
    owner->addAction(action);
    return action;
}

} // namespace

TrendsPane::TrendsPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Trends"), Qt::BottomDockWidgetArea, window, PaneSettings::Trends)
{
    setObjectName(QStringLiteral("TrendsPane"));
    m_caption = plainLabel({}, QStringLiteral("TrendsCaption"));
    m_caption->setWordWrap(true);
    m_network = new QComboBox;
    m_network->setObjectName(QStringLiteral("TrendsNetwork"));
    m_measures = new QComboBox;
    m_measures->setObjectName(QStringLiteral("TrendsMeasure"));
    m_flagName = new QLineEdit;
    m_flagName->setObjectName(QStringLiteral("TrendsFlag"));
    m_flagName->setPlaceholderText(QStringLiteral("Flag, such as IBN or V34"));
    m_flagName->setVisible(false);

    m_chart = new TimeChart;
    m_chart->setObjectName(QStringLiteral("TrendsChart"));
    m_chart->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The table model is built over the chart, which is how the Table tab shows the numbers the
    // Chart tab draws.
    m_table = new TimeChartModel(m_chart, this);
    m_tableView = new RowsView(m_table, QStringLiteral("TrendsTable"));
    m_tableView->setSortingEnabled(true);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("TrendsTabs"));
    m_tabs->addTab(m_chart, QStringLiteral("&Chart"));
    m_tabs->addTab(m_tableView, QStringLiteral("&Table"));

    connect(commandOf(m_chart, "TrendsSaveCsv", QStringLiteral("Save Data as C&SV...")), &QAction::triggered, this,
            &TrendsPane::saveData);
    connect(commandOf(m_chart, "TrendsSavePng", QStringLiteral("Save Chart as &PNG...")), &QAction::triggered, this,
            [this] { saveImage(false); });
    connect(commandOf(m_chart, "TrendsSaveSvg", QStringLiteral("Save Chart as S&VG...")), &QAction::triggered, this,
            [this] { saveImage(true); });

    auto *choices = new QHBoxLayout;
    QLabel *networkLabel = plainLabel(QStringLiteral("&Network:"));
    // The buddy lets the label's mnemonic (Alt+N, and Alt+M below) move the focus to its combo
    // box.
    networkLabel->setBuddy(m_network);
    QLabel *measureLabel = plainLabel(QStringLiteral("&Measure:"));
    measureLabel->setBuddy(m_measures);
    choices->addWidget(networkLabel);
    choices->addWidget(m_network);
    choices->addWidget(measureLabel);
    choices->addWidget(m_measures);
    choices->addWidget(m_flagName);
    choices->addWidget(m_caption, 1);
    m_dateSlider = new QSlider(Qt::Horizontal);
    m_dateSlider->setObjectName(QStringLiteral("trendsDateSlider"));
    m_dateSlider->setAccessibleName(QStringLiteral("Date of the tree shown"));
    m_dateSlider->setPageStep(4);
    m_dateSlider->setTickPosition(QSlider::TicksBelow);
    m_sliderDate = plainLabel({}, QStringLiteral("trendsDateLabel"));
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_dateSlider, 1);
    dates->addWidget(m_sliderDate);

    auto *contents = new QWidget(this);
    auto *layout = new QVBoxLayout(contents);
    layout->addLayout(choices);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(dates);
    setWidget(contents);

    // Connected to activated rather than to a change of index: activated comes only from the user,
    // so the clear and addItems in showLists and fillMeasures emit no networkChosen and never call
    // chooseMeasure.
    connect(m_network, &QComboBox::activated, this, [this] { Q_EMIT networkChosen(network()); });
    connect(m_measures, &QComboBox::activated, this, &TrendsPane::chooseMeasure);
    connect(m_flagName, &QLineEdit::returnPressed, this, [this] {
        // Surrounding blanks are trimmed, and a name that is empty or only blanks asks for
        // nothing.
        if (!m_flagName->text().trimmed().isEmpty())
            Q_EMIT flagAsked(m_flagName->text().trimmed());
    });
    connect(m_chart, &TimeChart::pointActivated, this, &TrendsPane::weekChosen);
    connect(m_dateSlider, &QSlider::valueChanged, this, &TrendsPane::dateSliderMoved);
    // With no lists yet, these leave the Measure choice and the slider in their empty state:
    // slider range 0 to 0, disabled, with an empty date label.
    fillMeasures();
    fillDateSlider();
}

void TrendsPane::setSaveFolder(std::function<QString()> folder)
{
    m_saveFolder = folder;
    m_tableView->addCsvCommands(QStringLiteral("trends.csv"), std::move(folder));
}

QString TrendsPane::network() const
{
    return m_network->currentText();
}

void TrendsPane::showLists(const QStringList &networks, const QString &network, std::vector<DatedCounts> lists)
{
    m_network->clear();
    m_network->addItems(networks);
    m_network->setCurrentText(network);
    m_lists = std::move(lists);
    // Flag counts belong to the lists they were counted in, so they are dropped here; m_flag keeps
    // the name.
    m_flagCounts.clear();
    // fillMeasures comes before showSeries because the measures offered depend on the new lists,
    // m_measure may fall back, and showSeries takes its title from the current measure item.
    fillMeasures();
    showSeries();
    fillDateSlider();
}

void TrendsPane::showMessage(const QString &text)
{
    m_lists.clear();
    m_flagCounts.clear();
    fillMeasures();
    // showSeries is not called, so the caption keeps `text` rather than the no-list message or a
    // chart summary.
    m_chart->setSeries({});
    m_caption->setText(text);
    fillDateSlider();
}

void TrendsPane::fillDateSlider()
{
    // For 5 lists the range is 0 to 4 and the slider stands at 4; for none, max(-1, 0) keeps the
    // range at 0 to 0.
    const int newest = std::max(int(m_lists.size()) - 1, 0);
    m_placingSlider = true;
    m_dateSlider->setRange(0, newest);
    m_dateSlider->setValue(newest);
    // Called directly because setValue emits valueChanged only when the value changes: with the
    // slider already at `newest`, the date label would keep the date of the former lists.
    dateSliderMoved(newest);
    m_placingSlider = false;
    // One list is no choice.
    m_dateSlider->setEnabled(m_lists.size() > 1);
}

void TrendsPane::showListDate(QDate date)
{
    const auto list = std::find_if(m_lists.cbegin(), m_lists.cend(),
                                   [date](const DatedCounts &one) { return one.date == date; });
    // A date that is not among the lists shown leaves the slider where it was.
    if (list == m_lists.cend())
        return;
    m_placingSlider = true;
    // setValue calls dateSliderMoved at once through valueChanged; with m_placingSlider set, that
    // only updates the date label and emits nothing.
    m_dateSlider->setValue(int(list - m_lists.cbegin()));
    m_placingSlider = false;
}

void TrendsPane::dateSliderMoved(int position)
{
    // With no lists the date is invalid: its ISO text is empty, and the check below emits nothing.
    const QDate date = m_lists.empty() ? QDate() : m_lists[size_t(position)].date;
    m_sliderDate->setText(date.toString(Qt::ISODate));
    if (!m_placingSlider && date.isValid())
        Q_EMIT listDateChosen(date);
}

void TrendsPane::showFlagCounts(const QString &flag, const std::vector<TimePoint> &counts)
{
    m_flag = flag;
    m_flagCounts = counts;
    // Under any other measure the counts are only kept, and they are drawn when the flag measure
    // is chosen.
    if (m_measure.kind == Measure::Kind::Flag)
        showSeries();
}

void TrendsPane::setMeasureKey(const QString &key)
{
    // A key that names no measure gives the default Measure. No measureChosen is emitted, so a key
    // restored from the settings is not reported back as a new choice.
    m_measure = Measure::fromKey(key).value_or(Measure());
    fillMeasures();
    showSeries();
}

// The measures the lists offer, the one shown chosen; a measure the lists no longer offer (a zone
// of another network) falls back to the records.
void TrendsPane::fillMeasures()
{
    const std::vector<TrendMeasures::Offered> offered = TrendMeasures::offered(m_lists);
    m_measures->clear();
    int chosen = 0;
    for (const TrendMeasures::Offered &one : offered) {
        if (one.measure == m_measure)
            chosen = m_measures->count();
        m_measures->addItem(one.name, one.measure.key());
    }
    // chosen stays 0 when no offered measure equals m_measure; then m_measure is reset to the
    // default Measure, the one the first item stands for.
    if (offered[size_t(chosen)].measure != m_measure)
        m_measure = Measure();
    m_measures->setCurrentIndex(chosen);
    m_flagName->setVisible(m_measure.kind == Measure::Kind::Flag);
}

void TrendsPane::chooseMeasure(int index)
{
    const std::optional<Measure> measure = Measure::fromKey(m_measures->itemData(index).toString());
    // An item whose key names no measure, or a choice of the measure already shown, redraws
    // nothing and emits nothing.
    if (!measure || *measure == m_measure)
        return;
    m_measure = *measure;
    m_flagName->setVisible(m_measure.kind == Measure::Kind::Flag);
    if (m_measure.kind == Measure::Kind::Flag)
        m_flagName->setFocus();
    showSeries();
    Q_EMIT measureChosen(m_measure.key());
}

void TrendsPane::showSeries()
{
    std::vector<TimeSeries> series = TrendMeasures::seriesOf(m_lists, m_measure);
    QString title = m_measures->currentText();
    if (m_measure.kind == Measure::Kind::Flag) {
        // Before any flag is asked for the title is "A flag" and no flag line is added; after
        // "IBN" it is "With IBN", drawn from m_flagCounts as a line.
        title = m_flag.isEmpty() ? QStringLiteral("A flag") : QStringLiteral("With %1").arg(m_flag);
        if (!m_flag.isEmpty())
            series.push_back({title, m_flagCounts, TimeSeries::Style::Line});
    }
    m_chart->setTitle(title);
    m_chart->setSeries(std::move(series));
    QString caption = m_lists.empty() ? QStringLiteral("No list of this network is in the history store.")
                                      : m_chart->summary();
    const auto unknown = std::count_if(m_lists.cbegin(), m_lists.cend(),
                                       [](const DatedCounts &list) { return !list.regionsKnown; });
    // The note is only added for the by-region measure. For example, 3 of 10 lists with
    // regionsKnown false give "The regions of 3 of the 10 lists are unknown: …".
    if (m_measure.kind == Measure::Kind::ByRegion && unknown > 0) {
        caption += QStringLiteral(" The regions of %1 of the %2 lists are unknown: they were in the history store "
                                  "before it kept counts, and it keeps no list's order.")
                       .arg(unknown)
                       .arg(m_lists.size());
    }
    m_caption->setText(caption);
}

void TrendsPane::saveData()
{
    if (m_chart->series().empty())
        return;
    const QString title = QStringLiteral("Save Data as CSV");
    // Without a folder callback from setSaveFolder, the dialog starts in the home folder.
    const QString folder = m_saveFolder ? m_saveFolder() : QDir::homePath();
    SaveAs::askAndWrite(window(), {title, title, folder + QStringLiteral("/trends.csv")},
                        [this] { return seriesCsv(m_chart->series()); });
}

void TrendsPane::saveImage(bool svg)
{
    if (m_chart->series().empty())
        return;
    const QString title = svg ? QStringLiteral("Save Chart as SVG") : QStringLiteral("Save Chart as PNG");
    const QString folder = m_saveFolder ? m_saveFolder() : QDir::homePath();
    const QString name = svg ? QStringLiteral("/trends.svg") : QStringLiteral("/trends.png");
    // The chart as it shows, at least a comfortable size for a page.
    const QSize size = m_chart->size().expandedTo(QSize(960, 540));
    SaveAs::askAndWrite(window(), {title, title, folder + name}, [this, svg, size] {
        // The file is built in memory, as SVG or as PNG, and its bytes are what the lambda returns
        // to SaveAs::askAndWrite.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (svg)
            m_chart->writeSvg(buffer, size);
        else
            m_chart->renderImage(size).save(&buffer, "PNG");
        return buffer.data();
    });
}
