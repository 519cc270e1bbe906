#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;

// "1" when the configuration dialog has just changed at least one of the four station-name
// options, empty otherwise. Settings > Configuration... empties it before showing the dialog and
// reads it afterwards to decide whether the tree must be rebuilt.
extern QString DisplayOptionsChanged;

// The configuration dialog "VMR Configuration": the station names shown on zone, region, host and
// node items, and the reopening of the last nodelist at start. It starts from the current options;
// OK stores and saves them, Cancel, Escape and the close box leave everything as it was.
class frmConfig : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfig(QWidget *owner);

    // The check boxes cnfShowZoneStation, cnfShowRegionStation, cnfShowHostStation,
    // cnfShowNodeStation and cnfLoadLastOnStartup, one for each option.
    static constexpr std::size_t OptionCount = 5;

private:
    void createControls();
    void fitCaptions();
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox *fraOptions = nullptr;
    QGroupBox *fraMiscellaneous = nullptr;
    std::array<QCheckBox *, OptionCount> m_optionBoxes = {};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
