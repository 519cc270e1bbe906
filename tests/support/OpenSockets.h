#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// The sockets of this process that are open now, as the system counts them: a test that must make
// no connection compares the count before and after.
inline int openSockets()
{
    int sockets = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &entry : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.symLinkTarget().contains(QStringLiteral("socket:")))
            ++sockets;
    }
    return sockets;
}
