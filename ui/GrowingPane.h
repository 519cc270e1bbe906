#pragma once

#include <QDockWidget>

class QMainWindow;

// A pane beside (right) or below (bottom) the main window's contents. Showing it grows the window
// by the pane's size, as far as the screen has room (the pane takes the rest from the contents),
// and hiding it shrinks the window back by what showing it took (unless maximized or full screen),
// so that the contents keep their size and, with the pane hidden, the window is what it was. It
// cannot float or move; its close button hides it.
class GrowingPane : public QDockWidget
{
    Q_OBJECT

public:
    GrowingPane(const QString &title, Qt::DockWidgetArea area, QMainWindow *window);

    // Shows or hides the pane, growing or shrinking the window; nothing when it is so already.
    void setShown(bool shown);
    bool isShown() const { return !isHidden(); }

    // The pane's width (right) or height (bottom) in pixels: its present size while it shows, the
    // size it will take when shown otherwise.
    int extent() const;
    void setExtent(int pixels);

Q_SIGNALS:
    void shownChanged(bool shown);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMainWindow *m_window;
    Qt::Orientation m_orientation;
    int m_extent = 0;
    int m_grownBy = 0;
};
