#include "cli/VmrCommands.h"

#include "common/FileNameBytes.h"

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
#ifdef Q_OS_UNIX
    // Each argument as the bytes given, so that a file whose name is no UTF-8 opens.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(FileNameBytes::decode(argv[i]));
#else
    const QStringList arguments = QCoreApplication::arguments().mid(1);
#endif
    return runVmr(arguments, out, err);
}
