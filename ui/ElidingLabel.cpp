/*
 * Draws the label's text cut to its content width with a trailing "…", and leaves the painting to
 * QLabel whenever the whole text fits.
 */
#include "ui/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

QString ElidingLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    // The whole text fits, so QLabel paints it as usual.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shown, foregroundRole());
}
