#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

// Runs `open`, which shows a modal dialog and waits for it to close, and calls `drive` on the
// dialog once a dialog of type Dialog is the active modal window. It waits for that at most
// `timeout`. Whatever `drive` does, and whatever came up instead, every modal window still open
// afterwards is closed, so that `open` returns and a failing test never hangs. Answers whether the
// dialog came up.
template <typename Dialog>
[[nodiscard]] bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive,
                              std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    bool cameUp = false;
    QElapsedTimer waited;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        const bool ready = dialog && dialog->isVisible();
        if (!ready && !waited.hasExpired(timeout.count()))
            return;
        poll.stop();
        if (ready) {
            cameUp = true;
            drive(dialog);
        }
        // Closing a window makes the one under it the active modal window, if there is one.
        for (int left = 0; left < 16; ++left) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            modal->close();
        }
    });
    waited.start();
    poll.start();
    open();
    poll.stop();
    return cameUp;
}
