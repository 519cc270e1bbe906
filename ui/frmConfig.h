#pragma once

#include "settings/NetworkTestSettings.h"
#include "settings/modVelmora.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The configuration dialog "VMR Configuration": the station names shown on zone, region, host and
// node items, the reopening of the last nodelist at start, and whether network tests are allowed
// with the user's own address (NetworkTestSettings). It starts from the options it is given and
// the settings kept; OK takes the ticked ones and saves them (an own address that is none is
// refused with a message, and the dialog stays), Cancel, Escape and the close box leave them as
// they were.
class frmConfig : public QDialog
{
    Q_OBJECT

public:
    frmConfig(QWidget *owner, const modVelmora::AppOptions &options);

    // The options as the dialog leaves them: the ones it was given unless OK was pressed.
    const modVelmora::AppOptions &options() const { return m_options; }
    // True when OK changed at least one of the four station-name options, so that the tree must
    // be built again to show them.
    bool DisplayOptionsChanged() const { return m_displayOptionsChanged; }

    // The check boxes cnfShowZoneStation, cnfShowRegionStation, cnfShowHostStation,
    // cnfShowNodeStation and cnfLoadLastOnStartup, one for each option.
    static constexpr std::size_t OptionCount = 5;

private:
    void createControls();
    void fitCaptions();
    void Form_Load();
    // Keeps the network tests' settings; false, the user told why, for an own address that is none.
    bool saveNetworkTests();
    void cmdOK_Click();
    void cmdCancel_Click();

    modVelmora::AppOptions m_options;
    bool m_displayOptionsChanged = false;

    QGroupBox *fraOptions = nullptr;
    QGroupBox *fraMiscellaneous = nullptr;
    QGroupBox *fraNetworkTests = nullptr;
    std::array<QCheckBox *, OptionCount> m_optionBoxes = {};
    QCheckBox *cnfAllowNetworkTests = nullptr;
    QLabel *lblOwnAddress = nullptr;
    QLineEdit *cnfOwnAddress = nullptr;
    NetworkTestSettings::Permission m_testsPermission = NetworkTestSettings::Permission::NotAsked;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
