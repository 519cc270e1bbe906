#include "VmrCommands.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // Beyond a file-size limit (ulimit -f) a write then fails with EFBIG, which vmr reports, and
    // apply -o removes its temporary file, instead of the signal ending vmr halfway.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    // Written straight to the descriptors: vmr gathers its output in large blocks itself.
    QFile out;
    QFile err;
    out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    err.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    return runVmr(QCoreApplication::arguments().mid(1), out, err);
}
