/*
 * Keeps rows of texts and sorts them in place, comparing cells case-folded and digit runs by
 * value. The sort column and order outlive setRows, so new rows arrive already in the order last
 * chosen; setRows wraps its change in a model reset, sort() in a layout change.
 */
#include "ui/TextRowsModel.h"

#include <algorithm>

namespace {

// Answers the index just past the digits starting at `at`; `at` itself when none start there.
qsizetype digitsFrom(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return end;
}

// Texts compared as a reader orders them: whatever their case, and a run of digits by its value.
int compareNaturally(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype aEnd = digitsFrom(a, i);
            const qsizetype bEnd = digitsFrom(b, j);
            // Leading zeros go but the last digit stays: "007" leaves "7", "000" leaves "0".
            while (i + 1 < aEnd && a[i] == u'0')
                ++i;
            while (j + 1 < bEnd && b[j] == u'0')
                ++j;
            // Of two numbers without leading zeros, the longer is the larger.
            if (aEnd - i != bEnd - j)
                return aEnd - i < bEnd - j ? -1 : 1;
            // Digit runs of equal length compare as text in the same order as by value; "042" and
            // "42" tie and the texts go on past them.
            if (const int order = a.sliced(i, aEnd - i).compare(b.sliced(j, bEnd - j)); order != 0)
                return order;
            i = aEnd;
            j = bEnd;
            continue;
        }
        const char32_t x = a[i].toCaseFolded().unicode();
        const char32_t y = b[j].toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // A text that runs out first, the other unchanged so far, comes first.
    return i < a.size() ? 1 : (j < b.size() ? -1 : 0);
}

} // namespace

TextRowsModel::TextRowsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TextRowsModel::setRows(const QStringList &titles, QList<QStringList> rows)
{
    beginResetModel();
    m_titles = titles;
    m_rows = std::move(rows);
    // Sorted before endResetModel, so views never see the rows unsorted.
    sortRows();
    endResetModel();
}

void TextRowsModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortRows();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TextRowsModel::sortRows()
{
    if (m_sortColumn < 0 || m_sortColumn >= m_titles.size())
        return;
    const int column = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, descending](const QStringList &a, const QStringList &b) {
        const int order = compareNaturally(a.value(column), b.value(column));
        // Descending flips the test instead of reversing the rows, so ties still keep their order.
        // A row short of the column compares as empty, which comes before any text.
        return descending ? order > 0 : order < 0;
    });
}

int TextRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TextRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_titles.value(section);
}
