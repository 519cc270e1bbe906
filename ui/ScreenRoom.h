#pragma once

#include <Qt>

class QWidget;

// How many pixels `window` may grow to the right (Horizontal) or downwards (Vertical) before its
// frame leaves the available area of its screen (the screen without the desktop's panels): 0 when
// it touches that edge already. Panes and lines that grow the window grow it no further, so that
// the window never passes the screen's edge, where its bottom or right part could not be seen.
int roomToGrow(const QWidget *window, Qt::Orientation orientation);
