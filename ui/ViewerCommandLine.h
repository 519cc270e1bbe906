#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the viewer answers on its standard output, without opening a window, for a command line of
// one word: "--help" (or "-h") the usage, "--version" the program's name and version. Nothing for
// any other command line, which names the nodelist to open (or is "/VER", which shows the version
// in a message box). A file that is called "--help" opens as "./--help".
std::optional<QString> viewerCommandLineAnswer(const QStringList &arguments);
