#pragma once

#include <QString>

// A tooltip that shows `text` as it is written, whatever it holds. Qt reads a tooltip as markup
// whenever Qt::mightBeRichText() says it may be markup, so a name or a line taken from a file
// ("<h1>BIG<i>.zip") goes in escaped, its blanks and line breaks kept and its lines unwrapped.
// An empty text gives an empty tooltip, which shows none.
QString plainToolTip(const QString &text);

class QAbstractItemView;
class QHelpEvent;

// Shows the tooltip of the cell of `view` under `event` (a tooltip event on its viewport) as
// plain text, where the view itself would read a record that looks like markup as markup; hides
// any tooltip when the cell has none.
void showCellToolTip(const QAbstractItemView *view, const QHelpEvent *event);
