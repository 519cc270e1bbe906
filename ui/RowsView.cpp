/*
 * Sets up a QTreeView as a flat, read-only table with single whole-row selection and user-sized
 * columns measured in widths of M. addCsvCommands adds an optional Copy and Save as CSV pair on a
 * right-click menu; the file name is fixed there, and the folder is asked for at each save.
 * Tooltips on cells go through showCellToolTip in place of the view's own.
 */
#include "ui/RowsView.h"

#include "common/CsvRecord.h"
#include "nodelist/search/CsvTable.h"
#include "ui/PlainToolTip.h"
#include "ui/SaveAs.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>

namespace {

// Columns start about twelve M widths wide, for example 120 pixels where an M is 10 pixels wide.
constexpr int DefaultColumnEms = 12;

} // namespace

RowsView::RowsView(QAbstractItemModel *model, const QString &objectName, QWidget *parent)
    : QTreeView(parent)
{
    setObjectName(objectName);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(model);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    header()->setDefaultSectionSize(DefaultColumnEms * fontMetrics().horizontalAdvance(QStringLiteral("M")));
}

void RowsView::setColumnEms(int column, int ems)
{
    header()->resizeSection(column, ems * fontMetrics().horizontalAdvance(QStringLiteral("M")));
}

void RowsView::addCsvCommands(const QString &fileName, std::function<QString()> folder)
{
    m_csvName = fileName;
    // The folder is a function called at each save, so the dialog opens wherever the caller points
    // at that moment.
    m_csvFolder = std::move(folder);
    m_copy = new QAction(QStringLiteral("&Copy"), this);
    m_copy->setObjectName(objectName() + QStringLiteral("Copy"));
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, &RowsView::copyRow);
    m_saveCsv = new QAction(QStringLiteral("Save as C&SV..."), this);
    m_saveCsv->setObjectName(objectName() + QStringLiteral("SaveCsv"));
    connect(m_saveCsv, &QAction::triggered, this, &RowsView::saveCsv);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // A right-click on a row makes that row current, so Copy takes the row under the pointer;
        // a right-click on empty space keeps the current row.
        if (const QModelIndex index = indexAt(position); index.isValid())
            setCurrentIndex(index);
        m_copy->setEnabled(currentIndex().isValid());
        // Each action is enabled for this showing only: Copy needs a current row, and Save as CSV
        // needs at least one row.
        m_saveCsv->setEnabled(model()->rowCount() > 0);
        QMenu menu(this);
        menu.setObjectName(objectName() + QStringLiteral("ContextMenu"));
        menu.addActions({m_copy, m_saveCsv});
        menu.exec(viewport()->mapToGlobal(position));
    });
}

void RowsView::copyRow()
{
    const int row = currentIndex().row();
    if (row < 0)
        return;
    QStringList cells;
    // Every model column is copied, in model order, whatever the header shows or hides.
    for (int column = 0; column < model()->columnCount(); ++column)
        cells.append(model()->index(row, column).data().toString());
    QGuiApplication::clipboard()->setText(csvRecord(cells).chopped(2));
}

void RowsView::saveCsv()
{
    if (model()->rowCount() == 0)
        return;
    const QString title = QStringLiteral("Save as CSV");
    SaveAs::askAndWrite(window(), {title, title, m_csvFolder() + u'/' + m_csvName},
                        [this] { return csvTable(*model()); });
}

bool RowsView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    showCellToolTip(this, static_cast<QHelpEvent *>(event));
    // Returning true keeps QTreeView from showing its own tooltip as well.
    return true;
}
