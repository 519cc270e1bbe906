#include "ui/EntryPane.h"

#include "nodelist/entry/DecodedEntry.h"
#include "nodelist/entry/EntryText.h"
#include "ui/PlainTextView.h"

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextFormat>

namespace {

// The blanks a section's line begins with, so that a copy keeps the sections apart as well.
const QString LineIndent = QStringLiteral("  ");

// Adds a block of `text` (plain, whatever it holds) to the document at `cursor`.
void addBlock(QTextCursor &cursor, const QString &text, const QTextBlockFormat &block, const QTextCharFormat &chars)
{
    if (cursor.atStart()) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(chars);
    } else {
        cursor.insertBlock(block, chars);
    }
    cursor.insertText(text, chars);
}

} // namespace

EntryPane::EntryPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Entry Details"), Qt::RightDockWidgetArea, window, PaneSettings::EntryPane)
{
    setObjectName(QStringLiteral("EntryPane"));
    m_text = new PlainTextView(this);
    m_text->setObjectName(QStringLiteral("EntryText"));
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    setWidget(m_text);
}

void EntryPane::showEntry(const DecodedEntry &entry)
{
    showSections(entrySections(entry));
}

void EntryPane::showSections(const std::vector<EntrySection> &sections)
{
    m_text->clear();
    const QFontMetricsF metrics(m_text->font());

    QTextCharFormat headingChars;
    headingChars.setFontWeight(QFont::Bold);
    QTextBlockFormat firstHeading;
    QTextBlockFormat heading;
    heading.setTopMargin(metrics.lineSpacing() * 0.6);
    // The first line of a block starts at the pane's edge with the indent's blanks; the lines it
    // wraps into start twice as far in.
    QTextBlockFormat line;
    line.setLeftMargin(2 * metrics.horizontalAdvance(LineIndent));
    line.setTextIndent(-line.leftMargin());
    const QTextCharFormat lineChars;

    QTextCursor cursor(m_text->document());
    for (const EntrySection &section : sections) {
        addBlock(cursor, section.heading, cursor.atStart() ? firstHeading : heading, headingChars);
        for (const QString &text : section.lines)
            addBlock(cursor, LineIndent + text, line, lineChars);
    }
    m_text->moveCursor(QTextCursor::Start);
}

void EntryPane::clear()
{
    m_text->clear();
}

QString EntryPane::text() const
{
    return m_text->toPlainText();
}
