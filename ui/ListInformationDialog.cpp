#include "ui/ListInformationDialog.h"

#include "nodelist/published/NodelistInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Comment lines by their interest flag, named as the nodelist standard says whom they are for:
// "For sysops (;S)". A flag not among them keeps its bare name.
QString commentKind(const QString &flag)
{
    static const std::pair<QStringView, QStringView> Kinds[] = {
        {u";S", u"For sysops"},
        {u";U", u"For BBS users"},
        {u";F", u"For the formatted Fido list"},
        {u";A", u"For everyone"},
        {u";E", u"Error notes from the list generator"},
        {u";", u"No flag, may be skipped"},
    };
    for (const auto &[kind, name] : Kinds) {
        if (flag == kind)
            return QStringLiteral("%1 (%2)").arg(name, flag);
    }
    return flag;
}

QString countLines(const std::vector<NodelistInfo::Count> &counts, QString (*nameOf)(const QString &) = nullptr)
{
    QStringList lines;
    for (const NodelistInfo::Count &count : counts)
        lines.append((nameOf ? nameOf(count.name) : count.name) + QStringLiteral(": ") + QString::number(count.count));
    return lines.isEmpty() ? QStringLiteral("none") : lines.join(u'\n');
}

// The CRC check with the CRC computed: "verified: 27429", "mismatch: stated ..., computed ...".
QString crcLine(const NodelistInfo &info)
{
    if (info.crcCheck() == NodelistInfo::CrcCheck::Verified)
        return QStringLiteral("verified: %1").arg(info.computedCrc);
    return info.crcText();
}

// "Nodelist", or a pointlist's format and counts: "Boss pointlist: 5 points under 2 bosses".
QString kindLine(const NodelistInfo &info)
{
    if (!info.kindRefusal.isEmpty())
        return info.kindRefusal;
    switch (info.kind) {
    case PointlistKind::Nodelist:
        break;
    case PointlistKind::Boss:
    case PointlistKind::Poss:
    case PointlistKind::Point: {
        QString format = pointlistKindName(info.kind);
        format[0] = format[0].toUpper();
        return QStringLiteral("%1 pointlist: %2 points under %3 bosses").arg(format).arg(info.points).arg(info.bosses);
    }
    }
    return QStringLiteral("Nodelist");
}

} // namespace

ListInformationDialog::ListInformationDialog(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("ListInformationDialog"));
    setWindowTitle(QStringLiteral("List Information"));
    setModal(false);

    auto *form = new QFormLayout;
    auto add = [this, form](const char *name, const QString &caption) {
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1StringView(name));
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *label = new QLabel(caption, this);
        label->setBuddy(value);
        form->addRow(label, value);
        return value;
    };
    m_file = add("infoFile", QStringLiteral("File:"));
    m_member = add("infoMember", QStringLiteral("Member:"));
    m_network = add("infoNetwork", QStringLiteral("Network:"));
    m_date = add("infoDate", QStringLiteral("Date:"));
    m_day = add("infoDay", QStringLiteral("Day number:"));
    m_crc = add("infoCrc", QStringLiteral("CRC:"));
    m_kind = add("infoKind", QStringLiteral("Kind:"));
    m_records = add("infoRecords", QStringLiteral("Records:"));
    m_keywords = add("infoKeywords", QStringLiteral("Keywords:"));
    m_comments = add("infoComments", QStringLiteral("Comment lines:"));

    m_commentLines = new QPlainTextEdit(this);
    m_commentLines->setObjectName(QStringLiteral("txtCommentLines"));
    m_commentLines->setReadOnly(true);
    m_commentLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_commentLines->setFont(QFont(QStringLiteral("monospace")));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_commentLines, 1);
    layout->addWidget(buttons);
    resize(560, 520);
}

void ListInformationDialog::showList(const QString &fileName, const QString &memberName, const NodelistInfo &info)
{
    const NodelistHeader &header = info.header;
    auto orNone = [](const QString &text) { return text.isEmpty() ? QStringLiteral("(none)") : text; };
    m_file->setText(fileName);
    m_member->setText(orNone(memberName));
    m_network->setText(orNone(header.network));
    m_date->setText(orNone(header.date));
    m_day->setText(header.day >= 0 ? QStringLiteral("%1").arg(header.day, 3, 10, QLatin1Char('0'))
                                   : QStringLiteral("(none)"));
    m_crc->setText(crcLine(info));
    m_kind->setText(kindLine(info));
    m_records->setText(QString::number(info.records));
    m_keywords->setText(countLines(info.keywords));
    m_comments->setText(countLines(info.comments, &commentKind));
    m_commentLines->setPlainText(info.commentLines.join(u'\n'));
}
