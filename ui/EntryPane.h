#pragma once

#include "GrowingPane.h"

class QPlainTextEdit;
struct DecodedEntry;

// The Entry pane: the decoded entry of the item shown, as plain text that can be selected and
// copied (a host:port above all), never a link. It stands beside the window's contents.
class EntryPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit EntryPane(QMainWindow *window);

    void showEntry(const DecodedEntry &entry);
    void clear();
    QString text() const;

private:
    QPlainTextEdit *m_text = nullptr;
};
