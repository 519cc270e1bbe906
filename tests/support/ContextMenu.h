#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

// A context menu as a test opens it: its object name and the object names of its items (of a
// submenu's, the submenu's).
struct OpenedMenu
{
    QString name;
    QStringList items;
};

// Opens `view`'s context menu on `index`, answers what it held, and triggers the item named
// `trigger` (none when empty) before the menu closes. Waits five seconds at most for the menu.
inline OpenedMenu contextMenuOn(QAbstractItemView *view, const QModelIndex &index, const QString &trigger)
{
    view->scrollTo(index);
    OpenedMenu opened;
    QTimer poll;
    QElapsedTimer waited;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && !waited.hasExpired(5000))
            return;
        poll.stop();
        if (!menu)
            return;
        opened.name = menu->objectName();
        for (QAction *action : menu->actions()) {
            opened.items.append(action->menu() ? action->menu()->objectName() : action->objectName());
            if (action->objectName() == trigger)
                action->trigger();
        }
        menu->close();
    });
    // The offscreen platform cannot raise a popup nor give it the keyboard, and says so.
    if (QGuiApplication::platformName() == u"offscreen") {
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the keyboard");
    }
    waited.start();
    poll.start();
    Q_EMIT view->customContextMenuRequested(view->visualRect(index).center());
    return opened;
}
