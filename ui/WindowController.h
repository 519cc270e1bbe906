#pragma once

#include "ui/CommandState.h"

#include <QObject>

// A block of commands beyond the main window's design: it owns its actions and panes, listens to
// the open list and to the window, and is put together with the window in one line.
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
