#include "AppInfo.h"
#include "frmMain.h"
#include "modCommonFunctions.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf16(AppInfo::ProductName));
    modCommonFunctions::setCommandLine(QApplication::arguments().mid(1));

    frmMain window;
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
