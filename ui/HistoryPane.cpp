/*
 * Fills the History pane from query results: a caption, a sortable table, a timeline of versions
 * and a table of kept tests. Every display goes through showRows, which resets the Back button,
 * the timeline, the version rows and the tests, so showVersions sets the timeline and tests only
 * after calling it. showFound keeps its rows in m_found so goBack can show them again and reselect
 * m_chosen, the row last activated. The table and the timeline find each other's items by
 * comparing whole row texts held in m_versionRows, because the user may re-sort the table.
 */
#include "ui/HistoryPane.h"

#include "charts/SpanTimeline.h"
#include "common/modCommonFunctions.h"
#include "nodelist/lines/NodelistRecord.h"
#include "probe/ProbeResult.h"
#include "ui/RowsView.h"
#include "ui/TextRowsModel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString dateText(QDate date)
{
    // Dates show as yyyy-MM-dd in every column and caption of the pane.
    return date.toString(Qt::ISODate);
}

// A field as the window shows it everywhere: underscores as blanks, no blanks at either end.
QString shownValue(QByteArrayView value)
{
    // The bytes are decoded as UTF-8 before the blanks are trimmed.
    return shownText(modCommonFunctions::trimBlanks(DisplayText(QString::fromUtf8(value), true)));
}

QString counted(qsizetype count, const QString &one, const QString &several)
{
    // A count of 1 takes `one` ("1 version"), and every other count, zero included, takes
    // `several` ("0 versions", "3 versions").
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : several);
}

// The last date the address stood in a list, when it stands in none of its networks' newest lists.
std::optional<QDate> goneAfter(const std::vector<HistoryPane::ShownVersion> &versions)
{
    // Stays invalid only when `versions` is empty, so an empty history gives no gone date.
    QDate last;
    for (const HistoryPane::ShownVersion &shown : versions) {
        // Only a network's last version tells whether the address is still there.
        const bool later = std::any_of(versions.cbegin(), versions.cend(), [&shown](const auto &other) {
            return other.version.network == shown.version.network && other.version.to > shown.version.to;
        });
        if (later)
            continue;
        // One network whose newest list still holds the address is enough to rule out any gone
        // date.
        if (!shown.goneAfter)
            return std::nullopt;
        // With network A last gone after one date and network B last gone after a later one, the
        // later date is the one reported.
        last = std::max(last, shown.version.to);
    }
    return last.isValid() ? std::optional(last) : std::nullopt;
}

// The row of a version in the table: its dates, network, the fields it changed and its record.
QStringList versionRow(const HistoryPane::ShownVersion &shown)
{
    const HistoryQueries::NodeVersion &version = shown.version;
    QStringList names;
    // Only the names of the fields this version changed; a version with no changes gets an empty
    // Changed column.
    for (QByteArrayView name : changedFieldNames(version.fields))
        names.append(QString::fromLatin1(name));
    const QString to = shown.goneAfter ? dateText(version.to) + QStringLiteral(", then gone") : dateText(version.to);
    // The columns follow the titles showVersions gives: From, To, Network, Changed, Record.
    return {dateText(version.from), to, version.network, names.join(QStringLiteral(", ")),
            QString::fromUtf8(version.record)};
}

} // namespace

HistoryPane::HistoryPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("History"), Qt::BottomDockWidgetArea, window, PaneSettings::History)
    , m_model(new TextRowsModel(this))
{
    setObjectName(QStringLiteral("HistoryPane"));
    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("HistoryCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_caption->setWordWrap(true);

    // The action is added to the pane itself, so its Back shortcut works even while the button is
    // hidden. It stays disabled until found places can be shown again.
    m_back = new QAction(QStringLiteral("&Back"), this);
    m_back->setObjectName(QStringLiteral("HistoryBack"));
    m_back->setShortcuts(QKeySequence::Back);
    m_back->setToolTip(QStringLiteral("Back to the places found (%1)")
                           .arg(QKeySequence(QKeySequence::Back).toString(QKeySequence::NativeText)));
    m_back->setEnabled(false);
    connect(m_back, &QAction::triggered, this, &HistoryPane::goBack);
    addAction(m_back);
    m_backButton = new QToolButton;
    m_backButton->setDefaultAction(m_back);
    m_backButton->setVisible(false);

    m_timeline = new SpanTimeline;
    m_timeline->setObjectName(QStringLiteral("HistoryTimeline"));
    m_timeline->setSpanNames(QStringLiteral("version"), QStringLiteral("versions"));
    m_timeline->setVisible(false);
    m_view = new RowsView(m_model, QStringLiteral("History"));
    m_view->setSortingEnabled(true);
    m_testsCaption = new QLabel;
    m_testsCaption->setObjectName(QStringLiteral("HistoryTestsCaption"));
    m_testsCaption->setTextFormat(Qt::PlainText);
    m_tests = new TextRowsModel(this);
    m_testsView = new RowsView(m_tests, QStringLiteral("HistoryTests"));

    auto *contents = new QWidget(this);
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(m_caption, 1);
    captionRow->addWidget(m_backButton, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(contents);
    layout->addLayout(captionRow);
    layout->addWidget(m_timeline);
    layout->addWidget(m_view, 2);
    layout->addWidget(m_testsCaption);
    layout->addWidget(m_testsView, 1);
    setWidget(contents);
    // Starts with the tests caption and table hidden.
    showTests({});

    // Activation means something only on rows of found places. The first column is the address,
    // and the whole row is kept so goBack can select it again.
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex &index) {
        if (!m_showsFound || !index.isValid())
            return;
        m_chosen = m_model->row(index.row());
        Q_EMIT addressChosen(m_chosen.value(0));
    });
    connect(m_timeline, &SpanTimeline::spanActivated, this, &HistoryPane::selectVersion);
    // Moving the current row in the table moves the current span on the timeline.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &HistoryPane::followCurrentRow);
}

void HistoryPane::showRows(const Shown &shown, bool found)
{
    m_caption->setText(shown.caption);
    m_showsFound = found;
    // A node's versions by their dates, the places found by their addresses, at first.
    m_view->header()->setSortIndicator(0, Qt::AscendingOrder);
    m_model->setRows(shown.titles, shown.rows);
    // Back is offered only when found places are kept and something else is showing.
    const bool backward = m_found && !found;
    m_back->setEnabled(backward);
    m_backButton->setVisible(backward);
    m_timeline->setVisible(false);
    // Cleared so followCurrentRow ignores rows of found places and messages; showVersions refills
    // the list after this call.
    m_versionRows.clear();
    showTests({});
}

void HistoryPane::showMessage(const QString &text)
{
    showRows({text, {}, {}}, false);
}

void HistoryPane::showTests(const std::vector<NodeTests::KeptTest> &tests)
{
    QList<QStringList> rows;
    for (const NodeTests::KeptTest &test : tests) {
        // Shown in local time, to the second.
        const QString tested = test.testedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QJsonDocument kept = QJsonDocument::fromJson(test.result);
        // A kept result that is not a JSON object, or that ProbeResult cannot read, gets a row
        // with only the time and a note in the Result column.
        const std::optional<ProbeResult> result = kept.isObject() ? ProbeResult::fromJson(kept.object()) : std::nullopt;
        if (!result) {
            rows.append({tested, {}, {}, QStringLiteral("(a result this Velmora cannot read)")});
            continue;
        }
        rows.append({tested, familyName(result->family), result->endpoint(), result->resultText(),
                     result->remote.system.value_or(QString()), result->agreementText()});
    }
    m_testsCaption->setText(QStringLiteral("Tests over the network: %1").arg(tests.size()));
    m_tests->setRows({QStringLiteral("Tested"), QStringLiteral("Family"), QStringLiteral("Endpoint"),
                      QStringLiteral("Result"), QStringLiteral("System"), QStringLiteral("Agreement")},
                     std::move(rows));
    // With no tests, both the caption and the table are hidden.
    m_testsCaption->setVisible(!tests.empty());
    m_testsView->setVisible(!tests.empty());
}

void HistoryPane::showVersions(const QString &address, const std::vector<ShownVersion> &versions,
                               const std::vector<NodeTests::KeptTest> &tests)
{
    QList<QStringList> rows;
    for (const ShownVersion &shown : versions)
        rows.append(versionRow(shown));
    // For example, "History of X: 3 versions", with ", gone after" and a date appended when no
    // network's newest list holds the address.
    QString caption = versions.empty()
        ? QStringLiteral("No list in the history store holds %1.").arg(address)
        : QStringLiteral("History of %1: %2")
              .arg(address, counted(qsizetype(versions.size()), QStringLiteral("version"), QStringLiteral("versions")));
    if (const std::optional<QDate> gone = goneAfter(versions))
        caption += QStringLiteral(", gone after ") + dateText(*gone);
    showRows({caption,
              {QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Network"), QStringLiteral("Changed"),
               QStringLiteral("Record")},
              std::move(rows)},
             false);
    // Set after showRows, which gives the table new rows and titles. The To column has room for
    // the ", then gone" suffix.
    m_view->setColumnEms(1, 14);
    m_view->setColumnEms(2, 8);
    showTimeline(address, versions);
    showTests(tests);
}

// The versions as bars over the years, a row for each network: a version its network's next list
// still held runs on into the next one, a gap shows where the address was missing, and a mark
// where the sysop, the station, the phone or the flags changed.
void HistoryPane::showTimeline(const QString &address, const std::vector<ShownVersion> &versions)
{
    // Only changes to these fields put a mark on a span.
    static const QStringList Marked = {QStringLiteral("station"), QStringLiteral("sysop"), QStringLiteral("phone"),
                                       QStringLiteral("flags")};
    std::vector<const ShownVersion *> order;
    for (const ShownVersion &shown : versions)
        order.push_back(&shown);
    // Stable, so versions with the same From date keep the order the query gave them.
    std::stable_sort(order.begin(), order.end(),
                     [](const ShownVersion *a, const ShownVersion *b) { return a->version.from < b->version.from; });
    QStringList lanes;
    std::vector<TimeSpan> spans;
    m_versionRows.clear();
    for (const ShownVersion *shown : order) {
        const HistoryQueries::NodeVersion &version = shown->version;
        // Lanes come in the order networks first appear in time, so lane 0 is the network with the
        // earliest version.
        if (!lanes.contains(version.network))
            lanes.append(version.network);
        QStringList marks;
        for (QByteArrayView name : changedFieldNames(version.fields)) {
            if (Marked.contains(QString::fromLatin1(name)))
                marks.append(QString::fromLatin1(name));
        }
        // The flag is true when the network's next list still held the address, so the bar runs on
        // into that list.
        spans.push_back({version.from, version.to, int(lanes.indexOf(version.network)), !shown->goneAfter, marks});
        // The rows show sorted as the user chose: each span knows its own by its texts.
        m_versionRows.append(versionRow(*shown));
    }
    m_timeline->setTitle(QStringLiteral("History of %1").arg(address));
    m_timeline->setLanes(lanes);
    m_timeline->setSpans(std::move(spans));
    m_timeline->setVisible(!versions.empty());
}

void HistoryPane::selectVersion(qsizetype version)
{
    // Finds the table row whose texts equal the span's row, wherever sorting has put it; identical
    // rows resolve to the first.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->row(row) == m_versionRows.value(version)) {
            m_view->setCurrentIndex(m_model->index(row, 0));
            m_view->scrollTo(m_view->currentIndex());
            return;
        }
    }
}

void HistoryPane::followCurrentRow(const QModelIndex &current)
{
    // Nothing to follow while found places or a message show, since m_versionRows is empty then.
    if (m_versionRows.isEmpty() || !current.isValid())
        return;
    m_timeline->setCurrentSpan(m_versionRows.indexOf(m_model->row(current.row())));
}

void HistoryPane::showFound(const QString &text, const std::vector<HistoryQueries::FoundText> &found)
{
    QList<QStringList> rows;
    // The columns follow the titles below: Address, From, To, Field, Value.
    for (const HistoryQueries::FoundText &row : found)
        rows.append({QString::fromUtf8(row.address), dateText(row.from), dateText(row.to),
                     QString::fromLatin1(row.field), shownValue(row.value)});
    const QString caption = found.empty()
        ? QStringLiteral("\"%1\" was found nowhere in the history store.").arg(text)
        : QStringLiteral("\"%1\" in the history store: %2")
              .arg(text, counted(qsizetype(found.size()), QStringLiteral("place"), QStringLiteral("places")));
    // Kept so goBack can show the same places again without asking the store.
    m_found = Shown{caption,
                    {QStringLiteral("Address"), QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Field"),
                     QStringLiteral("Value")},
                    std::move(rows)};
    // A new search forgets the row chosen among the previous results.
    m_chosen.clear();
    showRows(*m_found, true);
    // Narrows the Field column.
    m_view->setColumnEms(3, 8);
}

void HistoryPane::goBack()
{
    // Nothing happens when no search has run, or when its results already show.
    if (!m_found || m_showsFound)
        return;
    showRows(*m_found, true);
    m_view->setColumnEms(3, 8);
    // showRows has just sorted the rows by address again, so the chosen row is found by its texts
    // rather than its old position.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->row(row) == m_chosen) {
            m_view->setCurrentIndex(m_model->index(row, 0));
            m_view->scrollTo(m_view->currentIndex());
            break;
        }
    }
    // Focus returns to the table so Enter can choose another address straight away.
    m_view->setFocus();
}
