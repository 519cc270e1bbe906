/*
 * Escapes the text as HTML and turns its line breaks into <br> inside a white-space:pre paragraph,
 * so the rich-text tooltip shows it as written.
 */
#include "charts/ChartToolTip.h"

#include <QToolTip>
#include <QWidget>

void showPlainToolTip(QWidget *widget, QPoint position, const QString &text)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QString escaped = text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    QToolTip::showText(widget->mapToGlobal(position), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(escaped),
                       widget);
}
