#pragma once

#include <QTextEdit>

// A read-only view of plain text that is laid out with block and character formats (a bold
// heading, space above it, an indent) and holds nothing else: it never takes rich text, reads
// none of its text as markup or a link, and what is copied or dragged from it is the selected
// text alone, as plain text. Its text is filled in through a QTextCursor with insertText().
class PlainTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextView(QWidget *parent = nullptr);

protected:
    QMimeData *createMimeDataFromSelection() const override;
};
