/*
 * Shows a shared ComparedLists as a five-column table. m_rows holds indexes into the comparison's
 * changes, filtered by kind and scope in rebuildRows and ordered by sortRows. Each setter that
 * changes what shows resets the model through rebuildRows. Cell texts are built per change by
 * textsOf and kept in a cache of 512 entries keyed by change index.
 */
#include "nodelist/compare/ListChangesModel.h"

#include "common/RowOrder.h"
#include "common/modCommonFunctions.h"
#include "nodelist/lines/NodelistRecord.h"
#include "nodelist/lines/RecordFields.h"

#include <algorithm>

namespace {

// A field as the window's labels show it: underscores as blanks, no blanks at either end.
QString shownField(const LineTable &lines, QByteArrayView field)
{
    return shownText(modCommonFunctions::trimBlanks(DisplayText(lines.decode(field), true)));
}

} // namespace

ListChangesModel::ListChangesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ListChangesModel::setComparison(std::shared_ptr<const ComparedLists> lists)
{
    m_lists = std::move(lists);
    // The cache is keyed by change index, so texts of the previous comparison would otherwise show
    // under the same numbers.
    m_texts.clear();
    rebuildRows();
}

void ListChangesModel::setKindShown(std::optional<ListChange::Kind> kind)
{
    m_kind = kind;
    rebuildRows();
}

void ListChangesModel::setScope(const ChangeScope &scope)
{
    // An unchanged scope skips a model reset.
    if (scope == m_scope)
        return;
    m_scope = scope;
    rebuildRows();
}

void ListChangesModel::rebuildRows()
{
    beginResetModel();
    m_rows.clear();
    // Binding the temporary empty vector to a const reference keeps it alive for the loop when
    // there is no comparison.
    const std::vector<ListChange> &changes = m_lists ? m_lists->changes : std::vector<ListChange>();
    for (size_t change = 0; change < changes.size(); ++change) {
        if ((!m_kind || changes[change].kind == *m_kind) && m_scope.holds(changes[change].address))
            m_rows.push_back(qint32(change));
    }
    sortRows();
    endResetModel();
}

void ListChangesModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortRows();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListChangesModel::sortRows()
{
    // The changes come in address order: ties keep it.
    std::sort(m_rows.begin(), m_rows.end());
    if (m_sortColumn == Change) {
        std::stable_sort(m_rows.begin(), m_rows.end(), [this](qint32 a, qint32 b) {
            // Compares the kind names, so ascending shows Added, then Changed, then Removed.
            return changeKindName(m_lists->changes[size_t(a)].kind) < changeKindName(m_lists->changes[size_t(b)].kind);
        });
    } else if (m_sortColumn != Address) {
        // The other columns sort by cell text, which builds and caches the texts of every row.
        sortRowsByText(m_rows, [this](qint32 change) { return textOf(change, m_sortColumn); });
    }
    // Reversing the ascending order also reverses the address order of ties.
    if (m_sortOrder == Qt::DescendingOrder)
        std::reverse(m_rows.begin(), m_rows.end());
}

int ListChangesModel::rowOfChange(const ListChange *change) const
{
    if (!m_lists || !change)
        return -1;
    // The pointer's distance from the vector's start is the change's index, so `change` must point
    // into this comparison's changes.
    const auto found = std::find(m_rows.cbegin(), m_rows.cend(), qint32(change - m_lists->changes.data()));
    return found == m_rows.cend() ? -1 : int(found - m_rows.cbegin());
}

const ListChange *ListChangesModel::changeOfRow(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    return &m_lists->changes[size_t(m_rows[size_t(row)])];
}

QString ListChangesModel::textOf(qint32 change, int column) const
{
    return textsOf(change).texts[column];
}

const ListChangesModel::RowTexts &ListChangesModel::textsOf(qint32 number) const
{
    if (const RowTexts *cached = m_texts.object(number))
        return *cached;
    const ListChange &change = m_lists->changes[size_t(number)];
    const LineTable &lines = m_lists->linesOf(change);
    const RecordFields fields(m_lists->recordOf(change));
    // All five texts are made at once, as a view asks for every column of a row.
    auto *texts = new RowTexts;
    texts->texts[Change] = changeKindName(change.kind);
    texts->texts[Address] = m_lists->addressText(change);
    // Station is field 3 and sysop field 5 of the record the change stands for: the old one for a
    // removed record.
    texts->texts[Station] = shownField(lines, fields.field(3));
    texts->texts[Sysop] = shownField(lines, fields.field(5));
    texts->texts[WhatChanged] = m_lists->whatChanged(change);
    m_texts.insert(number, texts);
    return *m_texts.object(number);
}

int ListChangesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListChangesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListChangesModel::data(const QModelIndex &index, int role) const
{
    // The tooltip shows the same text, so a cut-off cell can be read in full.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount
        || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return textOf(m_rows[size_t(index.row())], index.column());
}

QVariant ListChangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the order of the Column enum.
    static const char *const Titles[ColumnCount] = {"Change", "Address", "Station", "Sysop", "What Changed"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(Titles[section]);
}
