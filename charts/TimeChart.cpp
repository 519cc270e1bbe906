/*
 * Draws dated series as lines, steps or bars in a QPainter widget, and draws the same chart into
 * images and SVG documents. setSeries cleans and sorts each series and builds m_dates, the sorted
 * set of every date. The keyboard focus (an index into m_dates), tooltips, clicks and the summary
 * all work from m_dates. Every drawing or hit test first asks layoutFor for a Layout of its
 * rectangle and device, which places the plot and ticks and maps dates and values to points. So
 * paintChart, dateAt and the position queries agree whenever they pass the same rectangle and DPI.
 * paintChart draws in a fixed order: background, title and legend, value grid, time axis, clipped
 * series, then the focus mark.
 */
#include "charts/TimeChart.h"

#include "charts/ChartAxes.h"
#include "charts/ChartColors.h"
#include "charts/ChartToolTip.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace {

// Lengths in pixels at 96 DPI, scaled to the device's.
constexpr double LineWidth = 1.6;
constexpr double TickLength = 4;
constexpr double Padding = 6;
constexpr double FocusMarkRadius = 4;

// True when any series is drawn as bars; layoutFor then widens the time range and pulls zero into
// the value range.
bool hasBars(const std::vector<TimeSeries> &series)
{
    return std::any_of(series.begin(), series.end(),
                       [](const TimeSeries &one) { return one.style == TimeSeries::Style::Bars; });
}

// The point of `series` at `date`, or nothing.
const TimePoint *pointAt(const TimeSeries &series, QDate date)
{
    // Binary search, so the points must be sorted by date, as setSeries leaves them; when two
    // points share a date it finds the first.
    const auto found = std::lower_bound(series.points.begin(), series.points.end(), date,
                                        [](const TimePoint &point, QDate at) { return point.date < at; });
    return found != series.points.end() && found->date == date ? &*found : nullptr;
}

} // namespace

// Where everything goes in a rectangle of a device: the plot, the axes' ticks and the mapping of a
// date and a value to a point.
class TimeChart::Layout
{
public:
    // The whole rectangle drawn into; plot is the part of it inside the axes.
    QRectF bounds;
    QRectF plot;
    double scale = 1; // the device's DPI over 96
    // Julian day numbers, fractional once bars add half a gap at each end; layoutFor keeps them at
    // least a day apart so x never divides by zero.
    double firstDay = 0;
    double lastDay = 1;
    double barDays = 1; // the width of a date's bars, in days
    ValueTicks values;
    std::vector<DateTick> dates;

    double x(QDate date) const { return x(double(date.toJulianDay())); }
    // Linear map of a day across the plot, firstDay at the left edge and lastDay at the right.
    // Example: with firstDay 100, lastDay 110 and a plot 200 px wide starting at x 50, day 105
    // maps to 150.
    double x(double day) const { return plot.left() + (day - firstDay) / (lastDay - firstDay) * plot.width(); }
    double y(double value) const
    {
        // Values grow upward: values.low sits on the plot's bottom edge and values.high on its
        // top, because screen y grows downward.
        return plot.bottom() - (value - values.low) / (values.high - values.low) * plot.height();
    }
    QPointF map(const TimePoint &point) const { return {x(point.date), y(point.value)}; }
    // The inverse of x; it turns a mouse position into a fractional day.
    double day(double atX) const { return firstDay + (atX - plot.left()) / plot.width() * (lastDay - firstDay); }
};

TimeChart::TimeChart(QWidget *parent)
    : QWidget(parent)
{
    // Strong focus lets both Tab and a click give the chart the keyboard, which the arrow, Home,
    // End and Enter handling needs.
    setFocusPolicy(Qt::StrongFocus);
    // paintChart fills its whole rectangle with the Base colour, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateAccessibleTexts();
}

void TimeChart::setTitle(const QString &title)
{
    m_title = title;
    updateAccessibleTexts();
    update();
    Q_EMIT seriesChanged();
}

void TimeChart::setPointNames(const QString &singular, const QString &plural)
{
    m_pointName = singular;
    m_pointsName = plural;
    // No repaint here, because the point names appear only in the summary and not in the drawing.
    updateAccessibleTexts();
}

void TimeChart::setSeries(std::vector<TimeSeries> series)
{
    // Read before m_dates is rebuilt, so the same date is focused again if the new series still
    // have it; otherwise the focus is dropped.
    const QDate focused = focusedDate();
    m_dates.clear();
    for (TimeSeries &one : series) {
        // Invalid dates and NaN or infinite values would break the date order and the value range,
        // so they are removed before sorting.
        std::erase_if(one.points,
                      [](const TimePoint &point) { return !point.date.isValid() || !std::isfinite(point.value); });
        // Stable, so points sharing a date keep the order they came in.
        std::stable_sort(one.points.begin(), one.points.end(),
                         [](const TimePoint &a, const TimePoint &b) { return a.date < b.date; });
        for (const TimePoint &point : one.points)
            m_dates.push_back(point.date);
    }
    // Sorted and deduplicated, m_dates holds each date once; the binary searches in
    // setFocusedDate, nearestDateIndex and toolTipTextAt rely on this.
    std::sort(m_dates.begin(), m_dates.end());
    m_dates.erase(std::unique(m_dates.begin(), m_dates.end()), m_dates.end());
    m_series = std::move(series);
    m_focused = -1;
    setFocusedDate(focused);
    updateAccessibleTexts();
    update();
    Q_EMIT seriesChanged();
}

QColor TimeChart::seriesColor(qsizetype index) const
{
    return ChartColors::series(palette(), index);
}

QString TimeChart::summary() const
{
    if (m_dates.empty())
        return {};
    // Infinite starting values are replaced by the first point; a non-empty m_dates means at least
    // one point exists.
    double low = INFINITY;
    double high = -INFINITY;
    for (const TimeSeries &one : m_series) {
        for (const TimePoint &point : one.points) {
            low = std::min(low, point.value);
            high = std::max(high, point.value);
        }
    }
    const QLocale numbers = locale();
    const auto value = [&](double v) { return numbers.toString(v, 'f', QLocale::FloatingPointShortest); };
    const qsizetype count = qsizetype(m_dates.size());
    // Example: three dates from 2025-01-01 to 2025-01-15 with values 4 and 9 give "3 lists from
    // 2025-01-01 to 2025-01-15, from 4 to 9", with the title and a comma in front when there is a
    // title.
    QString text = QStringLiteral("%1 %2").arg(numbers.toString(count), count == 1 ? m_pointName : m_pointsName);
    // With a single date only the lowest value is named, even when several series have a value
    // there.
    if (count == 1)
        text += QStringLiteral(" on %1, %2").arg(m_dates.front().toString(Qt::ISODate), value(low));
    else
        text += QStringLiteral(" from %1 to %2, from %3 to %4")
                    .arg(m_dates.front().toString(Qt::ISODate), m_dates.back().toString(Qt::ISODate), value(low),
                         value(high));
    return m_title.isEmpty() ? text : m_title + QStringLiteral(", ") + text;
}

QDate TimeChart::focusedDate() const
{
    return m_focused < 0 ? QDate() : m_dates[size_t(m_focused)];
}

void TimeChart::setFocusedDate(QDate date)
{
    const auto found = std::lower_bound(m_dates.begin(), m_dates.end(), date);
    // Any date not in m_dates, including an invalid one, clears the focus rather than picking a
    // neighbour.
    m_focused = date.isValid() && found != m_dates.end() && *found == date ? found - m_dates.begin() : -1;
    update();
}

TimeChart::Layout TimeChart::layoutFor(const QRectF &rect, const QPaintDevice &device) const
{
    Layout layout;
    layout.bounds = rect;
    // Every length scales by the device's DPI over 96, so a device at another resolution gets the
    // same proportions.
    layout.scale = device.logicalDpiY() / 96.0;
    const QFontMetricsF metrics(font(), const_cast<QPaintDevice *>(&device));
    const double padding = Padding * layout.scale;
    const double tick = TickLength * layout.scale;

    // With no dates the default 0 to 1 day range stands.
    if (!m_dates.empty()) {
        layout.firstDay = double(m_dates.front().toJulianDay());
        layout.lastDay = double(m_dates.back().toJulianDay());
    }
    double low = 0;
    double high = 0;
    // any marks the first point, so low and high start from real values; with no points both stay
    // 0.
    bool any = false;
    for (const TimeSeries &one : m_series) {
        for (const TimePoint &point : one.points) {
            low = any ? std::min(low, point.value) : point.value;
            high = any ? std::max(high, point.value) : point.value;
            any = true;
        }
    }
    if (hasBars(m_series)) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
        // Bars stand on their dates: the narrowest gap between dates gives their width, and half
        // of it at either end keeps the outer bars whole.
        double gap = 7;
        // Starting at 7 caps the bars at 5.6 days for sparse dates and gives a lone date that
        // width. Example: weekly dates give bars 5.6 days wide and widen the range by 3.5 days
        // each way; daily dates give 0.8 days.
        for (size_t at = 1; at < m_dates.size(); ++at)
            gap = std::min(gap, double(m_dates[at - 1].daysTo(m_dates[at])));
        layout.barDays = gap * 0.8;
        layout.firstDay -= gap / 2;
        layout.lastDay += gap / 2;
    }
    // A single date without bars gives a zero-length range; widening it by a day on each side
    // keeps x finite and centres the date.
    if (layout.lastDay - layout.firstDay < 1) {
        layout.firstDay -= 1;
        layout.lastDay += 1;
    }

    // The top leaves a line and a half for the title and legend; the bottom leaves a line for the
    // date labels plus the tick under the axis.
    const double top = rect.top() + metrics.height() * 1.5 + padding;
    const double bottom = rect.bottom() - padding - metrics.height() - tick;
    // About one value tick per two and a half text lines, and at least two: a 250 px tall area
    // with 20 px lines asks for 5.
    const int valueTickCount = std::max(2, int((bottom - top) / (metrics.height() * 2.5)));
    layout.values = valueTicks(low, high, valueTickCount);
    double widestLabel = 0;
    const QLocale numbers = locale();
    // The half-step slack still admits the top tick despite rounding in the repeated additions;
    // paintChart runs the same loop, so the labels measured here are the ones drawn.
    for (double value = layout.values.low; value <= layout.values.high + layout.values.step / 2;
         value += layout.values.step)
        widestLabel = std::max(widestLabel,
                               metrics.horizontalAdvance(numbers.toString(value, 'f', layout.values.decimals)));
    // Date labels are measured as an ISO date; the right margin keeps half of one, so the last
    // label, centred on its tick, fits.
    const double dateLabelWidth = metrics.horizontalAdvance(QStringLiteral("0000-00-00"));
    const double left = rect.left() + padding + widestLabel + tick;
    const double right = rect.right() - padding - dateLabelWidth / 2;
    // At least one pixel each way, so Layout's maps never divide by zero in a tiny widget.
    layout.plot = QRectF(QPointF(left, top), QPointF(std::max(right, left + 1), std::max(bottom, top + 1)));
    if (!m_dates.empty()) {
        // Each date label gets its own width plus three paddings of room.
        const int dateTickCount = std::max(1, int(layout.plot.width() / (dateLabelWidth + 3 * padding)));
        layout.dates = dateTicks(m_dates.front(), m_dates.back(), dateTickCount);
    }
    return layout;
}

TimeChart::Layout TimeChart::widgetLayout() const
{
    // Widget coordinates and the widget's DPI, as paintEvent draws.
    return layoutFor(QRectF(rect()), *this);
}

void TimeChart::paintChart(QPainter &painter, const QRect &rect) const
{
    // The painter's device, not the widget, sets the DPI, so exports and the screen differ only in
    // scale.
    const Layout layout = layoutFor(QRectF(rect), *painter.device());
    const QColor background = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    // Grid and axis colours blend the text colour into the background, so they follow light and
    // dark palettes.
    const QColor grid = ChartColors::mixed(background, text, 0.15);
    const QColor axis = ChartColors::mixed(background, text, 0.45);
    const QFontMetricsF metrics(font(), painter.device());
    const double padding = Padding * layout.scale;

    painter.save();
    painter.setFont(font());
    painter.fillRect(rect, background);

    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(text);
    // The title band matches the line and a half that layoutFor leaves above the plot.
    const QRectF titleRect(rect.left() + padding, rect.top() + padding / 2, rect.width() - 2 * padding,
                           metrics.height() * 1.5);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter.setFont(font());

    // The legend, right of the title, once there is more than one series to tell apart.
    if (m_series.size() > 1) {
        double x = titleRect.right();
        // Laid out leftwards from the title's right edge, last series first. Each name gets its
        // swatch before it, so the legend reads in series order from left to right.
        for (qsizetype index = qsizetype(m_series.size()) - 1; index >= 0; --index) {
            const QString name = m_series[size_t(index)].name;
            const double nameWidth = metrics.horizontalAdvance(name);
            x -= nameWidth;
            painter.setPen(text);
            painter.drawText(QRectF(x, titleRect.top(), nameWidth, titleRect.height()), Qt::AlignVCenter, name);
            const double swatch = metrics.height() * 0.6;
            x -= swatch + padding / 2;
            painter.fillRect(QRectF(x, titleRect.center().y() - swatch / 2, swatch, swatch), seriesColor(index));
            x -= padding * 2;
        }
    }

    // With no dates there are no ticks or lines; a placeholder text takes the plot's place.
    if (m_dates.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(layout.plot, Qt::AlignCenter, tr("No values to show"));
        painter.restore();
        return;
    }

    // The value axis: a grid line and a label at every tick.
    const QLocale numbers = locale();
    const double tick = TickLength * layout.scale;
    for (double value = layout.values.low; value <= layout.values.high + layout.values.step / 2;
         value += layout.values.step) {
        const double y = layout.y(value);
        painter.setPen(QPen(grid, layout.scale));
        painter.drawLine(QPointF(layout.plot.left(), y), QPointF(layout.plot.right(), y));
        painter.setPen(text);
        const QRectF label(rect.left(), y - metrics.height() / 2, layout.plot.left() - tick - rect.left(),
                           metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, numbers.toString(value, 'f', layout.values.decimals));
    }
    // The time axis: a tick and a label at every tick date.
    painter.setPen(QPen(axis, layout.scale));
    painter.drawLine(layout.plot.bottomLeft(), layout.plot.bottomRight());
    // Also the vertical axis line along the plot's left edge.
    painter.drawLine(layout.plot.bottomLeft(), layout.plot.topLeft());
    for (const DateTick &dateTick : layout.dates) {
        const double x = layout.x(dateTick.date);
        // Ticks outside the plot are skipped; the half pixel allows for rounding at the two ends.
        if (x < layout.plot.left() - 0.5 || x > layout.plot.right() + 0.5)
            continue;
        painter.setPen(QPen(axis, layout.scale));
        painter.drawLine(QPointF(x, layout.plot.bottom()), QPointF(x, layout.plot.bottom() + tick));
        painter.setPen(text);
        const double width = metrics.horizontalAdvance(dateTick.label);
        painter.drawText(QRectF(x - width / 2, layout.plot.bottom() + tick, width, metrics.height()), Qt::AlignCenter,
                         dateTick.label);
    }

    // Clips the series to the plot, widened by a line's width so lines along the edges keep their
    // full stroke.
    painter.setClipRect(layout.plot.adjusted(-LineWidth * layout.scale, -LineWidth * layout.scale,
                                             LineWidth * layout.scale, LineWidth * layout.scale));
    painter.setRenderHint(QPainter::Antialiasing);
    const qsizetype barSeries = std::count_if(m_series.begin(), m_series.end(), [](const TimeSeries &one) {
        return one.style == TimeSeries::Style::Bars;
    });
    const double dayWidth = layout.plot.width() / (layout.lastDay - layout.firstDay);
    // All bar series share one group centred on each date, and each series gets at least a pixel.
    // Example: barDays 5.6 at 10 px a day makes a 56 px group; two bar series get 28 px each, the
    // first from x−28 to x and the second from x to x+28.
    const double groupWidth = std::max(layout.barDays * dayWidth, double(barSeries));
    // Counts bar series only, so line series between them leave no empty slot in the group.
    qsizetype barIndex = 0;
    for (qsizetype index = 0; index < qsizetype(m_series.size()); ++index) {
        const TimeSeries &one = m_series[size_t(index)];
        const QColor color = seriesColor(index);
        switch (one.style) {
        case TimeSeries::Style::Bars: {
            const double width = groupWidth / double(barSeries);
            const double zero = layout.y(0);
            for (const TimePoint &point : one.points) {
                const double x = layout.x(point.date) - groupWidth / 2 + width * double(barIndex);
                const double y = layout.y(point.value);
                // From the value to zero in either direction, so negative values hang below the
                // zero line.
                painter.fillRect(QRectF(QPointF(x, std::min(y, zero)), QPointF(x + width, std::max(y, zero))), color);
            }
            ++barIndex;
            break;
        }
        case TimeSeries::Style::Line:
        case TimeSeries::Style::Step: {
            QPolygonF line;
            line.reserve(qsizetype(one.points.size()) * (one.style == TimeSeries::Style::Step ? 2 : 1));
            for (const TimePoint &point : one.points) {
                const QPointF at = layout.map(point);
                // A step keeps the previous value until the new date: a horizontal segment, then a
                // vertical one to the new value.
                if (one.style == TimeSeries::Style::Step && !line.isEmpty())
                    line.append(QPointF(at.x(), line.back().y()));
                line.append(at);
            }
            // Round joins and caps make the stroker three times as slow over thousands of points, and
            // at a line's width nobody sees them.
            painter.setPen(QPen(color, LineWidth * layout.scale, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
            // A lone point has no segment to stroke, so it is drawn as a dot of the pen's width.
            if (line.size() == 1)
                painter.drawPoint(line.front());
            else
                painter.drawPolyline(line);
            break;
        }
        }
    }

    // The point the keyboard focused: a line down its date and a ring on each series' point.
    if (m_focused >= 0) {
        const QDate date = m_dates[size_t(m_focused)];
        const double x = layout.x(date);
        painter.setPen(QPen(text, layout.scale, Qt::DashLine));
        painter.drawLine(QPointF(x, layout.plot.top()), QPointF(x, layout.plot.bottom()));
        for (qsizetype index = 0; index < qsizetype(m_series.size()); ++index) {
            // Series without a value on the focused date get no ring.
            if (const TimePoint *point = pointAt(m_series[size_t(index)], date)) {
                painter.setPen(QPen(text, layout.scale));
                painter.setBrush(seriesColor(index));
                const double radius = FocusMarkRadius * layout.scale;
                painter.drawEllipse(layout.map(*point), radius, radius);
            }
        }
    }
    painter.restore();
}

QImage TimeChart::renderImage(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    paintChart(painter, image.rect());
    return image;
}

bool TimeChart::writeSvg(QIODevice &device, QSize size) const
{
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(), size));
    // At 96 DPI layoutFor's scale is 1, so the SVG's lengths are the nominal pixel lengths.
    generator.setResolution(96);
    generator.setTitle(m_title);
    generator.setDescription(summary());
    QPainter painter;
    // False when the painter cannot start on the generator; otherwise end's result reports whether
    // the writing finished.
    if (!painter.begin(&generator))
        return false;
    paintChart(painter, QRect(QPoint(), size));
    return painter.end();
}

QPointF TimeChart::imagePosition(qsizetype series, qsizetype point, QSize size) const
{
    // A QImage's DPI, as renderImage draws at.
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Laid out at a probe image's DPI rather than the widget's, so the point matches renderImage's
    // drawing at the same size.
    return layoutFor(QRectF(QPointF(), QSizeF(size)), probe).map(m_series[size_t(series)].points[size_t(point)]);
}

QPointF TimeChart::widgetPosition(qsizetype series, qsizetype point) const
{
    // The layout is recomputed on each call from the widget's current size and font.
    return widgetLayout().map(m_series[size_t(series)].points[size_t(point)]);
}

qsizetype TimeChart::nearestDateIndex(const Layout &layout, double x) const
{
    if (m_dates.empty())
        return -1;
    // Binary search on fractional days; positions before the first date or after the last snap to
    // the ends.
    const double day = layout.day(x);
    const auto after = std::lower_bound(m_dates.begin(), m_dates.end(), day,
                                        [](QDate date, double at) { return double(date.toJulianDay()) < at; });
    if (after == m_dates.begin())
        return 0;
    if (after == m_dates.end())
        return qsizetype(m_dates.size()) - 1;
    const auto before = after - 1;
    // The nearer of the two neighbouring dates, and the earlier on a tie. Example: with dates on
    // days 10 and 14, a pointer at day 12 gives day 10 and one at day 12.5 gives day 14.
    return (day - double(before->toJulianDay()) <= double(after->toJulianDay()) - day ? before : after)
        - m_dates.begin();
}

QDate TimeChart::dateAt(QPoint position) const
{
    const Layout layout = widgetLayout();
    // The plot is widened by a padding on each side, so pointers just off the edge points still
    // count.
    if (!layout.plot.adjusted(-Padding, -Padding, Padding, Padding).contains(position))
        return {};
    const qsizetype index = nearestDateIndex(layout, position.x());
    return index < 0 ? QDate() : m_dates[size_t(index)];
}

QString TimeChart::toolTipTextOf(qsizetype dateIndex) const
{
    const QDate date = m_dates[size_t(dateIndex)];
    QString text = date.toString(Qt::ISODate);
    const QLocale numbers = locale();
    for (const TimeSeries &one : m_series) {
        if (const TimePoint *point = pointAt(one, date)) {
            const QString value = numbers.toString(point->value, 'f', QLocale::FloatingPointShortest);
            // An unnamed series shows the value alone.
            text += u'\n' + (one.name.isEmpty() ? value : one.name + QStringLiteral(": ") + value);
        }
    }
    return text;
}

QString TimeChart::toolTipTextAt(QPoint position) const
{
    const QDate date = dateAt(position);
    if (!date.isValid())
        return {};
    // dateAt returns a date taken from m_dates, so lower_bound lands on its exact index.
    return toolTipTextOf(std::lower_bound(m_dates.begin(), m_dates.end(), date) - m_dates.begin());
}

bool TimeChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint position = static_cast<QHelpEvent *>(event)->pos();
        // Every tooltip request is answered here, and returning true keeps QWidget from handling
        // it as well.
        showPlainToolTip(this, position, toolTipTextAt(position));
        return true;
    }
    return QWidget::event(event);
}

void TimeChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChart(painter, rect());
}

void TimeChart::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to the base class; left clicks outside the plot are ignored and emit
    // nothing.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QDate date = dateAt(event->position().toPoint());
    if (!date.isValid())
        return;
    // Focusing before emitting lets slots read focusedDate as the clicked date.
    setFocusedDate(date);
    Q_EMIT pointActivated(date);
}

void TimeChart::moveFocus(qsizetype dateIndex)
{
    if (m_dates.empty())
        return;
    // Clamping keeps Left at the first date and Right at the last in place.
    m_focused = std::clamp<qsizetype>(dateIndex, 0, qsizetype(m_dates.size()) - 1);
    update();
    // The keyboard's reader sees the values the mouse's would.
    const Layout layout = widgetLayout();
    // The tooltip sits at the focused date's x, halfway down the plot.
    const QPointF at(layout.x(m_dates[size_t(m_focused)]), layout.plot.center().y());
    showPlainToolTip(this, at.toPoint(), toolTipTextOf(m_focused));
}

void TimeChart::keyPressEvent(QKeyEvent *event)
{
    const qsizetype last = qsizetype(m_dates.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // With nothing focused, Left starts at the last date and Right at the first; with no dates
        // last is −1 and moveFocus does nothing.
        moveFocus(m_focused < 0 ? last : m_focused - 1);
        return;
    case Qt::Key_Right:
        moveFocus(m_focused < 0 ? 0 : m_focused + 1);
        return;
    case Qt::Key_Home:
        moveFocus(0);
        return;
    case Qt::Key_End:
        moveFocus(last);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focused >= 0) {
            Q_EMIT pointActivated(m_dates[size_t(m_focused)]);
            return;
        }
        // Enter without a focused point falls through to the base class.
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TimeChart::focusInEvent(QFocusEvent *event)
{
    // The newest point is where a reader of the network's story mostly starts.
    if (m_focused < 0 && !m_dates.empty())
        m_focused = qsizetype(m_dates.size()) - 1;
    // Repaints so the focus mark shows.
    update();
    QWidget::focusInEvent(event);
}

void TimeChart::changeEvent(QEvent *event)
{
    // Only a locale change alters the accessible texts, because the summary formats numbers in the
    // locale; palette and font changes only need a repaint.
    if (event->type() == QEvent::LocaleChange)
        updateAccessibleTexts();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::LocaleChange)
        update();
    QWidget::changeEvent(event);
}

void TimeChart::updateAccessibleTexts()
{
    setAccessibleName(m_title.isEmpty() ? tr("Chart") : m_title);
    setAccessibleDescription(summary());
}

QSize TimeChart::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Room for about 80 digits across and 20 lines down in the current font.
    return {metrics.horizontalAdvance(u'0') * 80, metrics.height() * 20};
}

QSize TimeChart::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(u'0') * 30, metrics.height() * 8};
}
