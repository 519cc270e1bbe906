#include "DesktopIdentity.h"
#include "frmMain.h"
#include "modCommonFunctions.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The name is also the X11 window class, which the desktop entry's StartupWMClass names; the
    // desktop file name is the window's application id on Wayland.
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(DesktopIdentity::id());
    modCommonFunctions::setCommandLine(QApplication::arguments().mid(1));

    frmMain window;
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
