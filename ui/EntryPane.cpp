#include "EntryPane.h"

#include "DecodedEntry.h"
#include "EntryText.h"

#include <QPlainTextEdit>

EntryPane::EntryPane(QMainWindow *window)
    : GrowingPane(QStringLiteral("Entry Details"), Qt::RightDockWidgetArea, window)
{
    setObjectName(QStringLiteral("EntryPane"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("EntryText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setWidget(m_text);
}

void EntryPane::showEntry(const DecodedEntry &entry)
{
    m_text->setPlainText(entryDescription(entry));
}

void EntryPane::clear()
{
    m_text->clear();
}

QString EntryPane::text() const
{
    return m_text->toPlainText();
}
