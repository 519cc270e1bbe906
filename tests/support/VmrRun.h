#pragma once

// Runs vmr in the test's own process, its output and errors caught in texts.

#include "cli/VmrCommands.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

struct VmrResult
{
    int status;
    QString out;
    QString err;
};

inline VmrResult vmrInProcess(const QStringList &arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = runVmr(arguments, out, err);
    return {status, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}
