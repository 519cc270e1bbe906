#include "FindResultsPane.h"

#include "FindResultsModel.h"
#include "PlainToolTip.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QTreeView>

FindResultsPane::FindResultsPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Find Results"), Qt::BottomDockWidgetArea, window, PaneSettings::FindResults)
    , m_model(new FindResultsModel(this))
{
    setObjectName(QStringLiteral("FindResultsPane"));
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("FindResults"));
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setModel(m_model);
    m_view->viewport()->installEventFilter(this);
    setColumnWidths();
    setWidget(m_view);
    setCaption(true);

    const auto choose = [this](const QModelIndex &index) {
        const qsizetype item = m_model->itemOfRow(index.row());
        if (index.isValid() && item != NodeStore::NoItem)
            Q_EMIT itemChosen(item);
    };
    connect(m_view, &QTreeView::clicked, this, choose);
    connect(m_view, &QTreeView::activated, this, choose);
}

void FindResultsPane::setColumnWidths()
{
    // Fixed widths: fitting a column to its contents would read every one of a million rows.
    QHeaderView *header = m_view->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    const int em = m_view->fontMetrics().horizontalAdvance(QStringLiteral("M"));
    header->setDefaultSectionSize(em * 12);
    header->resizeSection(FindResultsModel::Status, em * 6);
    header->resizeSection(FindResultsModel::BinkpHost, em * 16);
}

void FindResultsPane::setResults(const NodeStore *tree, std::vector<qint32> items, bool complete)
{
    m_model->setResults(tree, std::move(items));
    setCaption(complete);
    Q_EMIT resultsChanged();
}

void FindResultsPane::clear()
{
    m_model->clear();
    setCaption(true);
    Q_EMIT resultsChanged();
}

bool FindResultsPane::showsResults() const
{
    return isShown() && m_model->resultCount() > 0;
}

void FindResultsPane::setCaption(bool complete)
{
    QString caption = QStringLiteral("Find Results");
    if (m_model->hasResults())
        caption += QStringLiteral(" (%1)").arg(m_model->resultCount());
    if (!complete)
        caption += QStringLiteral(", stopped at a number too large");
    setWindowTitle(caption);
}

bool FindResultsPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport() || event->type() != QEvent::ToolTip)
        return GrowingPane::eventFilter(watched, event);
    showCellToolTip(m_view, static_cast<QHelpEvent *>(event));
    return true;
}
