#pragma once

#include "tests/support/CallerPlace.h"

#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

#include <type_traits>

// The child of `parent` of type T with the object name `name`. When there is none, the calling
// test fails with a message that names it, and goes on with a stand-in of that type that belongs
// to the parent, so that the rest of the test neither crashes nor hides that failure. A type that
// cannot be made without arguments has no stand-in: the test program stops there.
template <typename T>
T *requireChild(QObject *parent, const char *name, const CallerPlace caller = VELMORA_CALLER_PLACE)
{
    using namespace Qt::StringLiterals;
    if (parent) {
        if (T *child = parent->findChild<T *>(QLatin1StringView(name)))
            return child;
    }
    const QString message = u"%1 has no %2 named \"%3\""_s.arg(parent ? parent->objectName() : u"(no parent)"_s,
                                                               QLatin1StringView(T::staticMetaObject.className()),
                                                               QLatin1StringView(name));
    QTest::qFail(qPrintable(message), caller.file, caller.line);

    if constexpr (!std::is_default_constructible_v<T>) {
        qFatal("%s", qPrintable(message));
    } else {
        auto *standIn = new T;
        if constexpr (std::is_base_of_v<QWidget, T>) {
            if (auto *parentWidget = qobject_cast<QWidget *>(parent))
                standIn->setParent(parentWidget);
            else
                standIn->deleteLater();
        } else {
            standIn->setParent(parent);
        }
        return standIn;
    }
}
