#include "ui/frmAbout.h"

#include "common/AppInfo.h"
#include "common/VersionInfo.h"
#include "common/modCommonFunctions.h"
#include "ui/DesktopIdentity.h"
#include "ui/FormDesign.h"
#include "ui/Platform.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QUrl>

using modCommonFunctions::trimBlanks;

namespace {

constexpr float InnerWidth = 5175;
constexpr float InnerHeight = 2415;

// The maker's site; empty while the build names none but a placeholder.
QString webAddress()
{
    return QString::fromUtf16(AppInfo::ShownWebAddress);
}

} // namespace

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About VMR"));
    setWindowIcon(DesktopIdentity::icon());
    FormDesign::makeFixedDialog(this, InnerWidth, InnerHeight);
    createControls();
    Form_Load();
}

void frmAbout::createControls()
{
    // The texts come from the build and the maker's details: shown as they are, never as markup.
    auto makeLabel = [this](const char *name, const QString &text, const TwipsRect &rect) {
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        FormDesign::place(label, name, rect);
        return label;
    };
    // One pixel high, from the left end of the rule to its right end, in a colour of the palette,
    // so that the rule follows a dark palette as well as a light one.
    auto makeLine = [this](const char *name, float top, QPalette::ColorRole colour) {
        auto *line = new QFrame(this);
        line->setObjectName(QLatin1StringView(name));
        const int left = FormDesign::pixelsX(this, 120);
        line->setGeometry(left, FormDesign::pixelsY(this, top), FormDesign::pixelsX(this, 5040) - left, 1);
        line->setBackgroundRole(colour);
        line->setAutoFillBackground(true);
        return line;
    };

    lblTitle = makeLabel("lblTitle", QString::fromUtf16(AppInfo::ProductName), {120, 120, 4815, 195});
    lblDesc = makeLabel("lblDesc", QString::fromUtf16(AppInfo::Description), {120, 360, 4815, 255});
    lblCopyright = makeLabel("lblCopyright", QString(), {120, 840, 4815, 255});

    // A shadow line with a light one just below it: an etched rule (white in a light palette).
    Line1 = makeLine("Line1", 1200, QPalette::Dark);
    Line2 = makeLine("Line2", 1215, QPalette::Light);

    lblDisclaimer = makeLabel("lblDisclaimer", QString(), {120, 1320, 4935, 495});
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // OK closes the box with Enter as well as with Escape.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    FormDesign::place(cmdOK, "cmdOK", {3960, 1920, 1095, 375});
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    lblWebLink = makeLabel("lblWebLink", webAddress(), {120, 2040, 3615, 255});
    lblWebLink->setAlignment(Qt::AlignCenter);
    QFont underlined = lblWebLink->font();
    underlined.setUnderline(true);
    lblWebLink->setFont(underlined);
    // The palette's colour of links (blue in a light palette); every other text takes the
    // palette's text colour.
    lblWebLink->setForegroundRole(QPalette::Link);
    lblWebLink->installEventFilter(this);
}

QString frmAbout::titleText()
{
    return trimBlanks(VersionInfo::productName()) + QStringLiteral(" version ")
        + QString::fromUtf16(AppInfo::AppVersion);
}

QString frmAbout::disclaimerText()
{
    // Without a real address to write to, there is nothing to say.
    const QString address = QString::fromUtf16(AppInfo::ShownSupportAddress);
    if (address.isEmpty())
        return {};
    return QStringLiteral("If you have any suggestions or comments regarding this program, please send an email to ")
        + address + u'.';
}

void frmAbout::Form_Load()
{
    lblTitle->setText(titleText());
    lblCopyright->setText(trimBlanks(VersionInfo::legalCopyright()));
    lblDisclaimer->setText(disclaimerText());
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblWebLink && event->type() == QEvent::MouseButtonDblClick)
        lblWebLink_DblClick();
    return QDialog::eventFilter(watched, event);
}

void frmAbout::lblWebLink_DblClick()
{
    // Whether a browser came up is the platform's affair; the box carries on either way.
    if (!webAddress().isEmpty())
        Platform::openUrl(QUrl(webAddress(), QUrl::TolerantMode));
}
