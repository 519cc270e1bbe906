/*
 * Draws spans as bars on a time axis and handles hovering, clicks and keys over them. Painting,
 * hit testing and the span rectangles all build a fresh Layout from a rectangle and a paint device
 * through layoutFor, so positions follow that device's DPI and the font, and nothing is cached.
 * endOf stretches a span marked joinsNext to the next span of its lane, for both the axis range
 * and the bars. m_current is reset whenever the spans change, and the setters of the title, the
 * span names and the spans refresh the accessible texts.
 */
#include "charts/SpanTimeline.h"

#include "charts/ChartAxes.h"
#include "charts/ChartColors.h"
#include "charts/ChartToolTip.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Lengths in pixels at 96 DPI, scaled to the device's.
constexpr double Padding = 6;
constexpr double TickLength = 4;
constexpr double LeastBarWidth = 3;
constexpr double OutlineWidth = 2;

QString dateText(QDate date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

// Where everything goes in a rectangle of a device: the lanes, the bars and the time axis.
class SpanTimeline::Layout
{
public:
    QRectF plot; // the lanes' rows, without the axis below them
    double scale = 1;
    // Julian day numbers at the axis ends; layoutFor keeps lastDay at least a day past firstDay,
    // so x() never divides by zero.
    double firstDay = 0;
    double lastDay = 1;
    double rowHeight = 1;
    double markHeight = 1; // above the bar, in each row
    std::vector<DateTick> dates;

    double x(QDate date) const
    {
        // A linear map of days onto the plot's width: a date halfway between firstDay and lastDay
        // lands at the plot's middle.
        return plot.left() + (date.toJulianDay() - firstDay) / (lastDay - firstDay) * plot.width();
    }
    QRectF bar(int lane, QDate from, QDate end) const
    {
        const double left = x(from);
        // A one-day span would be a sliver, so a bar is at least LeastBarWidth wide: 3 pixels at
        // 96 DPI, 4.5 at 144.
        const double right = std::max(x(end), left + LeastBarWidth * scale);
        const double top = plot.top() + lane * rowHeight + markHeight;
        // The bar leaves the mark strip above it and 15% of the row below it, as the gap between
        // lanes.
        return {left, top, right - left, rowHeight - markHeight - rowHeight * 0.15};
    }
};

SpanTimeline::SpanTimeline(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessibleTexts();
}

void SpanTimeline::setTitle(const QString &title)
{
    m_title = title;
    updateAccessibleTexts();
}

void SpanTimeline::setSpanNames(const QString &singular, const QString &plural)
{
    m_spanName = singular;
    m_spansName = plural;
    updateAccessibleTexts();
}

void SpanTimeline::setLanes(const QStringList &lanes)
{
    m_lanes = lanes;
    updateGeometry();
    update();
}

void SpanTimeline::setSpans(std::vector<TimeSpan> spans)
{
    m_spans = std::move(spans);
    m_current = -1;
    updateAccessibleTexts();
    updateGeometry();
    update();
}

void SpanTimeline::setCurrentSpan(qsizetype span)
{
    // Anything out of range becomes -1, so paintTimeline and Enter only ever see a real span.
    m_current = span >= 0 && span < qsizetype(m_spans.size()) ? span : -1;
    update();
}

int SpanTimeline::laneCount() const
{
    // The named lanes and every lane a span uses, and at least one: two names and a span in lane 4
    // give 5 rows.
    int lanes = int(m_lanes.size());
    for (const TimeSpan &span : m_spans)
        lanes = std::max(lanes, span.lane + 1);
    return std::max(lanes, 1);
}

// A span that the next of its lane follows without a gap reaches to where that one begins.
QDate SpanTimeline::endOf(qsizetype span) const
{
    const TimeSpan &one = m_spans[size_t(span)];
    if (!one.joinsNext)
        return one.to;
    // The next span of the same lane is the first later one in the vector, as each lane's spans
    // come in date order; with none, the span keeps its own end.
    for (size_t next = size_t(span) + 1; next < m_spans.size(); ++next) {
        if (m_spans[next].lane == one.lane)
            return m_spans[next].from;
    }
    return one.to;
}

SpanTimeline::Layout SpanTimeline::layoutFor(const QRectF &rect, const QPaintDevice &device) const
{
    Layout layout;
    layout.scale = device.logicalDpiX() / 96.0;
    const QFontMetricsF metrics(font(), &device);
    const double padding = Padding * layout.scale;
    // A row is 1.6 lines high, and the first 0.45 of a line is the strip for marks.
    layout.rowHeight = metrics.height() * 1.6;
    layout.markHeight = metrics.height() * 0.45;
    double laneNames = 0;
    // A column for lane names only when there are several lanes, as wide as the widest name plus
    // padding.
    if (laneCount() > 1) {
        for (const QString &lane : m_lanes)
            laneNames = std::max(laneNames, metrics.horizontalAdvance(lane) + padding);
    }
    layout.plot = QRectF(rect.left() + padding + laneNames, rect.top() + padding,
                         std::max(1.0, rect.width() - 2 * padding - laneNames), laneCount() * layout.rowHeight);
    // With no spans the axis keeps 0 to 1 and gets no ticks; only the lanes' rows are laid out.
    if (m_spans.empty())
        return layout;
    QDate first = m_spans.front().from;
    QDate last = m_spans.front().to;
    for (qsizetype span = 0; span < qsizetype(m_spans.size()); ++span) {
        first = std::min(first, m_spans[size_t(span)].from);
        // endOf rather than `to`, so a joined span's reach toward the next one lies inside the
        // axis.
        last = std::max(last, endOf(span));
    }
    layout.firstDay = double(first.toJulianDay());
    layout.lastDay = std::max(double(last.toJulianDay()), layout.firstDay + 1);
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("2024-03-15"));
    // As many ticks as full-date labels fit with three paddings between them: a 600-pixel plot
    // with 70-pixel labels and a padding of 6 takes 6.
    layout.dates = dateTicks(first, last, std::max(1, int(layout.plot.width() / (labelWidth + 3 * padding))));
    return layout;
}

void SpanTimeline::paintTimeline(QPainter &painter, const QRectF &rect) const
{
    const Layout layout = layoutFor(rect, *painter.device());
    const QPalette colors = palette();
    const QColor background = colors.color(QPalette::Base);
    const QColor text = colors.color(QPalette::Text);
    painter.fillRect(rect, background);
    painter.setFont(font());
    const QFontMetricsF metrics(font(), painter.device());
    painter.setRenderHint(QPainter::Antialiasing);

    // The time axis: a faint line across the lanes and a label below them at every tick.
    const double tick = TickLength * layout.scale;
    for (const DateTick &dateTick : layout.dates) {
        const double x = layout.x(dateTick.date);
        // 15% of the text colour over the background keeps the grid faint on light and dark
        // palettes alike.
        painter.setPen(QPen(ChartColors::mixed(background, text, 0.15), layout.scale));
        painter.drawLine(QPointF(x, layout.plot.top()), QPointF(x, layout.plot.bottom() + tick));
        painter.setPen(text);
        const double width = metrics.horizontalAdvance(dateTick.label);
        painter.drawText(QRectF(x - width / 2, layout.plot.bottom() + tick, width, metrics.height()), Qt::AlignCenter,
                         dateTick.label);
    }
    if (laneCount() > 1) {
        painter.setPen(text);
        for (int lane = 0; lane < int(m_lanes.size()); ++lane) {
            painter.drawText(QRectF(rect.left(), layout.plot.top() + lane * layout.rowHeight + layout.markHeight,
                                    layout.plot.left() - rect.left() - Padding * layout.scale,
                                    layout.rowHeight - layout.markHeight),
                             Qt::AlignRight | Qt::AlignVCenter, m_lanes[lane]);
        }
    }

    // The bars, neighbours of a lane in two tones so that each span shows where it begins.
    std::vector<int> inLane(size_t(laneCount()), 0);
    for (qsizetype span = 0; span < qsizetype(m_spans.size()); ++span) {
        const TimeSpan &one = m_spans[size_t(span)];
        const QRectF bar = layout.bar(one.lane, one.from, endOf(span));
        const QColor color = ChartColors::series(colors, one.lane);
        // inLane counts the spans already drawn in each lane; the second, fourth and so on of a
        // lane are mixed 40% toward the background.
        const bool lighter = inLane[size_t(one.lane)]++ % 2 == 1;
        painter.fillRect(bar, lighter ? ChartColors::mixed(color, background, 0.4) : color);
        if (!one.marks.isEmpty()) {
            // A small triangle above where the span begins, pointing at it.
            const double half = layout.markHeight * 0.45;
            const QPointF tip(bar.left(), bar.top());
            // The tip sits at the bar's top-left corner; the base is 0.9 of the mark strip wide,
            // and the triangle is as high, up in the strip.
            const QPointF corners[] = {tip, {tip.x() - half, tip.y() - 2 * half}, {tip.x() + half, tip.y() - 2 * half}};
            painter.setPen(Qt::NoPen);
            painter.setBrush(text);
            painter.drawPolygon(corners, 3);
        }
    }
    if (m_current >= 0) {
        const TimeSpan &one = m_spans[size_t(m_current)];
        painter.setPen(QPen(text, OutlineWidth * layout.scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(layout.bar(one.lane, one.from, endOf(m_current)));
    }
}

qsizetype SpanTimeline::spanAt(QPoint position) const
{
    // Where bars overlap, the first span in vector order wins; each spanRect call builds its own
    // layout.
    for (qsizetype span = 0; span < qsizetype(m_spans.size()); ++span) {
        // A bar of a few pixels is hit a little around it too.
        if (spanRect(span).adjusted(-1, 0, 1, 0).contains(position))
            return span;
    }
    return -1;
}

QRectF SpanTimeline::spanRect(qsizetype span) const
{
    const TimeSpan &one = m_spans.at(size_t(span));
    return layoutFor(QRectF(rect()), *this).bar(one.lane, one.from, endOf(span));
}

QRectF SpanTimeline::imageSpanRect(qsizetype span, QSize size) const
{
    // The image serves only as a paint device at 96 DPI, so the layout matches renderImage's for
    // the same size without drawing.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780); // 96 DPI
    image.setDotsPerMeterY(3780);
    const TimeSpan &one = m_spans.at(size_t(span));
    return layoutFor(QRectF(QPointF(0, 0), QSizeF(size)), image).bar(one.lane, one.from, endOf(span));
}

QString SpanTimeline::toolTipText(qsizetype span) const
{
    if (span < 0 || span >= qsizetype(m_spans.size()))
        return {};
    const TimeSpan &one = m_spans[size_t(span)];
    QStringList lines;
    if (laneCount() > 1 && one.lane < m_lanes.size())
        lines.append(m_lanes[one.lane]);
    lines.append(one.from == one.to ? dateText(one.from) : tr("%1 to %2").arg(dateText(one.from), dateText(one.to)));
    if (!one.marks.isEmpty())
        lines.append(tr("Changed: %1").arg(one.marks.join(QStringLiteral(", "))));
    return lines.join(u'\n');
}

QString SpanTimeline::summary() const
{
    if (m_spans.empty())
        return {};
    QDate first = m_spans.front().from;
    QDate last = m_spans.front().to;
    int gaps = 0;
    for (qsizetype span = 0; span < qsizetype(m_spans.size()); ++span) {
        const TimeSpan &one = m_spans[size_t(span)];
        first = std::min(first, one.from);
        last = std::max(last, one.to);
        // A span that a later one of its lane follows, without joinsNext, leaves a gap: spans A
        // (joined), B and C in one lane count 1, between B and C.
        const bool followed = std::any_of(m_spans.begin() + span + 1, m_spans.end(),
                                          [&one](const TimeSpan &next) { return next.lane == one.lane; });
        if (followed && !one.joinsNext)
            ++gaps;
    }
    QString text = m_spans.size() == 1 ? QStringLiteral("1 ") + m_spanName
                                       : QStringLiteral("%1 %2").arg(m_spans.size()).arg(m_spansName);
    text += tr(" from %1 to %2").arg(dateText(first), dateText(last));
    if (gaps > 0)
        text += gaps == 1 ? tr(", 1 gap") : tr(", %1 gaps").arg(gaps);
    return text;
}

QImage SpanTimeline::renderImage(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780); // 96 DPI
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    paintTimeline(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QSize SpanTimeline::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The height mirrors layoutFor at 96 DPI: padding, a 1.6-line row per lane, the tick and a
    // line of labels, plus a pixel.
    const int height = int(2 * Padding + laneCount() * metrics.height() * 1.6 + TickLength + metrics.height() + 1);
    return {metrics.horizontalAdvance(u'0') * 60, height};
}

QSize SpanTimeline::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(u'0') * 20, sizeHint().height()};
}

bool SpanTimeline::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint position = static_cast<QHelpEvent *>(event)->pos();
        // With no span under the pointer the text is empty, which hides the tooltip; the event is
        // taken either way.
        showPlainToolTip(this, position, toolTipText(spanAt(position)));
        return true;
    }
    return QWidget::event(event);
}

void SpanTimeline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTimeline(painter, QRectF(rect()));
}

void SpanTimeline::mousePressEvent(QMouseEvent *event)
{
    // Only a left click on a bar selects it; anything else goes to QWidget.
    const qsizetype span = event->button() == Qt::LeftButton ? spanAt(event->position().toPoint()) : -1;
    if (span < 0)
        return QWidget::mousePressEvent(event);
    setCurrentSpan(span);
    Q_EMIT spanActivated(span);
}

void SpanTimeline::keyPressEvent(QKeyEvent *event)
{
    // With no spans last is -1 and every key's index falls out of range, so setCurrentSpan leaves
    // no span current.
    const qsizetype last = qsizetype(m_spans.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // From no span, Left starts at the last span and Right at the first; both stop at the
        // ends.
        setCurrentSpan(m_current < 0 ? last : std::max<qsizetype>(m_current - 1, 0));
        return;
    case Qt::Key_Right:
        setCurrentSpan(m_current < 0 ? 0 : std::min(m_current + 1, last));
        return;
    case Qt::Key_Home:
        setCurrentSpan(0);
        return;
    case Qt::Key_End:
        setCurrentSpan(last);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_current >= 0) {
            Q_EMIT spanActivated(m_current);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void SpanTimeline::updateAccessibleTexts()
{
    setAccessibleName(m_title.isEmpty() ? tr("Timeline") : m_title);
    setAccessibleDescription(summary());
}
