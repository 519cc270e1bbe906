#include "ui/HistoryPane.h"

#include "probe/ProbeResult.h"
#include "ui/RowsView.h"
#include "ui/TextRowsModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString dateText(QDate date)
{
    return date.toString(Qt::ISODate);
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
    m_view = new RowsView(m_model, QStringLiteral("History"));
    m_testsCaption = new QLabel;
    m_testsCaption->setObjectName(QStringLiteral("HistoryTestsCaption"));
    m_testsCaption->setTextFormat(Qt::PlainText);
    m_tests = new TextRowsModel(this);
    m_testsView = new RowsView(m_tests, QStringLiteral("HistoryTests"));

    auto *contents = new QWidget(this);
    auto *layout = new QVBoxLayout(contents);
    layout->addWidget(m_caption);
    layout->addWidget(m_view, 2);
    layout->addWidget(m_testsCaption);
    layout->addWidget(m_testsView, 1);
    setWidget(contents);
    showTests({});

    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex &index) {
        if (m_showsFound && index.isValid())
            Q_EMIT addressChosen(m_model->index(index.row(), 0).data().toString());
    });
}

void HistoryPane::showMessage(const QString &text)
{
    m_caption->setText(text);
    m_showsFound = false;
    m_model->setRows({}, {});
    showTests({});
}

void HistoryPane::showTests(const std::vector<NodeTests::KeptTest> &tests)
{
    QList<QStringList> rows;
    for (const NodeTests::KeptTest &test : tests) {
        const QString tested = test.testedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QJsonDocument kept = QJsonDocument::fromJson(test.result);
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
    m_testsCaption->setVisible(!tests.empty());
    m_testsView->setVisible(!tests.empty());
}

void HistoryPane::showVersions(const QString &address, const std::vector<HistoryQueries::NodeVersion> &versions,
                               const std::vector<NodeTests::KeptTest> &tests)
{
    QList<QStringList> rows;
    for (const HistoryQueries::NodeVersion &version : versions) {
        QStringList names;
        for (QByteArrayView name : changedFieldNames(version.fields))
            names.append(QString::fromLatin1(name));
        rows.append({dateText(version.from), dateText(version.to), version.network, names.join(QStringLiteral(", ")),
                     QString::fromUtf8(version.record)});
    }
    m_caption->setText(versions.empty()
                           ? QStringLiteral("No list in the history store holds %1.").arg(address)
                           : QStringLiteral("History of %1: %2 versions").arg(address).arg(versions.size()));
    m_showsFound = false;
    m_model->setRows({QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Network"),
                      QStringLiteral("Changed"), QStringLiteral("Record")},
                     std::move(rows));
    m_view->setColumnEms(2, 8);
    showTests(tests);
}

void HistoryPane::showFound(const QString &text, const std::vector<HistoryQueries::FoundText> &found)
{
    QList<QStringList> rows;
    for (const HistoryQueries::FoundText &row : found)
        rows.append({QString::fromLatin1(row.address), dateText(row.from), dateText(row.to),
                     QString::fromLatin1(row.field), QString::fromUtf8(row.value)});
    m_caption->setText(found.empty()
                           ? QStringLiteral("\"%1\" was found nowhere in the history store.").arg(text)
                           : QStringLiteral("\"%1\" in the history store: %2 places").arg(text).arg(found.size()));
    m_showsFound = true;
    showTests({});
    m_model->setRows({QStringLiteral("Address"), QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Field"),
                      QStringLiteral("Value")},
                     std::move(rows));
    m_view->setColumnEms(3, 8);
}
