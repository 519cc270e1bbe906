/*
 * Builds the configuration dialog's check boxes from the OptionBoxDesigns table, fits their
 * captions, and fills them from the options it was given and from NetworkTestSettings. Each table
 * entry holds a pointer to the AppOptions member it shows, so loading and saving are each one loop
 * over the table, with m_optionBoxes holding the boxes at the same indexes. OK first checks and
 * keeps the network-test settings. Only if that succeeds does it note whether a station-name
 * option changed, copy the boxes into m_options and save them. Cancel returns with m_options as it
 * was given.
 */
#include "ui/frmConfig.h"

#include "probe/BinkpAddress.h"
#include "settings/NetworkTestSettings.h"
#include "settings/modVelmora.h"
#include "ui/FormDesign.h"
#include "ui/Platform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

constexpr float InnerWidth = 2655;
constexpr float InnerHeight = 4095;

// A check box of the dialog and the option it shows. The station-name options stand in the frame
// "Show Station Names", and a change to one of them rebuilds the tree; the others stand in
// "Miscellaneous".
struct OptionBoxDesign
{
    const char *name;
    const char *caption;
    TwipsRect rect; // within its frame
    const char *toolTip;
    // The AppOptions member that Form_Load reads the box's state from and cmdOK_Click writes it
    // back to.
    bool modVelmora::AppOptions::*option;
    // Picks the frame the box is made in, and whether a change to it sets DisplayOptionsChanged.
    bool stationNames;
};

// Entry i makes m_optionBoxes[i]; both have OptionCount entries, so the table and the boxes line
// up index for index.
const OptionBoxDesign OptionBoxDesigns[frmConfig::OptionCount] = {
    {"cnfShowZoneStation",
     "Zones",
     {120, 240, 975, 255},
     "If enabled, zone station names will be shown in the nodelist tree.",
     &modVelmora::AppOptions::ShowZoneStation,
     true},
    {"cnfShowRegionStation",
     "Regions",
     {120, 480, 975, 255},
     "If enabled, region station names will be shown in the nodelist tree.",
     &modVelmora::AppOptions::ShowRegionStation,
     true},
    {"cnfShowHostStation",
     "Hosts",
     {120, 720, 975, 255},
     "If enabled, host station names will be shown in the nodelist tree.",
     &modVelmora::AppOptions::ShowHostStation,
     true},
    {"cnfShowNodeStation",
     "Nodes",
     {120, 960, 975, 255},
     "If enabled, node station names will be shown in the nodelist tree.",
     &modVelmora::AppOptions::ShowNodeStation,
     true},
    {"cnfLoadLastOnStartup",
     "Load Last File on Startup",
     {120, 240, 2175, 255},
     "If enabled, the last loaded nodelist will be automatically loaded on startup.",
     &modVelmora::AppOptions::LoadLastOnStartup,
     false},
};

} // namespace

frmConfig::frmConfig(QWidget *owner, const modVelmora::AppOptions &options)
    : QDialog(owner)
    , m_options(options)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("VMR Configuration"));
    FormDesign::makeFixedDialog(this, InnerWidth, InnerHeight);
    createControls();
    // Runs after createControls because it measures the captions just made, and before Form_Load,
    // which only sets their states.
    fitCaptions();
    Form_Load();
}

void frmConfig::createControls()
{
    auto makeFrame = [this](const char *name, const QString &caption, const TwipsRect &rect) {
        auto *frame = new QGroupBox(caption, this);
        FormDesign::place(frame, name, rect);
        frame->setFont(FormDesign::font(true));
        FormDesign::makeDesignFrame(frame);
        return frame;
    };
    fraOptions = makeFrame("fraOptions", QStringLiteral("Show Station Names"), {120, 120, 2415, 1335});
    fraMiscellaneous = makeFrame("fraMiscellaneous", QStringLiteral("Miscellaneous"), {120, 1560, 2415, 615});
    fraNetworkTests = makeFrame("fraNetworkTests", QStringLiteral("Network Tests"), {120, 2280, 2415, 1215});

    for (std::size_t i = 0; i < OptionCount; ++i) {
        const OptionBoxDesign &design = OptionBoxDesigns[i];
        auto *box = new QCheckBox(QLatin1StringView(design.caption),
                                  design.stationNames ? fraOptions : fraMiscellaneous);
        FormDesign::place(box, design.name, design.rect);
        box->setFont(FormDesign::font()); // not the frame's bold
        box->setToolTip(QLatin1StringView(design.toolTip));
        m_optionBoxes[i] = box;
    }

    cnfAllowNetworkTests = new QCheckBox(QStringLiteral("Allow Network Tests"), fraNetworkTests);
    FormDesign::place(cnfAllowNetworkTests, "cnfAllowNetworkTests", {120, 240, 2175, 255});
    cnfAllowNetworkTests->setFont(FormDesign::font());
    cnfAllowNetworkTests->setToolTip(
        QStringLiteral("If enabled, Test Node and Test Net may open binkp sessions to the nodes of the list."));
    lblOwnAddress = new QLabel(QStringLiteral("Own Address:"), fraNetworkTests);
    FormDesign::place(lblOwnAddress, "lblOwnAddress", {120, 540, 2175, 255});
    lblOwnAddress->setFont(FormDesign::font());
    cnfOwnAddress = new QLineEdit(fraNetworkTests);
    FormDesign::place(cnfOwnAddress, "cnfOwnAddress", {120, 810, 2175, 285});
    cnfOwnAddress->setFont(FormDesign::font());
    cnfOwnAddress->setPlaceholderText(QStringLiteral("2:5020/9999"));
    cnfOwnAddress->setToolTip(QStringLiteral("Your own address, which a test sends as the caller's."));
    lblOwnAddress->setBuddy(cnfOwnAddress);

    // Enter presses OK wherever the focus is; Escape cancels, as it does in every dialog.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    FormDesign::place(cmdOK, "cmdOK", {240, 3600, 1095, 375});
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmConfig::cmdOK_Click);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FormDesign::place(cmdCancel, "cmdCancel", {1440, 3600, 1095, 375});
    // Kept from being auto-default, so Cancel taking the focus does not become the default button
    // and Enter still presses OK.
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConfig::cmdCancel_Click);
}

// The dialog is laid out for Tahoma's metrics. Where a wider face stands in for it, a check box
// grows to show its whole caption, and the frames and the dialog grow with the widest one, keeping
// their right margins.
void frmConfig::fitCaptions()
{
    // extra becomes the widest overflow of any caption past its parent's width less the right
    // margin; it starts at 0, so captions that fit change nothing.
    const int margin = FormDesign::pixelsX(this, 120);
    int extra = 0;
    std::vector<QWidget *> captions(m_optionBoxes.begin(), m_optionBoxes.end());
    captions.push_back(cnfAllowNetworkTests);
    captions.push_back(lblOwnAddress);
    for (QWidget *caption : captions) {
        // A caption grows to its size hint but never shrinks below its design width.
        caption->resize(std::max(caption->width(), caption->sizeHint().width()), caption->height());
        // Example: a box at x 8 grown to 170 wide, with an 8-pixel margin, in a frame 161 wide,
        // overflows by 8 + 170 + 8 - 161 = 25, so every frame and the dialog widen by 25.
        extra = std::max(extra, caption->x() + caption->width() + margin - caption->parentWidget()->width());
    }
    if (extra == 0)
        return;
    // All three frames grow by the same amount, so their right edges stay in line with each other.
    for (QGroupBox *frame : {fraOptions, fraMiscellaneous, fraNetworkTests})
        frame->resize(frame->width() + extra, frame->height());
    setFixedSize(width() + extra, height());
}

void frmConfig::Form_Load()
{
    for (std::size_t i = 0; i < OptionCount; ++i)
        m_optionBoxes[i]->setChecked(m_options.*OptionBoxDesigns[i].option);
    // Kept so that saveNetworkTests can tell a permission never asked from one refused.
    m_testsPermission = NetworkTestSettings::permission();
    cnfAllowNetworkTests->setChecked(m_testsPermission == NetworkTestSettings::Permission::Allowed);
    cnfOwnAddress->setText(NetworkTestSettings::ownAddress());
}

bool frmConfig::saveNetworkTests()
{
    using Permission = NetworkTestSettings::Permission;
    // Trimmed, so blanks around the address neither fail the check nor get stored.
    const QString address = cnfOwnAddress->text().trimmed();
    const bool allowed = cnfAllowNetworkTests->isChecked();
    // When tests are allowed, or any address is typed, the address must be one
    // BinkpAddress::fromText accepts. With the box unticked and the field empty, nothing is
    // checked.
    if ((allowed || !address.isEmpty()) && !BinkpAddress::fromText(address)) {
        Platform::showMessageBox(this,
                                 {QStringLiteral("ownAddressBox"), windowTitle(),
                                  QStringLiteral("Your own address is a full address, such as 2:5020/9999, "
                                                 "with @ and a domain after it when you like."),
                                  QMessageBox::Warning, QMessageBox::Ok});
        cnfOwnAddress->setFocus();
        cnfOwnAddress->selectAll();
        return false;
    }
    // Left as it was, the question the first test asks is still to come.
    Permission permission = allowed ? Permission::Allowed : Permission::Refused;
    // Worked cases: ticked gives Allowed; unticked after Allowed or Refused gives Refused;
    // unticked while still NotAsked stays NotAsked.
    if (!allowed && m_testsPermission == Permission::NotAsked)
        permission = Permission::NotAsked;
    NetworkTestSettings::keep(permission, address);
    return true;
}

void frmConfig::cmdOK_Click()
{
    // The network settings go first: when the address is refused, the dialog stays open with
    // m_options and the saved options untouched.
    if (!saveNetworkTests())
        return;
    // Only the station names change what the tree shows; the last-file option takes no part.
    for (std::size_t i = 0; i < OptionCount; ++i) {
        const OptionBoxDesign &design = OptionBoxDesigns[i];
        // Compared before the loop below overwrites m_options, after which both sides would always
        // be equal.
        if (design.stationNames && m_optionBoxes[i]->isChecked() != m_options.*design.option)
            m_displayOptionsChanged = true;
    }
    for (std::size_t i = 0; i < OptionCount; ++i)
        m_options.*OptionBoxDesigns[i].option = m_optionBoxes[i]->isChecked();
    // Every option is saved, changed or not, before the dialog closes as accepted.
    modVelmora::SaveSettings(m_options);
    accept();
}

void frmConfig::cmdCancel_Click()
{
    // m_options keeps the values it was given, which options() then returns to the caller.
    reject();
}
