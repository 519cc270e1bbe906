/*
 * Turns a drag of a local file over a window into a request to open that file. The constructor
 * installs this object as an event filter on the window and on each child that accepts drops, so
 * eventFilter sees the drag's enter, move and drop events before those widgets do. fileOf picks
 * out the file and acceptAsCopy chooses the drop action. A finished drop emits fileDropped later,
 * through the event queue.
 */
#include "ui/FileDropHandler.h"

#include "common/modCommonFunctions.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDropHandler::FileDropHandler(QWidget *window, std::function<bool()> isBusy)
    : QObject(window)
    , m_isBusy(std::move(isBusy))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // findChildren runs only once, here, so a widget added to the window later gets no filter even
    // if it accepts drops.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

QString FileDropHandler::fileOf(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Only the first URL counts: with several files the rest are ignored, and a first URL that is
    // not local gives nothing.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return {};
    const QString path = urls.constFirst().toLocalFile();
    return modCommonFunctions::FileExists(path) ? path : QString();
}

bool FileDropHandler::acceptAsCopy(QDropEvent *event)
{
    // Copy is tried before Link, so a source offering both gets Copy; Move is never chosen.
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    return false;
}

bool FileDropHandler::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // The cast holds because Qt's drag enter and drag move events derive from QDropEvent.
    auto *drop = static_cast<QDropEvent *>(event);
    if (!drop->mimeData()->hasUrls())
        return false;

    // A drag of URLs is the window's, taken or refused: the search box must not take a refused
    // file's address as text.
    const QString path = fileOf(drop->mimeData());
    // After ignore(), returning true consumes the event, so no widget underneath sees a refused
    // file drag.
    if (path.isEmpty() || m_isBusy() || !acceptAsCopy(drop)) {
        drop->ignore();
        return true;
    }
    if (type == QEvent::Drop) {
        QMetaObject::invokeMethod(
            this, [this, path] { Q_EMIT fileDropped(path); }, Qt::QueuedConnection);
    }
    return true;
}
