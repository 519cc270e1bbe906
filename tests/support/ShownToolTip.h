#pragma once

#include <QString>
#include <QTextDocument>
#include <QTextDocumentFragment>

// The text a tooltip shows, read as Qt reads it: as markup whenever Qt::mightBeRichText() says it
// may be markup, else as it is written.
inline QString shownToolTip(const QString &toolTip)
{
    return Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText() : toolTip;
}
