#pragma once

#include "ui/DesignFont.h"
#include "ui/WindowLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRect>
#include <QWidget>

// The units and the font the program's windows are laid out in. Positions and sizes are given in
// twips (1/1440 inch) and become pixels at the logical DPI of the widget's screen, each value
// rounded on its own, as the main window's layout does.
namespace FormDesign {

// Twips as whole pixels at `dpi` dots per inch.
inline int pixelsAt(float twips, int dpi)
{
    return qRound(twips * float(dpi) / 1440.0f);
}

inline int pixelsX(const QWidget *widget, float twips)
{
    return pixelsAt(twips, widget->logicalDpiX());
}

inline int pixelsY(const QWidget *widget, float twips)
{
    return pixelsAt(twips, widget->logicalDpiY());
}

inline QRect pixels(const QWidget *widget, const TwipsRect &rect)
{
    return {pixelsX(widget, rect.left), pixelsY(widget, rect.top), pixelsX(widget, rect.width),
            pixelsY(widget, rect.height)};
}

// Names a control and puts it in its place, given in twips within its parent.
inline void place(QWidget *widget, const char *name, const TwipsRect &rect)
{
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(pixels(widget, rect));
}

// "Tahoma" 8.25 point, or the face that stands in for it (DesignFont::face()): the windows are
// laid out for Tahoma's metrics, and the face is chosen so that every caption still fits.
inline QFont font(bool bold = false)
{
    QFont font = DesignFont::face();
    font.setBold(bold);
    return font;
}

// A frame with a border and its caption standing on the border's top line. Its inside starts at
// the frame's top edge, so that the controls placed in it in twips sit where they belong.
inline void makeDesignFrame(QGroupBox *frame)
{
    const int captionMiddle = QFontMetrics(frame->font()).height() / 2;
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; "
                                        "margin-top: %1px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }")
                             .arg(captionMiddle));
}

// A fixed dialog border with a close box only, and an inner area of the given size.
inline void makeFixedDialog(QWidget *dialog, float innerWidth, float innerHeight)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(pixelsX(dialog, innerWidth), pixelsY(dialog, innerHeight));
    dialog->setFont(font());
}

} // namespace FormDesign
