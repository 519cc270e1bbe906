/*
 * Keeps, for a table view, the numbers of a check's findings that pass the severity filter,
 * ordered by the sort column. setCheck and setSeverityShown rebuild that list inside a model
 * reset, while sort only reorders it inside a layout change. A row's texts are made by textsOf
 * from its finding, the message function and the address callback, then cached by finding number.
 * setCheck empties that cache, since the same numbers then name other findings; a new filter keeps
 * it.
 */
#include "nodelist/check/ProblemsModel.h"

#include "common/RowOrder.h"
#include "nodelist/check/FindingMessage.h"
#include "nodelist/lines/NodelistRecord.h"

#include <algorithm>

ProblemsModel::ProblemsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ProblemsModel::setCheck(std::shared_ptr<const CheckedList> checked, AddressOfLine addressOfLine)
{
    m_checked = std::move(checked);
    m_addressOfLine = std::move(addressOfLine);
    m_texts.clear();
    rebuildRows();
}

void ProblemsModel::setSeverityShown(std::optional<Severity> severity)
{
    m_severity = severity;
    rebuildRows();
}

void ProblemsModel::rebuildRows()
{
    beginResetModel();
    m_rows.clear();
    // With no check the reference binds a temporary empty vector, kept alive by the reference, so
    // no rows are made.
    const std::vector<Finding> &findings = m_checked ? m_checked->check.findings : std::vector<Finding>();
    for (size_t finding = 0; finding < findings.size(); ++finding) {
        // An unset filter lets every finding through, so both severities show.
        if (!m_severity || findings[finding].severity == *m_severity)
            m_rows.push_back(qint32(finding));
    }
    sortRows();
    endResetModel();
}

void ProblemsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortRows();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ProblemsModel::sortRows()
{
    // The findings come in line order: ties keep it.
    std::sort(m_rows.begin(), m_rows.end());
    const std::vector<Finding> &findings = m_checked ? m_checked->check.findings : std::vector<Finding>();
    const auto finding = [&findings](qint32 row) -> const Finding & { return findings[size_t(row)]; };
    if (m_sortColumn == SeverityColumn) {
        // Severities compare as enum values; ties keep line order because the sort is stable.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](qint32 a, qint32 b) { return finding(a).severity < finding(b).severity; });
    } else if (m_sortColumn == Rule) {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](qint32 a, qint32 b) { return ruleName(finding(a).rule) < ruleName(finding(b).rule); });
    } else if (m_sortColumn != Line) {
        // Address and Message sort by their shown texts, which makes and caches the texts of every
        // row.
        sortRowsByText(m_rows, [this](qint32 number) { return textsOf(number).texts[m_sortColumn]; });
    }
    // Reversing flips the whole order, ties included.
    if (m_sortOrder == Qt::DescendingOrder)
        std::reverse(m_rows.begin(), m_rows.end());
}

const Finding *ProblemsModel::findingOfRow(int row) const
{
    // Rows exist only when a check is set, so any row in range has m_checked to read.
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    return &m_checked->check.findings[size_t(m_rows[size_t(row)])];
}

QString ProblemsModel::messageOf(const Finding &finding) const
{
    return m_checked ? findingMessage(finding, *m_checked->lines) : QString();
}

QString ProblemsModel::compilerLines(const QList<int> &rows) const
{
    QString text;
    const auto addRow = [&](int row) {
        if (const Finding *finding = findingOfRow(row))
            text += compilerLine(m_checked->file, *finding, messageOf(*finding)) + u'\n';
    };
    // With no rows given, every shown row is written in its current sort order. Rows out of range
    // are skipped by findingOfRow, and a row given twice is written twice.
    if (rows.isEmpty()) {
        for (int row = 0; row < rowCount(); ++row)
            addRow(row);
    }
    for (const int row : rows)
        addRow(row);
    return text;
}

const ProblemsModel::RowTexts &ProblemsModel::textsOf(qint32 number) const
{
    if (const RowTexts *cached = m_texts.object(number))
        return *cached;
    const Finding &finding = m_checked->check.findings[size_t(number)];
    auto *texts = new RowTexts;
    texts->texts[SeverityColumn] = finding.severity == Severity::Error ? QStringLiteral("Error")
                                                                       : QStringLiteral("Warning");
    texts->texts[Line] = QStringLiteral("%1:%2").arg(finding.line).arg(finding.column);
    if (m_addressOfLine)
        texts->texts[Address] = m_addressOfLine(finding.line);
    texts->texts[Rule] = ruleName(finding.rule);
    texts->texts[Message] = shownText(messageOf(finding));
    // The cache takes ownership of texts, so the result is read back from the cache.
    m_texts.insert(number, texts);
    return *m_texts.object(number);
}

int ProblemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ProblemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProblemsModel::data(const QModelIndex &index, int role) const
{
    // Tooltips show the same text as the cell, so a cut-off message can be read whole.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount
        || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return textsOf(m_rows[size_t(index.row())]).texts[index.column()];
}

QVariant ProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles follow the order of the Column enum.
    static const char *const Titles[ColumnCount] = {"Severity", "Line", "Address", "Rule", "Message"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(Titles[section]);
}
