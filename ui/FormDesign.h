#pragma once

#include "WindowLayout.h"

#include <QFont>
#include <QRect>
#include <QWidget>

// The units and the font the program's dialogs are designed in. Positions and sizes are given in
// twips (1/1440 inch) and become pixels at the logical DPI of the widget's screen, each value
// rounded on its own, as the main window's layout does.
namespace FormDesign {

inline int pixelsX(const QWidget *widget, float twips)
{
    return qRound(twips * float(widget->logicalDpiX()) / 1440.0f);
}

inline int pixelsY(const QWidget *widget, float twips)
{
    return qRound(twips * float(widget->logicalDpiY()) / 1440.0f);
}

inline QRect pixels(const QWidget *widget, const TwipsRect &rect)
{
    return {pixelsX(widget, rect.left), pixelsY(widget, rect.top), pixelsX(widget, rect.width),
            pixelsY(widget, rect.height)};
}

// "Tahoma" 8.25 point; a system without Tahoma substitutes its nearest sans-serif face.
inline QFont font(bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

// A fixed dialog border with a close box only, and an inner area of the given size.
inline void makeFixedDialog(QWidget *dialog, float innerWidth, float innerHeight)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(pixelsX(dialog, innerWidth), pixelsY(dialog, innerHeight));
    dialog->setFont(font());
}

} // namespace FormDesign
