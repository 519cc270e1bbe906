#pragma once

// Runs vmr in the test's own process, its output and errors caught in texts.

#include "VmrCommands.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

struct VmrResult
{
    int status;
    QString out;
    QString err;
};

inline VmrResult vmrInProcess(const QStringList &arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runVmr(arguments, outStream, errStream);
    return {status, out, err};
}
