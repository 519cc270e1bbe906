#pragma once

#include "nodelist/entry/EntryText.h"
#include "ui/GrowingPane.h"

#include <vector>

class PlainTextView;
struct DecodedEntry;

// The Entry pane: the decoded entry of the item shown (or what a list says about itself, for a
// list's own item), as plain text that can be selected and
// copied (a host:port above all), never a link. Each section's heading is bold with space above
// it; its lines are indented, and a line that wraps goes on further in (a hanging indent). It
// stands beside the window's contents.
class EntryPane : public GrowingPane
{
    Q_OBJECT

public:
    explicit EntryPane(QMainWindow *window);

    void showEntry(const DecodedEntry &entry);
    // Shows `sections`, each under its heading, as an entry's are shown.
    void showSections(const std::vector<EntrySection> &sections);
    void clear();
    // What the pane shows as plain text: each heading on a line, each of its lines below it
    // indented by two blanks.
    QString text() const;

private:
    PlainTextView *m_text = nullptr;
};
