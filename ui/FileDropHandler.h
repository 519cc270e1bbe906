#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

// Files dropped on a window. A drag whose first URL is a local file that exists (a file manager's
// text/uri-list) is taken anywhere on the window, over the search box too, unless the window is
// busy; dropping it asks for that file to be opened, once the drop is over, so that the program
// the file came from is not kept waiting while the list loads. Several files: the first. A first
// URL that is not a local file (a web address), a folder, or a drag while the window is busy is
// refused. Drags of anything else are left to the widgets (text to the search box).
class FileDropHandler : public QObject
{
    Q_OBJECT

public:
    // Watches `window` and every widget in it that takes drops of its own; `isBusy` says when
    // drops are refused.
    FileDropHandler(QWidget *window, std::function<bool()> isBusy);

    // The local file the drag carries, or an empty text when it carries none that may be opened.
    static QString fileOf(const QMimeData *data);

Q_SIGNALS:
    void fileDropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Accepts the drag as a copy (a move would tell the file manager to delete its file), or as a
    // link; false when it offers neither.
    static bool acceptAsCopy(QDropEvent *event);

    std::function<bool()> m_isBusy;
};
