/*
 * Dock panes that grow the main window when shown and shrink it back when hidden. Panes on one
 * side share an Area through a shared_ptr. Its list decides whether showing opens a tab beside a
 * shown partner or grows the window, and its grownBy is what the last pane to hide gives back. An
 * event filter on the main window follows separator drags and window resizes, keeping m_extent as
 * the size the user chose and restoring it after the window has squeezed the pane. Sizes are kept
 * in twips in the settings and used in pixels at the window's logical DPI.
 */
#include "ui/GrowingPane.h"

#include "ui/FormDesign.h"
#include "ui/ScreenRoom.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QStyle>
#include <QTimer>

#include <algorithm>

GrowingPane::GrowingPane(const QString &title, Qt::DockWidgetArea area, QMainWindow *window,
                         const PaneSettings::Keys &keys)
    : QDockWidget(title, window)
    , m_window(window)
    , m_orientation(area == Qt::BottomDockWidgetArea ? Qt::Vertical : Qt::Horizontal)
    , m_keys(keys)
{
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(area);
    window->addDockWidget(area, this);
    window->installEventFilter(this);
    hide();
    // Each pane starts with an Area holding only itself; shareAreaWith below replaces it with a
    // partner's when one exists.
    m_area->panes = {this};
    m_extent = pixelsOfTwips(keys.defaultSize);
    // Beside the pane made last on this side, whoever made it.
    const QList<GrowingPane *> panes = window->findChildren<GrowingPane *>(Qt::FindDirectChildrenOnly);
    // Walking from the end of the child list meets the latest same-side pane first. Only that one
    // is joined, and its Area already lists the earlier panes.
    for (auto pane = panes.crbegin(); pane != panes.crend(); ++pane) {
        if (*pane != this && window->dockWidgetArea(*pane) == area) {
            shareAreaWith(*pane);
            break;
        }
    }
}

int GrowingPane::pixelsOfTwips(int twips) const
{
    return m_orientation == Qt::Horizontal ? FormDesign::pixelsX(m_window, float(twips))
                                           : FormDesign::pixelsY(m_window, float(twips));
}

int GrowingPane::extent() const
{
    // While hidden the widget's size means nothing, so the stored size it will be shown at is
    // returned.
    if (isHidden())
        return m_extent;
    return m_orientation == Qt::Horizontal ? width() : height();
}

void GrowingPane::setExtent(int pixels)
{
    m_extent = pixels;
    // While hidden only the stored size changes; it is applied by the next setShown(true).
    if (!isHidden())
        m_window->resizeDocks({this}, {pixels}, m_orientation);
}

QAction *GrowingPane::makeShowItem(const char *objectName, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1StringView(objectName));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, &GrowingPane::setShown);
    connect(this, &GrowingPane::shownChanged, action, &QAction::setChecked);
    return action;
}

void GrowingPane::restoreState()
{
    const PaneSettings::Pane pane = PaneSettings::read(m_keys);
    setExtent(pixelsOfTwips(pane.size));
    setShown(pane.visible);
}

void GrowingPane::saveState() const
{
    const int dpi = m_orientation == Qt::Horizontal ? m_window->logicalDpiX() : m_window->logicalDpiY();
    // Example: 300 px at 96 dpi gives 300 * 1440 / 96 = 4500 twips, then clamped to the settings'
    // range.
    const int twips = std::clamp(qRound(float(m_extent) * 1440.0f / float(dpi)), PaneSettings::LeastSize,
                                 PaneSettings::MostSize);
    PaneSettings::write(m_keys, {isShown(), twips});
}

void GrowingPane::shareAreaWith(GrowingPane *partner)
{
    // The pane's own Area is released here when nothing else holds it.
    m_area = partner->m_area;
    m_area->panes.append(this);
    m_window->tabifyDockWidget(partner, this);
}

const GrowingPane *GrowingPane::shownPartner() const
{
    const auto partner = std::find_if(m_area->panes.cbegin(), m_area->panes.cend(),
                                      [this](const GrowingPane *pane) { return pane != this && pane->isShown(); });
    return partner == m_area->panes.cend() ? nullptr : *partner;
}

void GrowingPane::resizeWindowBy(int pixels)
{
    if (m_orientation == Qt::Horizontal)
        m_window->resize(m_window->width() + pixels, m_window->height());
    else
        m_window->resize(m_window->width(), m_window->height() + pixels);
}

void GrowingPane::setShown(bool shown)
{
    if (shown == isShown())
        return;
    // A maximized or full-screen window is not grown, so grownBy is 0 and hiding later gives
    // nothing back.
    const bool grows = !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (shown) {
        if (const GrowingPane *partner = shownPartner()) {
            // A tab beside the pane that shows already: the place is there, with its size.
            m_extent = partner->m_extent;
            show();
            raise();
        } else {
            // The pane, never smaller than its contents allow, and the separator beside it, as far
            // as the screen has room; the pane takes the rest from the window's contents.
            const QSize least = minimumSizeHint();
            m_extent = std::max(m_extent, m_orientation == Qt::Horizontal ? least.width() : least.height());
            // Example: an extent of 300 and a 4 px separator want 304. With 200 px of room to the
            // screen's edge, the window grows by 200 and the pane takes the other 104 from the
            // contents.
            const int wanted = m_extent + style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
            m_area->grownBy = grows ? std::min(wanted, roomToGrow(m_window, m_orientation)) : 0;
            resizeWindowBy(m_area->grownBy);
            show();
            m_window->resizeDocks({this}, {m_extent}, m_orientation);
        }
    } else {
        hide();
        // Only when no pane of the area still shows does the window shrink, by what the first pane
        // grew it.
        if (!shownPartner()) {
            resizeWindowBy(-m_area->grownBy);
            m_area->grownBy = 0;
        }
    }
    Q_EMIT shownChanged(shown);
}

void GrowingPane::showInFront()
{
    setShown(true);
    raise();
}

void GrowingPane::closeEvent(QCloseEvent *event)
{
    // Ignoring the close routes the close button through setShown, so the window shrinks back and
    // shownChanged is emitted.
    event->ignore();
    setShown(false);
}

bool GrowingPane::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects, and every event while the pane is hidden, pass through untouched.
    if (watched != m_window || isHidden())
        return QDockWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The window's own presses fall on the separators between its contents and its panes.
        m_extentAtPress = extent();
        break;
    case QEvent::MouseButtonRelease:
        // A press that changed nothing, such as an ordinary click, leaves m_extent alone; only a
        // real drag becomes the user's size.
        if (m_extentAtPress >= 0 && extent() != m_extentAtPress)
            m_extent = extent();
        m_extentAtPress = -1;
        break;
    case QEvent::Resize:
        // Once the window has laid out its panes at the new size.
        QTimer::singleShot(0, this, &GrowingPane::takeBackExtent);
        break;
    default:
        break;
    }
    return QDockWidget::eventFilter(watched, event);
}

// Skipped while a separator drag is under way (m_extentAtPress is then 0 or more), so the user's
// drag is not fought.
void GrowingPane::takeBackExtent()
{
    // A tab behind another has the size of the one in front, which takes care of it.
    if (!isHidden() && m_extentAtPress < 0 && extent() != m_extent && !visibleRegion().isEmpty())
        m_window->resizeDocks({this}, {m_extent}, m_orientation);
}
