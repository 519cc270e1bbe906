// Loads a nodelist in the real main window with the process's address space limited to what it
// uses already plus a margin, as on a machine whose memory runs out during the load. Prints the
// window's state afterwards; the test that starts it checks that state.
//
//   load_under_limit NODELIST MARGIN_MIB

#include "settings/modVelmora.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <cstdio>

#include <sys/resource.h>

namespace {

// The size of the process's address space now, from /proc.
qint64 addressSpaceBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * 4096;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QTemporaryDir programDirectory;
    modVelmora::setProgramDirectory(programDirectory.path());

    frmMain window;
    window.show();
    QCoreApplication::processEvents();

    const rlimit limit{rlim_t(addressSpaceBytes() + arguments.at(2).toLongLong() * 1024 * 1024), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    window.document().setPath(arguments.at(1));
    window.LoadNodelist();

    QTextStream out(stdout);
    out << "busy " << window.document().isBusy() << '\n'
        << "items " << window.document().store().count() << '\n'
        << "open enabled " << window.findChild<QAction *>(QStringLiteral("mnuFileOpen"))->isEnabled() << '\n'
        << "tree enabled " << window.findChild<QTreeView *>(QStringLiteral("Nodetree"))->isEnabled() << '\n'
        << "caption " << window.findChild<QGroupBox *>(QStringLiteral("fraNodelist"))->title() << '\n';
    return 0;
}
