/*
 * Builds a non-modal dialog of captioned, selectable plain-text value labels over a read-only,
 * unwrapped monospace text box, then fills them from a NodelistInfo on each showList call. The
 * constructor creates every widget once and keeps pointers to the value widgets. showList only
 * rewrites their text, so it can be called again for each list opened without rebuilding the
 * dialog. The day, CRC, kind and count texts come from ListDescription.
 */
#include "ui/ListInformationDialog.h"

#include "nodelist/published/NodelistInfo.h"
#include "ui/ListDescription.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives one line per count through ListDescription::countTexts, passing nameOf on so a caller can
// choose how each counted item is named. An empty result shows as "none" rather than leaving the
// label blank.
QString countLines(const std::vector<NodelistInfo::Count> &counts, QString (*nameOf)(const QString &) = nullptr)
{
    const QStringList lines = ListDescription::countTexts(counts, nameOf);
    return lines.isEmpty() ? QStringLiteral("none") : lines.join(u'\n');
}

} // namespace

ListInformationDialog::ListInformationDialog(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("ListInformationDialog"));
    setWindowTitle(QStringLiteral("List Information"));
    setModal(false);

    auto *form = new QFormLayout;
    // Creates one form row. The value label gets an object name so it can be found by name, and
    // plain text so list content is never read as markup. It is made selectable so the user can
    // copy it. The caption is its buddy, and the value label is returned to be stored in a member.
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

    // The raw comment lines go in a scrolling editor rather than a label, and the stretch factor
    // given below lets it take the room left over. No wrapping and a monospace font keep the
    // list's columns as written.
    m_commentLines = new QPlainTextEdit(this);
    m_commentLines->setObjectName(QStringLiteral("txtCommentLines"));
    m_commentLines->setReadOnly(true);
    m_commentLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_commentLines->setFont(QFont(QStringLiteral("monospace")));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    // Close makes the box emit rejected, which is tied to close(), so the non-modal dialog hides
    // and keeps its widgets for the next showList.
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
    // Empty texts show as "(none)", so an empty field can be told from an unfilled one. The file
    // name is not passed through it.
    auto orNone = [](const QString &text) { return text.isEmpty() ? QStringLiteral("(none)") : text; };
    m_file->setText(fileName);
    m_member->setText(orNone(memberName));
    m_network->setText(orNone(header.network));
    m_date->setText(orNone(header.date));
    m_day->setText(ListDescription::dayText(header));
    m_crc->setText(ListDescription::crcText(info));
    m_kind->setText(ListDescription::kindText(info));
    m_records->setText(QString::number(info.records));
    m_keywords->setText(countLines(info.keywords));
    // Comment counts are named by ListDescription::commentKind, while keyword counts pass no
    // naming function.
    m_comments->setText(countLines(info.comments, &ListDescription::commentKind));
    // The comment lines are joined one per line, and an empty list leaves the box empty.
    m_commentLines->setPlainText(info.commentLines.join(u'\n'));
}
