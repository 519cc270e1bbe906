#pragma once

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

// Which texts of a window the user cannot read whole. A text shows whole when its lines fit the
// width of the rectangle it is drawn in, and the ascent and descent of its font (with a line's
// spacing for each line after the first) fit that rectangle's height: a line drawn lower is cut
// off at the bottom, descenders first ("Andrev" for "Andrey").
namespace CutTexts {

// The text as a button or check box shows it: "&&" as "&", the "&" of an access key left out.
inline QString withoutMnemonics(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}

// The room the lines of `text` take in the font, without wrapping.
inline QSize linesSize(const QFontMetrics &metrics, const QString &text)
{
    const QStringList lines = text.split(u'\n');
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, metrics.height() + int(lines.size() - 1) * metrics.lineSpacing()};
}

// Appends "NAME: needs WxH, has WxH" to `cut` when `needed` does not fit `room`.
inline void checkRoom(QStringList &cut, const QObject *control, const QSize &needed, const QSize &room)
{
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    cut.append(QStringLiteral("%1: needs %2x%3, has %4x%5")
                   .arg(control->objectName())
                   .arg(needed.width())
                   .arg(needed.height())
                   .arg(room.width())
                   .arg(room.height()));
}

inline void checkLabel(QStringList &cut, const QLabel *label)
{
    if (label->text().isEmpty())
        return;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    const QFontMetrics metrics = label->fontMetrics();
    const QSize needed = label->wordWrap() ? metrics.boundingRect(room, Qt::TextWordWrap, label->text()).size()
                                           : linesSize(metrics, label->text());
    checkRoom(cut, label, needed, room.size());
}

inline void checkCheckBox(QStringList &cut, const QCheckBox *box)
{
    // The whole box, its indicator and the gap before the text included, as it works out its size.
    checkRoom(cut, box, {box->sizeHint().width(), 0}, box->size());
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    checkRoom(cut, box, {0, box->fontMetrics().height()}, text.size());
}

inline void checkButton(QStringList &cut, const QPushButton *button)
{
    const QFontMetrics metrics = button->fontMetrics();
    const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    checkRoom(cut, button, {metrics.horizontalAdvance(withoutMnemonics(button->text())) + margins, 0}, button->size());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect text = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    checkRoom(cut, button, {0, metrics.height()}, text.size());
}

// A frame's caption stands on its top line, 6 pixels in with 2 on either side
// (FormDesign::makeDesignFrame); what is drawn over it, the frame's controls and the controls
// stacked above the frame, must leave it free.
inline void checkFrame(QStringList &cut, const QGroupBox *frame)
{
    const QFontMetrics metrics = frame->fontMetrics();
    const QRect caption(6 + 2, 0, metrics.horizontalAdvance(frame->title()), metrics.height());
    checkRoom(cut, frame, {caption.right() + 1 + 2 + 6, caption.bottom() + 1}, frame->size());

    const auto checkNotOver = [&](const QWidget *widget, const QRect &place) {
        if (!widget->isHidden() && place.intersects(caption))
            cut.append(QStringLiteral("%1: caption covered by %2").arg(frame->objectName(), widget->objectName()));
    };
    for (const QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        checkNotOver(child, child->geometry());
    if (const QWidget *parent = frame->parentWidget()) {
        const QObjectList siblings = parent->children();
        for (qsizetype i = siblings.indexOf(frame) + 1; i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings[i]);
            if (sibling && !sibling->isWindow())
                checkNotOver(sibling, sibling->geometry().translated(-frame->pos()));
        }
    }
}

// The shown labels, check boxes and buttons and the frame captions of `window` whose text does not show
// whole, each as "NAME: what"; empty when every text shows whole.
inline QStringList cutTexts(const QWidget *window)
{
    QStringList cut;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisibleTo(window))
            checkLabel(cut, label);
    }
    for (const QCheckBox *box : window->findChildren<QCheckBox *>()) {
        if (box->isVisibleTo(window))
            checkCheckBox(cut, box);
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(window))
            checkButton(cut, button);
    }
    for (const QGroupBox *frame : window->findChildren<QGroupBox *>())
        checkFrame(cut, frame);
    return cut;
}

} // namespace CutTexts
