#include "ui/WindowGeometry.h"

#include "settings/WindowGeometrySetting.h"
#include "ui/NewerListNotice.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// `rect` moved, and shrunk where it must be, so that it lies within `area`.
QRect within(QRect rect, const QRect &area)
{
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

} // namespace

WindowGeometry::WindowGeometry(QWidget &window, QObject *parent)
    : WindowController(parent)
    , m_window(window)
{
}

void WindowGeometry::restoreState()
{
    const std::optional<WindowGeometrySetting::Geometry> stored = WindowGeometrySetting::read();
    if (!stored)
        return;
    const QScreen *screen = QGuiApplication::screenAt(stored->normal.center());
    if (!screen)
        screen = m_window.screen();
    if (!screen)
        return;
    // The frame goes around the inner area: it must fit too.
    const QRect frame = m_window.frameGeometry();
    const QRect inner = m_window.geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    m_window.setGeometry(within(stored->normal + margins, screen->availableGeometry()) - margins);
    if (stored->maximised)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

void WindowGeometry::saveState() const
{
    const bool maximised = m_window.isMaximized();
    QRect normal = maximised ? m_window.normalGeometry() : m_window.geometry();
    // The next start shows the line again when it has cause to, growing the window by it then.
    if (const NewerListNotice *line = m_window.findChild<NewerListNotice *>())
        normal.setHeight(normal.height() - line->grownBy());
    WindowGeometrySetting::write({normal, maximised});
}
