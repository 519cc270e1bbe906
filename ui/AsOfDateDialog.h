#pragma once

#include "history/HistoryQueries.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <vector>

class QDateEdit;
class QLabel;
class QListWidget;

// View > As of Date asks here for the date to see a network's tree as it stood on: a date edit
// with a calendar, from the date of the network's first list in the history store to that of its
// last, and the lists themselves, one a row, oldest first. Choosing a row takes its date; a date
// chosen selects the row of the list in force on it, the newest on or before it, which the line
// below names.
class AsOfDateDialog : public QDialog
{
    Q_OBJECT

public:
    // `lists`, of the network `network`, oldest first, are at least one; `date` is the date shown
    // first, brought within their dates.
    AsOfDateDialog(QWidget *owner, const QString &network, const std::vector<HistoryQueries::ImportedList> &lists,
                   QDate date);

    QDate date() const;
    // The list in force on date(), counted from 0 in the lists given.
    qsizetype listInForce() const;

    // The list in force on `date` among `lists` (oldest first): the newest dated on or before it,
    // or -1 when every one is later.
    static qsizetype listInForce(const std::vector<HistoryQueries::ImportedList> &lists, QDate date);
    // "1997-01-03, day 3, 1,234 records": a list as its row and the line below name it.
    static QString listText(const HistoryQueries::ImportedList &list);

private:
    void showListInForce();

    std::vector<HistoryQueries::ImportedList> m_lists;
    QDateEdit *m_date = nullptr;
    QListWidget *m_rows = nullptr;
    QLabel *m_inForce = nullptr;
};
