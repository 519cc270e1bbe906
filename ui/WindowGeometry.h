#pragma once

#include "ui/WindowController.h"

class QWidget;

// The main window comes back where the user left it: its size, its place and whether it was
// maximised, kept under a key of its own. The first start keeps the size the window's design
// gives, centred on the screen. A place remembered is always brought within the available area of
// the screen it is on (the screen may have become smaller, or be gone).
class WindowGeometry : public WindowController
{
    Q_OBJECT

public:
    WindowGeometry(QWidget &window, QObject *parent);

    void updateActionState(const CommandState &) override {}
    // Put together after the panes, so that the size remembered, panes included, is the last word.
    void restoreState() override;
    void saveState() const override;

private:
    QWidget &m_window;
};
