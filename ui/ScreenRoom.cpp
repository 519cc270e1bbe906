/*
 * Measures, along one axis, the gap between a window's frame edge and its screen's available area.
 */
#include "ui/ScreenRoom.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

int roomToGrow(const QWidget *window, Qt::Orientation orientation)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return 0;
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int room = orientation == Qt::Horizontal ? available.right() - frame.right()
                                                   : available.bottom() - frame.bottom();
    // A frame already past that edge gives a negative gap, answered as 0.
    return std::max(room, 0);
}
