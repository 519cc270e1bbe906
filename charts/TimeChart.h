#pragma once

#include "charts/TimeSeries.h"

#include <QDate>
#include <QImage>
#include <QWidget>

#include <vector>

class QIODevice;
class QPainter;

// Charts of the network over time: a small QPainter widget (TimeChart) that draws series of dated
// values as lines, steps or bars, several at once, over a time axis of days to decades and a value
// axis of round ticks; the same numbers as a table (TimeChartModel); and the exports a user keeps
// (the data as CSV, the chart as PNG or SVG: ChartCsv, TimeChart::renderImage, TimeChart::writeSvg).
// It knows nothing of nodelists: whoever shows it gives it the series.
//
// TimeChart follows the desktop: its colours come from its palette (the series' colours from a
// set for light backgrounds or one for dark), its texts from its font, its lines from the screen's
// DPI. Points follow each other in date order, a missing week joined over. Hovering shows the
// date and values of the nearest date in a tooltip, as plain text; a click, or Enter on the point
// the keyboard focused (Left and Right move it, Home and End go to the ends), emits
// pointActivated with its date. Its accessible name is its title and its description a summary
// ("Records, 2,000 lists from 1986-07-13 to 2025-12-05, from 1,234 to 39,120").
class TimeChart : public QWidget
{
    Q_OBJECT

public:
    explicit TimeChart(QWidget *parent = nullptr);

    // What the chart shows, named as its values are ("Records"). Also its accessible name.
    void setTitle(const QString &title);
    QString title() const { return m_title; }

    // The words for a point in the summary: "list" and "lists" unless set.
    void setPointNames(const QString &singular, const QString &plural);

    // The series drawn, each sorted by date; the colours go in order. Points whose value is not
    // finite are left out.
    void setSeries(std::vector<TimeSeries> series);
    const std::vector<TimeSeries> &series() const { return m_series; }
    // Every date of every series, once each, in order.
    const std::vector<QDate> &dates() const { return m_dates; }

    // The colour series `index` is drawn in, with the current palette.
    QColor seriesColor(qsizetype index) const;

    // The one-line summary the accessible description gives; empty with no points.
    QString summary() const;

    // The date the keyboard focused; invalid when none.
    QDate focusedDate() const;
    void setFocusedDate(QDate date);

    // The text the tooltip shows at `position` (in the widget), plain: the nearest date and the
    // value of every series there ("2025-12-05\nZone 1: 1,234"); empty outside the plot.
    QString toolTipTextAt(QPoint position) const;
    // The date nearest to `position` within the plot; invalid outside it or with no points.
    QDate dateAt(QPoint position) const;

    // Where point `point` of series `series` is drawn in an image of `size` made by renderImage,
    // and in the widget as it is now (widgetPosition).
    QPointF imagePosition(qsizetype series, qsizetype point, QSize size) const;
    QPointF widgetPosition(qsizetype series, qsizetype point) const;

    // The chart drawn into `rect` of a painter's device, in the device's DPI.
    void paintChart(QPainter &painter, const QRect &rect) const;
    // The chart drawn on an image of `size` pixels at 96 DPI, as a PNG export writes it.
    QImage renderImage(QSize size) const;
    // Writes the chart as an SVG document of `size` (in pixels at 96 DPI) to `device`, with the
    // title and summary as its title and description. False when the device could not be written.
    bool writeSvg(QIODevice &device, QSize size) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A point was clicked, or Enter was pressed on the focused point.
    void pointActivated(QDate date);
    // The series or the title changed.
    void seriesChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Layout;

    Layout layoutFor(const QRectF &rect, const QPaintDevice &device) const;
    Layout widgetLayout() const;
    qsizetype nearestDateIndex(const Layout &layout, double x) const;
    QString toolTipTextOf(qsizetype dateIndex) const;
    void moveFocus(qsizetype dateIndex);
    void updateAccessibleTexts();

    QString m_title;
    QString m_pointName = QStringLiteral("list");
    QString m_pointsName = QStringLiteral("lists");
    std::vector<TimeSeries> m_series;
    std::vector<QDate> m_dates;
    qsizetype m_focused = -1; // into m_dates
};
