#include "ui/ChangesPane.h"

#include "nodelist/compare/ListChangesModel.h"
#include "ui/PlainTextView.h"
#include "ui/RowsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString NothingCompared = QStringLiteral("Compare lists with File > Compare With.");

} // namespace

ChangesPane::ChangesPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Changes"), Qt::BottomDockWidgetArea, window, PaneSettings::Changes)
    , m_model(new ListChangesModel(this))
{
    setObjectName(QStringLiteral("ChangesPane"));
    m_summary = new QLabel(NothingCompared);
    m_summary->setObjectName(QStringLiteral("ChangesSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_view = new RowsView(m_model, QStringLiteral("Changes"));
    m_view->setColumnEms(ListChangesModel::Change, 6);
    m_view->setColumnEms(ListChangesModel::Address, 9);
    m_view->header()->setSortIndicator(ListChangesModel::Address, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);

    m_detail = new PlainTextView;
    m_detail->setObjectName(QStringLiteral("ChangeDetail"));
    m_detail->setLineWrapMode(QTextEdit::NoWrap);

    auto *rowsAndDetail = new QSplitter(Qt::Vertical);
    rowsAndDetail->setChildrenCollapsible(false);
    rowsAndDetail->addWidget(m_view);
    rowsAndDetail->addWidget(m_detail);
    rowsAndDetail->setStretchFactor(0, 3);
    rowsAndDetail->setStretchFactor(1, 1);

    auto *contents = new QWidget(this);
    auto *layout = new QVBoxLayout(contents);
    layout->addWidget(m_summary);
    layout->addWidget(makeFilterRow());
    layout->addWidget(rowsAndDetail, 1);
    setWidget(contents);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ChangesPane::showCurrentChange);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ChangesPane::showCurrentChange);
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex &index) {
        if (const ListChange *change = m_model->changeOfRow(index.row()))
            Q_EMIT changeChosen(*change);
    });
}

QWidget *ChangesPane::makeFilterRow()
{
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("ChangesKind"));
    m_kind->addItem(QStringLiteral("All changes"));
    for (ListChange::Kind kind : {ListChange::Kind::Added, ListChange::Kind::Removed, ListChange::Kind::Changed})
        m_kind->addItem(changeKindName(kind), QVariant::fromValue(int(kind)));
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant kind = m_kind->currentData();
        m_model->setKindShown(kind.isValid() ? std::optional(ListChange::Kind(kind.toInt())) : std::nullopt);
    });

    m_inSelection = new QCheckBox(QStringLiteral("In the selected &zone, region or net only"));
    m_inSelection->setObjectName(QStringLiteral("ChangesInSelection"));
    connect(m_inSelection, &QCheckBox::toggled, this, &ChangesPane::limitToSelectionToggled);

    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_kind);
    layout->addSpacing(m_kind->fontMetrics().horizontalAdvance(QStringLiteral("MM")));
    layout->addWidget(m_inSelection);
    layout->addStretch(1);
    return row;
}

void ChangesPane::setComparison(std::shared_ptr<const ComparedLists> lists, const QString &summary,
                                const QString &treeList)
{
    m_summary->setText(lists ? summary : NothingCompared);
    QString caption = QStringLiteral("Changes");
    if (lists)
        caption += QStringLiteral(" (%1)").arg(lists->changes.size());
    if (lists && !treeList.isEmpty())
        caption += QStringLiteral(" in ") + treeList;
    setWindowTitle(caption);
    m_model->setComparison(std::move(lists));
}

void ChangesPane::setScope(const ChangeScope &scope)
{
    // The change chosen stays chosen when the rows still hold it.
    const ListChange *current = m_model->changeOfRow(m_view->currentIndex().row());
    m_model->setScope(isLimitedToSelection() ? scope : ChangeScope());
    const int row = m_model->rowOfChange(current);
    if (row >= 0)
        m_view->setCurrentIndex(m_model->index(row, 0));
}

bool ChangesPane::isLimitedToSelection() const
{
    return m_inSelection->isChecked();
}

void ChangesPane::showDetail(const QString &text)
{
    m_detail->setPlainText(text);
}

void ChangesPane::showCurrentChange()
{
    const ListChange *change = m_model->changeOfRow(m_view->currentIndex().row());
    showDetail(change ? m_model->comparison()->describe(*change) : QString());
}
