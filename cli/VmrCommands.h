#pragma once

#include <QStringList>

class QTextStream;

// vmr: the viewer's loading, tree, details and search code for scripts. It reads no settings and
// writes nothing but its output.
//
// Runs one command line (without the program's name); answers the exit status: 0 done, 1 a file
// could not be opened, 2 a usage error.
int RunVmr(const QStringList &arguments, QTextStream &out, QTextStream &err);
