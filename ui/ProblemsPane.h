#pragma once

#include "nodelist/check/ProblemsModel.h"
#include "ui/GrowingPane.h"
#include "ui/RowsView.h"

#include <memory>

class PlainTextView;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The faults a check found in a list, below the window's contents, a tab beside the other panes:
// above the rows the list checked and whether it is a list, a segment or a pointlist; one row per
// finding (severity, line and column, address, rule, message), sortable by any column; a choice of
// the severity shown, with the counts in the pane's caption; and below the rows the finding chosen
// in full with its line as read. Copy (Ctrl+C) copies the findings selected, Copy All and Save As
// the findings shown, each in the form vmr check writes them. While a check runs, a bar shows how
// far it is. A double-click or Enter on a row asks for its finding to be shown.
class ProblemsPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit ProblemsPane(QMainWindow *window);

    // Shows the findings of `checked` (nullptr: none) under `summary`, their addresses as
    // `addressOfLine` gives them.
    void setCheck(std::shared_ptr<const CheckedList> checked, const QString &summary,
                  ProblemsModel::AddressOfLine addressOfLine = {});
    // Says that a check of `name` runs, `done` of `total` lines checked (0 of 0 before the count
    // is known), in place of the findings shown.
    void showProgress(const QString &name, qsizetype done, qsizetype total);
    // Shows `text` below the rows, as plain text.
    void showDetail(const QString &text);
    // The findings shown, or those selected, in the form vmr check writes them.
    QString shownFindingsText() const;
    QString selectedFindingsText() const;

    ProblemsModel *model() const { return m_model; }
    RowsView *view() const { return m_view; }

Q_SIGNALS:
    void findingChosen(const Finding &finding);
    // The findings shown are to be saved.
    void saveAsAsked();

private:
    QWidget *makeControlRow();
    void showCurrentFinding();
    void updateCaption();

    ProblemsModel *m_model = nullptr;
    QLabel *m_summary = nullptr;
    QComboBox *m_severity = nullptr;
    QPushButton *m_copyAll = nullptr;
    QPushButton *m_saveAs = nullptr;
    QProgressBar *m_progress = nullptr;
    RowsView *m_view = nullptr;
    PlainTextView *m_detail = nullptr;
};
