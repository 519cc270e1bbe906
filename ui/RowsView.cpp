#include "ui/RowsView.h"

#include "ui/PlainToolTip.h"

#include <QHeaderView>
#include <QHelpEvent>

namespace {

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

bool RowsView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    showCellToolTip(this, static_cast<QHelpEvent *>(event));
    return true;
}
