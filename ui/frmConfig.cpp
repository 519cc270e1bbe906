#include "frmConfig.h"

#include "FormDesign.h"
#include "modVelmora.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

QString DisplayOptionsChanged;

namespace {

constexpr float InnerWidth = 2655;
constexpr float InnerHeight = 2775;

// The number of station-name options at the start of optionBoxes(); the last file follows them.
constexpr std::size_t StationOptionCount = 4;

} // namespace

frmConfig::frmConfig(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("VMR Configuration"));
    FormDesign::makeFixedDialog(this, InnerWidth, InnerHeight);
    createControls();
    fitCaptions();
    Form_Load();
}

void frmConfig::createControls()
{
    auto place = [this](QWidget *widget, const char *name, const TwipsRect &rect) {
        widget->setObjectName(QLatin1StringView(name));
        widget->setGeometry(FormDesign::pixels(this, rect));
    };
    auto makeFrame = [this, &place](const char *name, const QString &caption, const TwipsRect &rect) {
        auto *frame = new QGroupBox(caption, this);
        place(frame, name, rect);
        frame->setFont(FormDesign::font(true));
        FormDesign::makeDesignFrame(frame);
        return frame;
    };
    auto makeCheckBox = [&place](QGroupBox *frame, const char *name, const QString &caption, const TwipsRect &rect,
                                 const QString &toolTip) {
        auto *box = new QCheckBox(caption, frame);
        place(box, name, rect);
        box->setFont(FormDesign::font()); // not the frame's bold
        box->setToolTip(toolTip);
        return box;
    };

    fraOptions = makeFrame("fraOptions", QStringLiteral("Show Station Names"), {120, 120, 2415, 1335});
    cnfShowZoneStation = makeCheckBox(fraOptions, "cnfShowZoneStation", QStringLiteral("Zones"), {120, 240, 975, 255},
                                      QStringLiteral(
                                          "If enabled, zone station names will be shown in the nodelist tree."));
    cnfShowRegionStation = makeCheckBox(fraOptions, "cnfShowRegionStation", QStringLiteral("Regions"),
                                        {120, 480, 975, 255},
                                        QStringLiteral(
                                            "If enabled, region station names will be shown in the nodelist tree."));
    cnfShowHostStation = makeCheckBox(fraOptions, "cnfShowHostStation", QStringLiteral("Hosts"), {120, 720, 975, 255},
                                      QStringLiteral(
                                          "If enabled, host station names will be shown in the nodelist tree."));
    cnfShowNodeStation = makeCheckBox(fraOptions, "cnfShowNodeStation", QStringLiteral("Nodes"), {120, 960, 975, 255},
                                      QStringLiteral(
                                          "If enabled, node station names will be shown in the nodelist tree."));

    fraMiscellaneous = makeFrame("fraMiscellaneous", QStringLiteral("Miscellaneous"), {120, 1560, 2415, 615});
    cnfLoadLastOnStartup
        = makeCheckBox(fraMiscellaneous, "cnfLoadLastOnStartup", QStringLiteral("Load Last File on Startup"),
                       {120, 240, 2175, 255},
                       QStringLiteral("If enabled, the last loaded nodelist will be automatically loaded on startup."));

    // Enter presses OK wherever the focus is; Escape cancels, as it does in every dialog.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    place(cmdOK, "cmdOK", {240, 2280, 1095, 375});
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmConfig::cmdOK_Click);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    place(cmdCancel, "cmdCancel", {1440, 2280, 1095, 375});
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConfig::cmdCancel_Click);
}

// The dialog is laid out for Tahoma's metrics. Where a wider face stands in for it, a check box
// grows to show its whole caption, and the frames and the dialog grow with the widest one, keeping
// their right margins.
void frmConfig::fitCaptions()
{
    const int margin = FormDesign::pixelsX(this, 120);
    int extra = 0;
    for (const OptionBox &entry : optionBoxes()) {
        QCheckBox *box = entry.box;
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
        extra = std::max(extra, box->x() + box->width() + margin - box->parentWidget()->width());
    }
    if (extra == 0)
        return;
    for (QGroupBox *frame : {fraOptions, fraMiscellaneous})
        frame->resize(frame->width() + extra, frame->height());
    setFixedSize(width() + extra, height());
}

std::array<frmConfig::OptionBox, 5> frmConfig::optionBoxes() const
{
    return {{{cnfShowZoneStation, &modVelmora::ShowZoneStation},
             {cnfShowRegionStation, &modVelmora::ShowRegionStation},
             {cnfShowHostStation, &modVelmora::ShowHostStation},
             {cnfShowNodeStation, &modVelmora::ShowNodeStation},
             {cnfLoadLastOnStartup, &modVelmora::LoadLastOnStartup}}};
}

void frmConfig::Form_Load()
{
    for (const OptionBox &entry : optionBoxes())
        entry.box->setChecked(*entry.option != 0);
}

void frmConfig::cmdOK_Click()
{
    const std::array<OptionBox, 5> entries = optionBoxes();
    auto ticked = [](const OptionBox &entry) -> quint8 { return entry.box->isChecked() ? 1 : 0; };

    // Only the station names change what the tree shows; the last-file option takes no part.
    for (std::size_t i = 0; i < StationOptionCount; ++i) {
        if (ticked(entries[i]) != *entries[i].option)
            DisplayOptionsChanged = QStringLiteral("1");
    }
    for (const OptionBox &entry : entries)
        *entry.option = ticked(entry);
    modVelmora::SaveSettings();
    accept();
}

void frmConfig::cmdCancel_Click()
{
    reject();
}
