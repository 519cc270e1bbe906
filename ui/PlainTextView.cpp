#include "ui/PlainTextView.h"

#include <QMimeData>
#include <QTextDocumentFragment>

PlainTextView::PlainTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QMimeData *PlainTextView::createMimeDataFromSelection() const
{
    // QTextEdit's own offers the selection as HTML as well, formats and all.
    auto *selected = new QMimeData;
    selected->setText(textCursor().selection().toPlainText());
    return selected;
}
