#pragma once

#include "nodelist/check/ListCheck.h"

#include <QAbstractTableModel>
#include <QCache>

#include <functional>
#include <memory>
#include <vector>

// A check of one list with what it was made of: the list's lines, which the findings' messages
// quote, and the names the list goes by.
struct CheckedList
{
    std::shared_ptr<const LineTable> lines;
    ListCheck check;
    QString file; // as a finding's line in the compilers' form names it: the list's path
    QString name; // as the window names the list
};

// The findings of a check for a view: one row per finding, with its severity, its line and column,
// the address of the entry at its line, its rule and its message. The rows may be limited to one
// severity and sorted by any column; they start in line order, and rows that sort alike stay in
// it. A row holds the number of its finding alone; its texts are made when a view asks for them.
class ProblemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SeverityColumn, Line, Address, Rule, Message, ColumnCount };

    // The address of the entry at a line of the list checked, "2:240/5"; empty where none stands.
    using AddressOfLine = std::function<QString(qsizetype line)>;

    explicit ProblemsModel(QObject *parent = nullptr);

    // Shows the findings of `checked`, their addresses as `addressOfLine` gives them (none without
    // it); nullptr shows none.
    void setCheck(std::shared_ptr<const CheckedList> checked, AddressOfLine addressOfLine = {});
    const CheckedList *checked() const { return m_checked.get(); }
    // Shows the findings of one severity only; nothing shows both.
    void setSeverityShown(std::optional<Severity> severity);

    // The finding a row shows, or nullptr.
    const Finding *findingOfRow(int row) const;
    // The message of a finding of the check shown.
    QString messageOf(const Finding &finding) const;
    // The findings of `rows` (all rows shown when empty), one line each in the form vmr check
    // writes them: "FILE:LINE:COLUMN: error: MESSAGE [RULE]".
    QString compilerLines(const QList<int> &rows = {}) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct RowTexts
    {
        QString texts[ColumnCount];
    };
    const RowTexts &textsOf(qint32 finding) const;
    void rebuildRows();
    void sortRows();

    std::shared_ptr<const CheckedList> m_checked;
    AddressOfLine m_addressOfLine;
    std::optional<Severity> m_severity;
    int m_sortColumn = Line;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<qint32> m_rows; // numbers of findings
    // A view asks for every column of the rows in sight, again and again while it paints.
    mutable QCache<qint32, RowTexts> m_texts{512};
};
