/*
 * Turns text into escaped HTML that keeps its blanks and line breaks, and shows a view cell's
 * tooltip that way.
 */
#include "ui/PlainToolTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    // "a<b" over "c" becomes "<p style='white-space:pre'>a&lt;b<br>c</p>"; escaping before
    // replacing keeps the added breaks as markup.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))
        + QStringLiteral("</p>");
}

void showCellToolTip(const QAbstractItemView *view, const QHelpEvent *event)
{
    const QString text = view->indexAt(event->pos()).data(Qt::ToolTipRole).toString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), plainToolTip(text), view->viewport());
}
