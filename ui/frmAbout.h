#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About box "About VMR": product name and version, description, legal notice, how to reach
// the maker, and the maker's web address, which a double click opens in the browser.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *owner);

    // The texts the box shows in lblTitle and lblDisclaimer.
    static QString titleText();
    static QString disclaimerText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Form_Load();
    void lblWebLink_DblClick();

    QLabel *lblTitle = nullptr;
    QLabel *lblDesc = nullptr;
    QLabel *lblCopyright = nullptr;
    QFrame *Line1 = nullptr;
    QFrame *Line2 = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *lblWebLink = nullptr;
};
