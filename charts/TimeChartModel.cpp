/*
 * Presents the chart's dates and series values as a table. m_rows holds the dates in display
 * order, and each cell looks up its series' value by binary search instead of storing it. The
 * constructor ties the model to the chart's seriesChanged signal. reload then resets the rows to
 * the chart's ascending dates and reapplies any sort chosen earlier. The chart is held by a
 * QPointer, so once the chart is destroyed the model reports no columns and no data.
 */
#include "charts/TimeChartModel.h"

#include "charts/TimeChart.h"

#include <QMimeData>

#include <algorithm>
#include <map>

TimeChartModel::TimeChartModel(TimeChart *chart, QObject *parent)
    : QAbstractTableModel(parent)
    , m_chart(chart)
{
    connect(chart, &TimeChart::seriesChanged, this, &TimeChartModel::reload);
    reload();
}

void TimeChartModel::reload()
{
    beginResetModel();
    m_rows = m_chart ? m_chart->dates() : std::vector<QDate>();
    endResetModel();
    // A reset loses the row order, so any sort other than ascending dates is applied again.
    if (m_sortColumn != 0 || m_sortOrder != Qt::AscendingOrder)
        sort(m_sortColumn, m_sortOrder);
}

int TimeChartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TimeChartModel::columnCount(const QModelIndex &parent) const
{
    // Column 0 is the date; column n shows series n − 1.
    return parent.isValid() || !m_chart ? 0 : int(m_chart->series().size()) + 1;
}

std::optional<double> TimeChartModel::valueAt(int row, int column) const
{
    const TimeSeries &series = m_chart->series()[size_t(column - 1)];
    const QDate date = m_rows[size_t(row)];
    // Relies on setSeries having sorted each series' points by date.
    const auto found = std::lower_bound(series.points.begin(), series.points.end(), date,
                                        [](const TimePoint &point, QDate at) { return point.date < at; });
    if (found == series.points.end() || found->date != date)
        return std::nullopt;
    return found->value;
}

QVariant TimeChartModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, out of range or from another model.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_chart)
        return {};
    const bool dateColumn = index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index);
    case Qt::EditRole:
        if (dateColumn)
            return m_rows[size_t(index.row())];
        if (const std::optional<double> value = valueAt(index.row(), index.column()))
            return *value;
        return {};
    case Qt::TextAlignmentRole:
        // Values are right-aligned so their digits line up.
        return dateColumn ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QString TimeChartModel::cellText(const QModelIndex &index) const
{
    if (index.column() == 0)
        return m_rows[size_t(index.row())].toString(Qt::ISODate);
    const std::optional<double> value = valueAt(index.row(), index.column());
    // An empty string where the series has no value on that date.
    return value ? m_chart->locale().toString(*value, 'f', QLocale::FloatingPointShortest) : QString();
}

QVariant TimeChartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get the base class's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_chart)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return tr("Date");
    return m_chart->series()[size_t(section - 1)].name;
}

void TimeChartModel::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column is ignored, and the stored sort stays as it was.
    if (!m_chart || column < 0 || column >= columnCount())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The rows before sorting, so each persistent index can follow its date to its new row.
    std::vector<QDate> beforeRows = m_rows;

    // Each row's key once, then the rows in order of their keys; rows without a value go last
    // whichever the order, and equal keys keep their dates in order.
    using Keyed = std::pair<std::optional<double>, QDate>;
    std::vector<Keyed> keyed;
    keyed.reserve(m_rows.size());
    // Dates are sorted first, so the stable sort below leaves equal keys in date order; valueAt
    // also reads these rows.
    std::sort(m_rows.begin(), m_rows.end());
    for (int row = 0; row < int(m_rows.size()); ++row)
        keyed.emplace_back(column == 0 ? std::optional<double>(0) : valueAt(row, column), m_rows[size_t(row)]);
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.first.has_value() != b.first.has_value())
            return a.first.has_value();
        if (a.first != b.first)
            return ascending ? *a.first < *b.first : *a.first > *b.first;
        // Equal values keep their dates ascending; only a descending sort on the date column
        // reverses the dates.
        return column == 0 && !ascending ? a.second > b.second : a.second < b.second;
    });
    for (size_t at = 0; at < keyed.size(); ++at)
        m_rows[at] = keyed[at].second;

    // Dates are unique, so each one maps to exactly one new row.
    std::map<QDate, int> rowOf;
    for (int row = 0; row < int(m_rows.size()); ++row)
        rowOf[m_rows[size_t(row)]] = row;
    QModelIndexList after;
    for (const QModelIndex &index : before)
        after.append(this->index(rowOf[beforeRows[size_t(index.row())]], index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QStringList TimeChartModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *TimeChartModel::mimeData(const QModelIndexList &indexes) const
{
    // The cells in the order they stand, a line for each row they take.
    std::map<int, std::map<int, QString>> cells;
    // Ordered maps make the text follow the table's row and column order whatever order the
    // indexes came in. A row's unselected columns are skipped rather than left as empty fields.
    // Example: cells (1,0), (0,1) and (0,0) give row 0's two cells joined by a tab, then row 1's
    // cell on its own line.
    for (const QModelIndex &index : indexes) {
        if (checkIndex(index, CheckIndexOption::IndexIsValid))
            cells[index.row()][index.column()] = cellText(index);
    }
    QString text;
    for (const auto &[row, columns] : cells) {
        QStringList line;
        for (const auto &[column, cell] : columns)
            line.append(cell);
        text += line.join(u'\t') + u'\n';
    }
    auto *mime = new QMimeData;
    mime->setText(text);
    return mime;
}
