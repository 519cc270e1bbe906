#include "common/AppInfo.h"
#include "common/FileNameBytes.h"
#include "common/modCommonFunctions.h"
#include "ui/DesktopIdentity.h"
#include "ui/ViewerCommandLine.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

#ifdef Q_OS_WIN
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <shellapi.h>
#include <windows.h>
#endif

namespace {

// The arguments after the program's name, as the system passed them.
QStringList programArguments(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        arguments.append(FileNameBytes::decode(argv[i]));
#endif
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // The whole command line names the nodelist, so Qt is not handed it: a file called -reverse
    // opens like any other. Qt's environment variables, QT_QPA_PLATFORM among them, still work.
    const QStringList arguments = programArguments(argc, argv);
    // Answered before any window system is asked for, so that they work without a display.
    if (const std::optional<QString> answer = viewerCommandLineAnswer(arguments)) {
        const QByteArray text = answer->toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    const ViewerLists lists = splitViewerLists(arguments);
    modCommonFunctions::setCommandLine(lists.first);
    static int qtArgumentCount = 1;
    QApplication app(qtArgumentCount, argv);
    // The name is also the X11 window class, which the desktop entry's StartupWMClass names; the
    // desktop file name is the window's application id on Wayland.
    QApplication::setApplicationName(QString::fromUtf16(AppInfo::ProductName));
    QApplication::setDesktopFileName(DesktopIdentity::id());

    frmMain window;
    window.setListsGiven(lists.with);
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
