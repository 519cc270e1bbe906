#pragma once

#include <QDate>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <vector>

// A span of time something stood as it was: a version of a node's record, from the first list that
// held it to the last.
struct TimeSpan
{
    QDate from;             // the first day it stood
    QDate to;               // the last day it stood
    int lane = 0;           // the row it is drawn in (one per network, say)
    bool joinsNext = false; // the next span of its lane follows with no gap between them
    QStringList marks;      // what changed as it began, named ("sysop", "phone"); marked on the bar
};

// Spans over a time axis, a row of bars for each lane: a thing's life at a glance, its gaps as
// empty stretches and a mark where a span began with a change worth seeing. Hovering a bar shows
// its dates and marks; a click, or Enter on the current bar (Left and Right move it, Home and End
// go to the ends), emits spanActivated. The colours follow the palette, the texts the font, the
// lengths the screen's DPI. Its accessible name is its title, its description a summary.
class SpanTimeline : public QWidget
{
    Q_OBJECT

public:
    explicit SpanTimeline(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // The words the summary counts spans in: "span" and "spans" unless set.
    void setSpanNames(const QString &singular, const QString &plural);
    // The names of the lanes, shown at their rows' left when there are several.
    void setLanes(const QStringList &lanes);
    // The spans, each lane's in date order.
    void setSpans(std::vector<TimeSpan> spans);
    const std::vector<TimeSpan> &spans() const { return m_spans; }

    // The span the keyboard stands on, drawn outlined; -1 for none.
    qsizetype currentSpan() const { return m_current; }
    void setCurrentSpan(qsizetype span);

    // The span drawn at `position`, -1 for none.
    qsizetype spanAt(QPoint position) const;
    // Where span `span` is drawn, in the widget as it is now and in an image of `size`.
    QRectF spanRect(qsizetype span) const;
    QRectF imageSpanRect(qsizetype span, QSize size) const;
    // The plain text a tooltip shows over span `span`.
    QString toolTipText(qsizetype span) const;
    // "3 versions from 1989-08-04 to 2014-05-02, 2 gaps": the accessible description.
    QString summary() const;

    // The timeline drawn on an image of `size` pixels at 96 DPI.
    QImage renderImage(QSize size) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void spanActivated(qsizetype span);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Layout;

    Layout layoutFor(const QRectF &rect, const QPaintDevice &device) const;
    void paintTimeline(QPainter &painter, const QRectF &rect) const;
    int laneCount() const;
    QDate endOf(qsizetype span) const;
    void updateAccessibleTexts();

    QString m_title;
    QString m_spanName = QStringLiteral("span");
    QString m_spansName = QStringLiteral("spans");
    QStringList m_lanes;
    std::vector<TimeSpan> m_spans;
    qsizetype m_current = -1;
};
