/*
 * Builds the Problems pane: a summary line, a progress bar, a row with the severity choice and
 * copy and save buttons, and the findings table above a detail box. The ProblemsModel holds the
 * checked list and filters it by severity, and the pane reads from it the counts for its caption,
 * the lines it copies and the finding shown in detail. The owner drives the pane through setCheck,
 * which replaces the findings and hides the bar, and showProgress, which shows the bar.
 */
#include "ui/ProblemsPane.h"

#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistRecord.h"
#include "ui/PlainTextView.h"
#include "ui/RowsAndDetail.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Summary shown while there are no findings to show: before a check, or after setCheck with
// nullptr.
const QString NothingChecked = QStringLiteral("Check the open list with Tools > Check List, or a segment with "
                                              "Tools > Check Segment.");

// Picks the singular only for exactly one: 1 error, 0 errors, 2 errors.
QString countText(qsizetype count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

ProblemsPane::ProblemsPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Problems"), Qt::BottomDockWidgetArea, window, PaneSettings::Problems)
    , m_model(new ProblemsModel(this))
{
    setObjectName(QStringLiteral("ProblemsPane"));
    m_summary = new QLabel(NothingChecked);
    m_summary->setObjectName(QStringLiteral("ProblemsSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProblemsProgress"));
    m_progress->hide();

    m_view = new RowsView(m_model, QStringLiteral("Problems"));
    m_view->setColumnEms(ProblemsModel::SeverityColumn, 6);
    m_view->setColumnEms(ProblemsModel::Line, 6);
    m_view->setColumnEms(ProblemsModel::Address, 9);
    m_view->setColumnEms(ProblemsModel::Rule, 10);
    // Sorted by line at first, so findings start in the order of the list.
    m_view->header()->setSortIndicator(ProblemsModel::Line, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);
    // Several rows may be selected for Copy, in place of the single selection a RowsView starts
    // with.
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *copy = new QAction(QStringLiteral("&Copy"), m_view);
    copy->setObjectName(QStringLiteral("ProblemsCopy"));
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies only while the table has focus, leaving the key to other widgets elsewhere.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(selectedFindingsText()); });
    m_view->addAction(copy);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_detail = new PlainTextView;
    m_detail->setObjectName(QStringLiteral("ProblemDetail"));
    m_detail->setLineWrapMode(QTextEdit::NoWrap);

    auto *contents = new QWidget(this);
    auto *layout = new QVBoxLayout(contents);
    layout->addWidget(m_summary);
    layout->addWidget(m_progress);
    // The control row must exist before updateCaption runs below, because updateCaption enables
    // its buttons.
    layout->addWidget(makeControlRow());
    layout->addWidget(rowsAboveDetail(m_view, m_detail), 1);
    setWidget(contents);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ProblemsPane::showCurrentFinding);
    // A reset brings new findings, so the detail box is filled again from the current row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ProblemsPane::showCurrentFinding);
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex &index) {
        // Enter or a double-click; a row without a finding emits nothing.
        if (const Finding *finding = m_model->findingOfRow(index.row()))
            Q_EMIT findingChosen(*finding);
    });
    // With nothing checked yet, the caption is plain Problems and Copy All and Save As are greyed
    // out.
    updateCaption();
}

QWidget *ProblemsPane::makeControlRow()
{
    m_severity = new QComboBox;
    m_severity->setObjectName(QStringLiteral("ProblemsSeverity"));
    m_severity->addItem(QStringLiteral("Errors and warnings"));
    m_severity->addItem(QStringLiteral("Errors"), QVariant::fromValue(int(Severity::Error)));
    m_severity->addItem(QStringLiteral("Warnings"), QVariant::fromValue(int(Severity::Warning)));
    connect(m_severity, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant severity = m_severity->currentData();
        // The first choice carries no data, so an invalid value means both severities are shown.
        m_model->setSeverityShown(severity.isValid() ? std::optional(Severity(severity.toInt())) : std::nullopt);
    });

    m_copyAll = new QPushButton(QStringLiteral("Copy &All"));
    m_copyAll->setObjectName(QStringLiteral("ProblemsCopyAll"));
    connect(m_copyAll, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(shownFindingsText()); });
    m_saveAs = new QPushButton(QStringLiteral("Sa&ve As..."));
    m_saveAs->setObjectName(QStringLiteral("ProblemsSaveAs"));
    connect(m_saveAs, &QPushButton::clicked, this, &ProblemsPane::saveAsAsked);

    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_severity);
    layout->addStretch(1);
    layout->addWidget(m_copyAll);
    layout->addWidget(m_saveAs);
    return row;
}

void ProblemsPane::setCheck(std::shared_ptr<const CheckedList> checked, const QString &summary,
                            ProblemsModel::AddressOfLine addressOfLine)
{
    // A finished check takes the progress bar's place; with nullptr, the pane goes back to its
    // opening text.
    m_progress->hide();
    m_summary->setText(checked ? summary : NothingChecked);
    m_model->setCheck(std::move(checked), std::move(addressOfLine));
    updateCaption();
}

void ProblemsPane::showProgress(const QString &name, qsizetype done, qsizetype total)
{
    m_summary->setText(QStringLiteral("Checking %1...").arg(name));
    // QProgressBar takes int, so counts are clamped to its largest value; a range of 0 to 0 makes
    // the bar a busy indicator until the total is known.
    m_progress->setRange(0, int(std::min<qsizetype>(total, std::numeric_limits<int>::max())));
    m_progress->setValue(int(std::min<qsizetype>(done, std::numeric_limits<int>::max())));
    m_progress->show();
}

void ProblemsPane::updateCaption()
{
    const CheckedList *checked = m_model->checked();
    QString caption = QStringLiteral("Problems");
    if (checked) {
        caption += QStringLiteral(" (%1, %2)")
                       .arg(countText(checked->check.count(Severity::Error), QStringLiteral("error"),
                                      QStringLiteral("errors")),
                            countText(checked->check.count(Severity::Warning), QStringLiteral("warning"),
                                      QStringLiteral("warnings")));
    }
    setWindowTitle(caption);
    m_copyAll->setEnabled(checked);
    m_saveAs->setEnabled(checked);
}

QString ProblemsPane::shownFindingsText() const
{
    return m_model->compilerLines();
}

QString ProblemsPane::selectedFindingsText() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection keeps the order of the user's clicks; sorting copies the findings in row
    // order, so rows 7, 2 and 5 are copied as 2, 5, 7.
    std::sort(rows.begin(), rows.end());
    return rows.isEmpty() ? QString() : m_model->compilerLines(rows);
}

void ProblemsPane::showDetail(const QString &text)
{
    m_detail->setPlainText(text);
}

void ProblemsPane::showCurrentFinding()
{
    const Finding *finding = m_model->findingOfRow(m_view->currentIndex().row());
    const CheckedList *checked = m_model->checked();
    if (!finding || !checked) {
        showDetail(QString());
        return;
    }
    // The finding's line is looked up in the checked list's lines and decoded to the text shown
    // below the message.
    const QString line = shownText(checked->lines->decode(checked->check.lineOf(*checked->lines, finding->line)));
    showDetail(QStringLiteral("Line %1, column %2: %3 [%4]\n\n%5")
                   .arg(finding->line)
                   .arg(finding->column)
                   .arg(m_model->messageOf(*finding), ruleName(finding->rule), line));
}
