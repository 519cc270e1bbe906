/*
 * Shows an archive's member names in a single-selection list and gives back the one the user
 * picks. choose() runs the dialog modally and turns a cancel, or an accept with nothing selected,
 * into no value.
 */
#include "ui/MemberChooser.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

MemberChooser::MemberChooser(QWidget *owner, const QString &archiveName, const QStringList &members)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("MemberChooser"));
    setWindowTitle(QStringLiteral("Choose Nodelist"));

    auto *prompt
        = new QLabel(QStringLiteral("The archive %1 holds several files. Which one is the nodelist?").arg(archiveName),
                     this);
    prompt->setObjectName(QStringLiteral("lblMembers"));
    // Plain text, so an archive name is shown as written and not read as markup.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);

    m_members = new QListWidget(this);
    m_members->setObjectName(QStringLiteral("lstMembers"));
    m_members->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString &member : members)
        m_members->addItem(member);
    // Selecting row 0 up front lets OK take the first member without a click. With no members
    // nothing is current, and chosenMember gives an empty string.
    if (m_members->count() > 0)
        m_members->setCurrentRow(0);
    prompt->setBuddy(m_members);
    // Activating an item accepts at once, with that item current.
    connect(m_members, &QListWidget::itemActivated, this, &QDialog::accept);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_members);
    layout->addWidget(buttons);
}

QString MemberChooser::chosenMember() const
{
    const QListWidgetItem *item = m_members->currentItem();
    // Empty when no item is current.
    return item ? item->text() : QString();
}

std::optional<QString> MemberChooser::choose(QWidget *owner, const QString &archiveName, const QStringList &members)
{
    MemberChooser chooser(owner, archiveName, members);
    // A cancelled dialog and an accepted one with no current item both give nullopt, so callers
    // never get an empty member name.
    if (chooser.exec() != QDialog::Accepted || chooser.chosenMember().isEmpty())
        return std::nullopt;
    return chooser.chosenMember();
}
