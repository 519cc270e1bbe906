#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the viewer answers on its standard output, without opening a window, for a command line of
// one word: "--help" (or "-h") the usage, "--version" the program's name and version. Nothing for
// any other command line, which names the nodelist to open (or is "/VER", which shows the version
// in a message box). A file that is called "--help" opens as "./--help".
std::optional<QString> viewerCommandLineAnswer(const QStringList &arguments);

// A command line that names nodelists: the first, named by the whole command line as ever, and
// those `--with LIST` opens beside it. Each argument "--with" takes the argument after it as a
// list; every other argument is part of the first's name. "--with" at the end is part of the name.
struct ViewerLists
{
    QStringList first; // the arguments that name the first nodelist
    QStringList with;  // the lists beside it, in order
};
ViewerLists splitViewerLists(const QStringList &arguments);
