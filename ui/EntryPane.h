#pragma once

#include "ui/GrowingPane.h"

class PlainTextView;
struct DecodedEntry;

// The Entry pane: the decoded entry of the item shown, as plain text that can be selected and
// copied (a host:port above all), never a link. Each section's heading is bold with space above
// it; its lines are indented, and a line that wraps goes on further in (a hanging indent). It
// stands beside the window's contents.
class EntryPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit EntryPane(QMainWindow *window);

    void showEntry(const DecodedEntry &entry);
    void clear();
    // What the pane shows as plain text: each heading on a line, each of its lines below it
    // indented by two blanks.
    QString text() const;

private:
    PlainTextView *m_text = nullptr;
};
