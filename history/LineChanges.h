#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// A list's text as the changes of its lines from the list before it, as a NODEDIFF gives them:
// copy N lines, delete N lines, add these lines. A line here is its bytes up to and with its LF,
// whatever comes before the LF (a CR, or nothing), and the bytes after the last LF (the EOF mark
// 0x1A, a last line without its end) are a last line of their own: the lines of a text, joined,
// are the text byte for byte, so that a text made again of its changes is exactly the text that
// was kept.
//
// The changes are written as text: a command "C<n>", "D<n>" or "A<n>" on a line of its own, an
// "A" followed by its n lines as they are. Every line of the text before is copied or deleted, in
// order.
namespace LineChanges {

// The lines of `text`, each a view into it.
std::vector<QByteArrayView> linesOf(QByteArrayView text);

// The changes that make `after` of `before`: the lines both hold in the same order are copied, the
// rest deleted and added. Where the texts part, the fewest lines deleted and added after which they
// agree again are found within a few dozen lines; where they do not agree again so soon, the lines
// each holds once pair the rest (as a patience diff pairs them). Linear in the lines for texts that
// keep most of their lines in their order, as a week's list does.
QByteArray between(QByteArrayView before, QByteArrayView after);

// A text made of a text and the changes after it, one set at a time, as views: the bytes of the
// first text and of every set of changes are held until the text is joined.
class Text
{
public:
    explicit Text(QByteArray bytes);

    // Applies `changes` to the text as it stands; false, with the text as it was, when they do not
    // fit it (a line beyond its end, a line left neither copied nor deleted, a command that is no
    // command).
    bool apply(QByteArray changes);

    // The text as it stands now.
    QByteArray joined() const;

private:
    std::vector<QByteArray> m_held;
    std::vector<QByteArrayView> m_lines;
    std::vector<QByteArrayView> m_next;
};

} // namespace LineChanges
