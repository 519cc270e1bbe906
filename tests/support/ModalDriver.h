#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `open`, which shows a modal dialog and waits for it, and lets `drive` work on the dialog
// once it is up. Answers whether a dialog of the type came up. Whatever `drive` does, the dialog
// does not outlive the call: one still open afterwards is closed, so a failing test cannot hang.
template <typename Dialog>
bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive)
{
    bool cameUp = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            cameUp = true;
            drive(dialog);
        }
        if (QWidget *left = QApplication::activeModalWidget())
            left->close();
    });
    open();
    return cameUp;
}
