/*
 * Builds the Tests pane: a caption and a Save button above a RowsView of ProbeResultsModel seen
 * through a sort proxy. The model keeps results in the order tested and the proxy sorts them;
 * copying and saving both read the proxy, so they follow the order shown. showResults replaces the
 * rows and the caption together, and the context menu is built anew each time it opens.
 */
#include "ui/TestsPane.h"

#include "nodelist/search/CsvTable.h"
#include "ui/ProbeResultsModel.h"
#include "ui/RowsView.h"
#include "ui/SaveAs.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

TestsPane::TestsPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Tests"), Qt::BottomDockWidgetArea, window, PaneSettings::Tests)
    , m_model(new ProbeResultsModel(this))
    , m_sorted(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("TestsPane"));
    m_sorted->setSourceModel(m_model);
    // The proxy sorts on the model's SortRole, not on the text shown.
    m_sorted->setSortRole(ProbeResultsModel::SortRole);

    m_caption = new QLabel(QStringLiteral("Test Node and Test Net, in the context menu of an entry, test nodes "
                                          "over the network."));
    m_caption->setObjectName(QStringLiteral("TestsCaption"));
    // Plain text, so a message that looks like markup shows as written.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_caption->setWordWrap(true);
    m_save = new QPushButton(QStringLiteral("Save as &CSV..."));
    m_save->setObjectName(QStringLiteral("TestsSaveCsv"));
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &TestsPane::saveAsCsv);

    m_view = new RowsView(m_sorted, QStringLiteral("TestsView"));
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder); // in the order tested until a column is chosen
    m_view->setColumnEms(ProbeResultsModel::Family, 4);
    m_view->setColumnEms(ProbeResultsModel::Endpoint, 16);
    m_view->setColumnEms(ProbeResultsModel::Result, 20);
    m_view->setColumnEms(ProbeResultsModel::Connect, 5);
    m_view->setColumnEms(ProbeResultsModel::Addressed, 5);
    m_view->setColumnEms(ProbeResultsModel::Addresses, 16);
    m_view->setColumnEms(ProbeResultsModel::Agreement, 14);
    m_copy = new QAction(QStringLiteral("&Copy"), m_view);
    m_copy->setObjectName(QStringLiteral("TestsCopy"));
    m_copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut fires Ctrl+C only while the view has the focus; the action must be added to
    // the view for its shortcut to work there.
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copy, &QAction::triggered, this, &TestsPane::copySelected);
    m_view->addAction(m_copy);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, which showContextMenu maps to the screen.
    connect(m_view, &QWidget::customContextMenuRequested, this, &TestsPane::showContextMenu);

    auto *contents = new QWidget(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_caption, 1);
    top->addWidget(m_save, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(contents);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    setWidget(contents);
}

void TestsPane::showMessage(const QString &text)
{
    m_caption->setText(text);
}

void TestsPane::addNote(const QString &note)
{
    // Notes pile up on new lines under what showMessage or showResults set last.
    m_caption->setText(m_caption->text() + u'\n' + note);
}

void TestsPane::showResults(const QString &caption, std::vector<ProbeResult> results)
{
    m_caption->setText(caption);
    m_model->setResults(std::move(results));
    m_save->setEnabled(m_model->rowCount() > 0);
}

void TestsPane::copySelected()
{
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // selectedRows gives one index per row wholly selected, not necessarily in the order shown,
    // hence the sort by proxy row.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex &row : std::as_const(rows)) {
        QStringList cells;
        for (int column = 0; column < ProbeResultsModel::ColumnCount; ++column)
            cells.append(m_sorted->index(row.row(), column).data().toString());
        lines.append(cells.join(u'\t'));
    }
    // With nothing selected the clipboard is left alone; otherwise each line, the last too, ends
    // in a newline.
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void TestsPane::saveAsCsv()
{
    if (m_model->rowCount() == 0)
        return;
    SaveAs::askAndWrite(this,
                        {QStringLiteral("Save Tests"), QStringLiteral("Save Tests as CSV"),
                         QDir::home().filePath(QStringLiteral("tests.csv"))},
                        [this] { return csvTable(*m_sorted); });
}

void TestsPane::showContextMenu(const QPoint &position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TestsContextMenu"));
    // Copy is enabled by whether rows are selected at the moment the menu opens.
    m_copy->setEnabled(m_view->selectionModel()->hasSelection());
    menu.addAction(m_copy);
    QAction *save = menu.addAction(QStringLiteral("Save as &CSV..."), this, &TestsPane::saveAsCsv);
    save->setObjectName(QStringLiteral("TestsSaveCsvItem"));
    save->setEnabled(m_model->rowCount() > 0);
    menu.exec(m_view->viewport()->mapToGlobal(position));
}
