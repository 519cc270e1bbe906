#pragma once

#include "settings/PaneSettings.h"

#include <QDockWidget>

#include <memory>

class QAction;
class QMainWindow;

// A pane beside (right) or below (bottom) the main window's contents. Showing it grows the window
// by the pane's size, as far as the screen has room (the pane takes the rest from the contents),
// and hiding it shrinks the window back by what showing it took (unless maximized or full screen),
// so that the contents keep their size and, with the pane hidden, the window is what it was. It
// cannot float or move; its close button hides it. Whether it shows and its size are kept in the
// settings under keys of its own.
//
// The pane keeps the size the user gave it, by dragging the separator beside it or through
// setExtent(): a window too small for it squeezes it for a while, and once the window grows again
// (maximised, say, or restored at a start) the pane takes that size back.
//
// The panes on one side of a window share their place as tabs, in the order they were made: the
// first of them shown grows the window, the others show beside it as tabs, and the window shrinks
// back when the last of them hides.
class GrowingPane : public QDockWidget
{
    Q_OBJECT

public:
    GrowingPane(const QString &title, Qt::DockWidgetArea area, QMainWindow *window, const PaneSettings::Keys &keys);

    // Shows or hides the pane, growing or shrinking the window; nothing when it is so already.
    void setShown(bool shown);
    bool isShown() const { return !isHidden(); }
    // Shows the pane as setShown does, in front of the panes that share its place: what a command
    // that fills the pane does, so that the user sees what it found.
    void showInFront();

    // The pane's width (right) or height (bottom) in pixels: its present size while it shows, the
    // size it will take when shown otherwise.
    int extent() const;
    // Gives the pane `pixels` as the size the user gave it.
    void setExtent(int pixels);

    // An item named `objectName` that shows the pane while it is checked, for a menu.
    QAction *makeShowItem(const char *objectName, const QString &caption);

    // Takes back the size and the showing the settings keep.
    void restoreState();
    // Keeps the size and the showing in the settings.
    void saveState() const;

Q_SIGNALS:
    void shownChanged(bool shown);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The panes that share one place, and what showing the first of them grew the window by.
    struct Area
    {
        QList<GrowingPane *> panes;
        int grownBy = 0;
    };

    // Shares the place of `partner`, a pane on the same side of the same window, as a tab beside it
    // and beside the panes that share it already.
    void shareAreaWith(GrowingPane *partner);
    // A pane that shares the place and shows; nullptr when none does.
    const GrowingPane *shownPartner() const;
    int pixelsOfTwips(int twips) const;
    void resizeWindowBy(int pixels);
    // Gives the pane the size the user gave it again, when it shows in front with another.
    void takeBackExtent();

    QMainWindow *m_window;
    Qt::Orientation m_orientation;
    PaneSettings::Keys m_keys;
    int m_extent = 0;         // the size the user gave the pane
    int m_extentAtPress = -1; // its size when a press on the window began dragging a separator
    std::shared_ptr<Area> m_area = std::make_shared<Area>();
};
