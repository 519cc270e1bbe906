#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// Shows `text` as a tooltip at `position` of `widget`, as plain text kept on its lines: names in it
// come from lists and must show as they are written. An empty text hides the tooltip.
void showPlainToolTip(QWidget *widget, QPoint position, const QString &text);
