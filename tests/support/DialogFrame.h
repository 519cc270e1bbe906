#pragma once

#include <QDialog>
#include <QString>
#include <QTest>

// Checks the frame every dialog of the program has: its object name and title, the window that
// owns it, no minimize or maximize button, and a size the user cannot change.
inline void verifyDialogFrame(const QDialog *dialog, const QString &objectName, const QString &title,
                              const QWidget *owner)
{
    QCOMPARE(dialog->objectName(), objectName);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->parentWidget(), owner);
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
}
