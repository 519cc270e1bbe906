#pragma once

#include "ui/CommandState.h"

#include <QObject>

class ControllerHost;

// A block of commands beyond the main window's design: it owns its actions and panes, adds its
// items to the window's menu groups, listens to the open lists and to the window, and is put
// together with the window in one line. It knows the window as a ControllerHost, and no other
// controller.
class WindowController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Greys out the controller's commands, or lets them go, as the state says.
    virtual void updateActionState(const CommandState &state) = 0;
    // The window shows for the first time: what was kept of the last run comes back.
    virtual void restoreState() {}
    // The window closes: what the next run is to find again is saved.
    virtual void saveState() const {}
};

// Makes a controller for `window`, a child of `parent`.
using ControllerMaker = WindowController *(*) (ControllerHost &window, QObject *parent);

// The maker of a controller of type Controller.
template <typename Controller>
WindowController *makeController(ControllerHost &window, QObject *parent)
{
    return new Controller(window, parent);
}
