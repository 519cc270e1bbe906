/*
 * Asks whether network tests may run and takes the user's own address, keeping Allow enabled only
 * while the address parses through BinkpAddress::fromText. The two buttons set m_answer before
 * closing, so answer() tells Allowed and Refused apart from a dialog left by Escape or the close
 * box, which keeps NotAnswered. addressEdited runs on every edit and once at the end of
 * construction, so the button and hint match the address passed in from the start.
 */
#include "ui/NetworkTestsDialog.h"

#include "probe/BinkpAddress.h"
#include "ui/FormDesign.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NetworkTestsDialog::NetworkTestsDialog(QWidget *owner, const QString &ownAddress)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("NetworkTestsDialog"));
    setWindowTitle(QStringLiteral("Network Tests"));
    setFont(FormDesign::font());

    auto *question
        = new QLabel(QStringLiteral(
                         "Test Node and Test Net connect over the internet to the nodes of the list and open a binkp "
                         "session with each, as a mailer calling it would: they send your address and no password, "
                         "mail or file, and keep what each node answers beside its history.\n\n"
                         "May Velmora make such tests when you ask for them?"),
                     this);
    question->setObjectName(QStringLiteral("NetworkTestsQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);

    m_address = new QLineEdit(ownAddress, this);
    m_address->setObjectName(QStringLiteral("OwnAddress"));
    m_address->setPlaceholderText(QStringLiteral("2:5020/9999"));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("OwnAddressHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Your own &address:"), m_address);
    fields->addRow(QString(), m_hint);

    auto *buttons = new QDialogButtonBox(this);
    // Each button's clicked signal is connected directly, so it records its answer before calling
    // accept or reject. The box's own accepted and rejected signals are not used.
    m_allow = buttons->addButton(QStringLiteral("&Allow"), QDialogButtonBox::AcceptRole);
    m_allow->setObjectName(QStringLiteral("cmdAllow"));
    QPushButton *refuse = buttons->addButton(QStringLiteral("&Don't Allow"), QDialogButtonBox::RejectRole);
    refuse->setObjectName(QStringLiteral("cmdRefuse"));
    connect(m_allow, &QPushButton::clicked, this, [this] {
        m_answer = Answer::Allowed;
        accept();
    });
    connect(refuse, &QPushButton::clicked, this, [this] {
        m_answer = Answer::Refused;
        reject();
    });
    connect(m_address, &QLineEdit::textChanged, this, &NetworkTestsDialog::addressEdited);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setMinimumWidth(FormDesign::pixelsX(this, 6000));
    // Called here because textChanged was connected after the initial text was set, so it never
    // fired for that text.
    addressEdited();
}

QString NetworkTestsDialog::ownAddress() const
{
    // Blanks around the address are dropped both for the caller and for the emptiness test in
    // addressEdited.
    return m_address->text().trimmed();
}

void NetworkTestsDialog::addressEdited()
{
    // Parsing uses the raw text. When fromText accepts it, Allow is enabled and made the default
    // button, so Enter allows only while the address reads.
    const bool reads = BinkpAddress::fromText(m_address->text()).has_value();
    m_allow->setEnabled(reads);
    m_allow->setDefault(reads);
    // The usage hint shows while the address reads or the field holds only blanks. Only other text
    // that does not read gets the error hint. Example: a field of three spaces trims to empty and
    // so shows the usage hint, even with Allow disabled.
    m_hint->setText(reads || ownAddress().isEmpty()
                        ? QStringLiteral("As the list writes it, with @ and your network's domain when you like: "
                                         "2:5020/9999@fidonet.")
                        : QStringLiteral("This is no full address: zone:net/node, such as 2:5020/9999."));
}
