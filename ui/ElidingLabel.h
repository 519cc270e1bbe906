#pragma once

#include <QLabel>

// A one-line label that never cuts its text silently: text that does not fit its width is drawn
// ending in "…". text() stays the whole text; shownText() is what is drawn.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
