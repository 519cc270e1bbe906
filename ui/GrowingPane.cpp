#include "GrowingPane.h"

#include "ScreenRoom.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QStyle>

#include <algorithm>

GrowingPane::GrowingPane(const QString &title, Qt::DockWidgetArea area, QMainWindow *window)
    : QDockWidget(title, window)
    , m_window(window)
    , m_orientation(area == Qt::BottomDockWidgetArea ? Qt::Vertical : Qt::Horizontal)
{
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(area);
    window->addDockWidget(area, this);
    hide();
}

int GrowingPane::extent() const
{
    if (isHidden())
        return m_extent;
    return m_orientation == Qt::Horizontal ? width() : height();
}

void GrowingPane::setExtent(int pixels)
{
    m_extent = pixels;
    if (!isHidden())
        m_window->resizeDocks({this}, {pixels}, m_orientation);
}

void GrowingPane::setShown(bool shown)
{
    if (shown == isShown())
        return;
    const bool grows = !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (shown) {
        // The pane and the separator beside it, as far as the screen has room; the pane takes the
        // rest from the window's contents.
        const int wanted = m_extent + style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
        m_grownBy = grows ? std::min(wanted, roomToGrow(m_window, m_orientation)) : 0;
        if (m_orientation == Qt::Horizontal)
            m_window->resize(m_window->width() + m_grownBy, m_window->height());
        else
            m_window->resize(m_window->width(), m_window->height() + m_grownBy);
        show();
        m_window->resizeDocks({this}, {m_extent}, m_orientation);
    } else {
        m_extent = extent();
        hide();
        if (m_orientation == Qt::Horizontal)
            m_window->resize(m_window->width() - m_grownBy, m_window->height());
        else
            m_window->resize(m_window->width(), m_window->height() - m_grownBy);
        m_grownBy = 0;
    }
    Q_EMIT shownChanged(shown);
}

void GrowingPane::closeEvent(QCloseEvent *event)
{
    event->ignore();
    setShown(false);
}
