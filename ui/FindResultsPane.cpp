#include "FindResultsPane.h"

#include "FindResultsModel.h"

#include <QHeaderView>
#include <QTreeView>

FindResultsPane::FindResultsPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Find Results"), Qt::BottomDockWidgetArea, window)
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
    // Fixed widths: fitting a column to its contents would read every one of a million rows.
    m_view->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->header()->setStretchLastSection(true);
    m_view->header()->setDefaultSectionSize(m_view->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 12);
    setWidget(m_view);
    setCaption(0, true);

    const auto choose = [this](const QModelIndex &index) {
        const qsizetype item = m_model->itemOfRow(index.row());
        if (index.isValid() && item != NodeStore::NoItem)
            Q_EMIT itemChosen(item);
    };
    connect(m_view, &QTreeView::clicked, this, choose);
    connect(m_view, &QTreeView::activated, this, choose);
}

void FindResultsPane::setResults(const NodeStore *tree, std::vector<qint32> items, bool complete)
{
    m_model->setResults(tree, std::move(items));
    setCaption(m_model->resultCount(), complete);
}

void FindResultsPane::clear()
{
    m_model->clear();
    setCaption(0, true);
}

void FindResultsPane::setCaption(qsizetype count, bool complete)
{
    QString caption = QStringLiteral("Find Results (%1)").arg(count);
    if (!complete)
        caption += QStringLiteral(", stopped at a number too large");
    setWindowTitle(caption);
}
