#pragma once

#include <QKeySequence>
#include <QList>

namespace StandardKeys {

// The key sequences the platform binds to a standard key, in the platform's order (menus show the
// first), with `wanted` added at the end when the platform does not bind it: Windows, for one, has
// no Quit key, and binds Ctrl+F4 before Ctrl+W to Close.
inline QList<QKeySequence> withKey(QKeySequence::StandardKey key, const QKeySequence &wanted)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (!keys.contains(wanted))
        keys.append(wanted);
    return keys;
}

} // namespace StandardKeys
