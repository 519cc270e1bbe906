/*
 * Puts a FindResultsModel in a RowsView inside a bottom GrowingPane and turns clicks and
 * activations of rows into itemChosen signals. setResults and clear each replace the model's
 * contents, rewrite the caption from the model's count and then emit resultsChanged, in that
 * order.
 */
#include "ui/FindResultsPane.h"

#include "nodelist/search/FindResultsModel.h"
#include "ui/RowsView.h"

FindResultsPane::FindResultsPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Find Results"), Qt::BottomDockWidgetArea, window, PaneSettings::FindResults)
    , m_model(new FindResultsModel(this))
{
    setObjectName(QStringLiteral("FindResultsPane"));
    m_view = new RowsView(m_model, QStringLiteral("FindResults"), this);
    m_view->setColumnEms(FindResultsModel::Status, 6);
    m_view->setColumnEms(FindResultsModel::BinkpHost, 16);
    setWidget(m_view);
    setCaption(true);

    const auto choose = [this](const QModelIndex &index) {
        // An invalid index gives row -1 here. The signal needs both a valid index and an item
        // other than NoItem.
        const qsizetype item = m_model->itemOfRow(index.row());
        if (index.isValid() && item != NodeStore::NoItem)
            Q_EMIT itemChosen(item);
    };
    connect(m_view, &QTreeView::clicked, this, choose);
    connect(m_view, &QTreeView::activated, this, choose);
}

void FindResultsPane::setResults(const NodeStore *tree, std::vector<qint32> items, bool complete)
{
    // The caption is set after the model changes, because setCaption reads the model's count.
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
    // The count shows only when the model has results, so after clear() the caption is the bare
    // title.
    if (m_model->hasResults())
        caption += QStringLiteral(" (%1)").arg(m_model->resultCount());
    if (!complete)
        caption += QStringLiteral(", stopped at a number too large");
    setWindowTitle(caption);
}
