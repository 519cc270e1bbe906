/*
 * A dialog that picks a date between the first and the last list of a network, and keeps that date
 * and the list in force on it in step. The date edit's dateChanged runs showListInForce, which
 * selects the row and names the list below the rows. Choosing a row sets the date to that row's
 * date. Signals are blocked while the row is set from the date, so the two links do not feed each
 * other. The lists must be oldest first and at least one, since the range comes from the first and
 * the last.
 */
#include "ui/AsOfDateDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

AsOfDateDialog::AsOfDateDialog(QWidget *owner, const QString &network,
                               const std::vector<HistoryQueries::ImportedList> &lists, QDate date)
    : QDialog(owner)
    , m_lists(lists)
{
    setObjectName(QStringLiteral("AsOfDateDialog"));
    setWindowTitle(QStringLiteral("As of Date"));

    auto *prompt = new QLabel(QStringLiteral("Show the tree of %1 as it stood on:").arg(network), this);
    prompt->setObjectName(QStringLiteral("lblAsOfDate"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("AsOfDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // front() and back() need at least one list, and the lists oldest first so that the range runs
    // forward.
    m_date->setDateRange(lists.front().date, lists.back().date);
    // A date outside the lists' dates is moved to the nearer end. For example, a date before the
    // first list shows the first list's date.
    m_date->setDate(std::clamp(date, lists.front().date, lists.back().date));
    prompt->setBuddy(m_date);

    // The & gives the rows a key, and the buddy below takes it to them.
    auto *rowsCaption = new QLabel(QStringLiteral("&Lists of %1 in the history store (%2):")
                                       .arg(network, QLocale().toString(qsizetype(lists.size()))),
                                   this);
    rowsCaption->setObjectName(QStringLiteral("lblAsOfLists"));
    rowsCaption->setTextFormat(Qt::PlainText);
    m_rows = new QListWidget(this);
    m_rows->setObjectName(QStringLiteral("AsOfLists"));
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rows->setUniformItemSizes(true);
    for (const HistoryQueries::ImportedList &list : lists)
        m_rows->addItem(listText(list));
    rowsCaption->setBuddy(m_rows);

    m_inForce = new QLabel(this);
    m_inForce->setObjectName(QStringLiteral("lblAsOfListInForce"));
    m_inForce->setTextFormat(Qt::PlainText);
    m_inForce->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_date, &QDateEdit::dateChanged, this, &AsOfDateDialog::showListInForce);
    // The check on row skips a cleared current row (-1). It also leaves the date alone when the
    // row chosen is already the list in force on it.
    connect(m_rows, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && size_t(row) < m_lists.size() && listInForce() != row)
            m_date->setDate(m_lists[size_t(row)].date);
    });
    // A double-click or Enter on a row accepts the dialog with the date that the row set.
    connect(m_rows, &QListWidget::itemActivated, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_date);
    layout->addWidget(rowsCaption);
    layout->addWidget(m_rows);
    layout->addWidget(m_inForce);
    layout->addWidget(buttons);
    // The date was set before the dateChanged link, so the first row and line are shown here.
    showListInForce();
    m_date->setFocus();
}

QDate AsOfDateDialog::date() const
{
    return m_date->date();
}

qsizetype AsOfDateDialog::listInForce() const
{
    return listInForce(m_lists, date());
}

qsizetype AsOfDateDialog::listInForce(const std::vector<HistoryQueries::ImportedList> &lists, QDate date)
{
    // upper_bound finds the first list dated after `date`, and the one before it is the newest on
    // or before. For example, with dates 01-03, 01-10 and 01-17, the date 01-10 gives index 2, so
    // the result is 1. A date before 01-03 gives 0 - 1 = -1.
    const auto after = std::upper_bound(lists.cbegin(), lists.cend(), date,
                                        [](QDate asked, const HistoryQueries::ImportedList &list) {
                                            return asked < list.date;
                                        });
    return qsizetype(after - lists.cbegin()) - 1;
}

QString AsOfDateDialog::listText(const HistoryQueries::ImportedList &list)
{
    QString text = list.date.toString(Qt::ISODate);
    // A negative day leaves the day out of the text.
    if (list.day >= 0)
        text += QStringLiteral(", day %1").arg(list.day);
    return text + QStringLiteral(", %1 records").arg(QLocale().toString(list.records));
}

void AsOfDateDialog::showListInForce()
{
    const qsizetype row = listInForce();
    // This keeps setCurrentRow from firing currentRowChanged, whose handler would set the date
    // from the row again.
    const QSignalBlocker quiet(m_rows);
    m_rows->setCurrentRow(int(row));
    if (row >= 0)
        m_rows->scrollToItem(m_rows->item(int(row)));
    // When no list is in force, the line is cleared.
    m_inForce->setText(row < 0 ? QString()
                               : QStringLiteral("The list in force then: %1, imported from %2.")
                                     .arg(listText(m_lists[size_t(row)]), m_lists[size_t(row)].file));
}
