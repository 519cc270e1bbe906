#pragma once

#include <QKeySequence>
#include <QList>

namespace StandardKeys {

// The keys of a command: `wanted` first, as the menus show the first key and the program's
// documentation names `wanted`, then the other keys the platform binds to the standard key, which
// work too. A desktop theme may bind another key first (Ctrl+F4 for Close), and Windows has no
// Quit key at all.
inline QList<QKeySequence> withKey(QKeySequence::StandardKey key, const QKeySequence &wanted)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    keys.removeAll(wanted);
    keys.prepend(wanted);
    return keys;
}

} // namespace StandardKeys
