/*
 * A dock pane that shows a ListChangesModel. It stacks a summary, a filter row, the rows (or a
 * line saying there are none) and a detail view. The kind choice and setScope each pass their
 * filter to the model and then call showCounts, which rebuilds the caption, the summary and the
 * no-rows text. Changing the current row or resetting the model redraws the detail. For a changed
 * record, markDifferences then bolds and underlines the fields whose texts differ between the old
 * and the new record. Activating a row emits changeChosen, and the box emits
 * limitToSelectionToggled, to which the owner answers with setScope.
 */
#include "ui/ChangesPane.h"

#include "nodelist/compare/ListChangesModel.h"
#include "nodelist/lines/RecordFields.h"
#include "ui/PlainTextView.h"
#include "ui/RowsAndDetail.h"
#include "ui/RowsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

const QString NothingCompared = QStringLiteral("Compare lists with File > Compare With.");

using TextFields = TextRecordFields;

// The speed's field, the last before the flags.
constexpr int LastValueField = 7;

// The places in `record` of the fields numbered 1 to 7 whose texts `other` does not share, and of
// the flags `other` does not hold (as many times as it does not), as offsets and lengths.
std::vector<std::pair<qsizetype, qsizetype>> differingFields(QStringView record, QStringView other)
{
    const TextFields fields(record);
    const TextFields otherFields(other);
    // The field views point into the record's text, so pointer differences give offsets. start is
    // where the trimmed text begins, and place turns a field into an offset and length in
    // `record`.
    const qsizetype start = fields.trimmed().data() - record.data();
    const auto place = [&](QStringView field) {
        return std::pair(start + (field.data() - fields.trimmed().data()), field.size());
    };
    std::vector<std::pair<qsizetype, qsizetype>> places;
    for (int number = 1; number <= LastValueField; ++number) {
        // Fields are compared trimmed, so padding alone marks nothing. An empty field has nothing
        // to mark.
        if (fields.field(number).trimmed() != otherFields.field(number).trimmed() && !fields.field(number).isEmpty())
            places.push_back(place(fields.field(number)));
    }
    std::vector<QStringView> unmatched;
    // The other record's flags are used up one match each, so repeated flags count. For example,
    // CM,XA,CM against CM,XA marks only the second CM.
    for (QStringView flag : otherFields.flags())
        unmatched.push_back(flag.trimmed());
    for (QStringView flag : fields.flags()) {
        const auto match = std::find(unmatched.begin(), unmatched.end(), flag.trimmed());
        if (match != unmatched.end())
            unmatched.erase(match);
        else if (!flag.trimmed().isEmpty())
            places.push_back(place(flag));
    }
    return places;
}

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
    // The rows start sorted by address, ascending.
    m_view->header()->setSortIndicator(ListChangesModel::Address, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);

    m_noChange = new QLabel;
    m_noChange->setObjectName(QStringLiteral("ChangesNone"));
    m_noChange->setTextFormat(Qt::PlainText);
    m_noChange->setAlignment(Qt::AlignCenter);
    // Either the rows or the no-change line is shown, and showCounts chooses which.
    m_rows = new QStackedWidget;
    m_rows->addWidget(m_view);
    m_rows->addWidget(m_noChange);

    m_detail = new PlainTextView;
    m_detail->setObjectName(QStringLiteral("ChangeDetail"));
    m_detail->setLineWrapMode(QTextEdit::NoWrap);

    auto *contents = new QWidget(this);
    auto *layout = new QVBoxLayout(contents);
    layout->addWidget(m_summary);
    layout->addWidget(makeFilterRow());
    layout->addWidget(rowsAboveDetail(m_rows, m_detail), 1);
    setWidget(contents);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ChangesPane::showCurrentChange);
    // After a reset the current row may be gone, so the detail is redrawn then too.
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
        showCounts();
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

void ChangesPane::setComparison(std::shared_ptr<const ComparedLists> lists, const QString &sides,
                                const QString &treeList)
{
    // Without a comparison, the sides are dropped, so no stale names remain.
    m_sides = lists ? sides : QString();
    m_treeList = treeList;
    m_model->setComparison(std::move(lists));
    showCounts();
}

void ChangesPane::setScope(const ChangeScope &scope)
{
    // The change chosen stays chosen when the rows still hold it.
    const ListChange *current = m_model->changeOfRow(m_view->currentIndex().row());
    m_scope = isLimitedToSelection() ? scope : ChangeScope();
    m_model->setScope(m_scope);
    const int row = m_model->rowOfChange(current);
    if (row >= 0)
        m_view->setCurrentIndex(m_model->index(row, 0));
    showCounts();
}

void ChangesPane::showCounts()
{
    const ComparedLists *lists = m_model->comparison();
    const QString part = m_scope.text();
    QString caption = QStringLiteral("Changes");
    if (lists) {
        // This counts every change in the scope, whatever kind is chosen. The model's rows, by
        // contrast, follow the kind too.
        const qsizetype inScope = std::count_if(lists->changes.cbegin(), lists->changes.cend(),
                                                [this](const ListChange &change) {
                                                    return m_scope.holds(change.address);
                                                });
        caption += part.isEmpty() ? QStringLiteral(" (%1)").arg(inScope)
                                  : QStringLiteral(" (%1 in %2)").arg(inScope).arg(part);
    }
    if (lists && !m_treeList.isEmpty())
        caption += QStringLiteral(" in ") + m_treeList;
    setWindowTitle(caption);
    if (!lists) {
        m_summary->setText(NothingCompared);
        // With nothing compared, the empty rows are shown rather than the no-change line.
        m_rows->setCurrentWidget(m_view);
        return;
    }
    QString counts = lists->countsText(m_scope);
    if (!part.isEmpty())
        counts += QStringLiteral(" in ") + part;
    m_summary->setText(m_sides + u'\n' + counts);

    // No rows say why, rather than stand empty.
    QString none = QStringLiteral("No change");
    // A kind chosen gives, for example, "No change of this kind in" followed by the part.
    if (m_kind->currentData().isValid())
        none += QStringLiteral(" of this kind");
    if (!part.isEmpty())
        none += QStringLiteral(" in ") + part;
    m_noChange->setText(none);
    // rowCount is after both the kind and the scope filters.
    m_rows->setCurrentWidget(m_model->rowCount() > 0 ? static_cast<QWidget *>(m_view) : m_noChange);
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
    // Only a changed record has both an old and a new record to set against each other.
    if (change && change->kind == ListChange::Kind::Changed)
        markDifferences(*change);
}

void ChangesPane::markDifferences(const ListChange &change)
{
    const ComparedLists &lists = *m_model->comparison();
    const QString oldRecord = lists.oldList.lines->decode(comparedRecord(lists.oldList.lines->bytes(change.oldLine)));
    const QString newRecord = lists.newList.lines->decode(comparedRecord(lists.newList.lines->bytes(change.newLine)));
    QTextCharFormat marked;
    marked.setFontWeight(QFont::Bold);
    marked.setFontUnderline(true);
    // The detail ends with the old record's line, the new list's name and the new record's line.
    QTextBlock newBlock = m_detail->document()->lastBlock();
    // Two blocks back skips the new list's name, which stands between the records.
    QTextBlock oldBlock = newBlock.previous().previous();
    // The fields are marked only when these blocks hold exactly the two records decoded here;
    // otherwise the detail stays unmarked.
    if (newBlock.text() != newRecord || oldBlock.text() != oldRecord)
        return;
    // Each record is marked against the other, so each block shows its own differing fields.
    for (const auto &[block, record, other] :
         {std::tuple(oldBlock, oldRecord, newRecord), std::tuple(newBlock, newRecord, oldRecord)}) {
        for (const auto &[start, length] : differingFields(record, other)) {
            QTextCursor cursor(block);
            // The offsets are within the record, so the block's start in the document is added.
            cursor.setPosition(block.position() + int(start));
            cursor.setPosition(block.position() + int(start + length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(marked);
        }
    }
}
