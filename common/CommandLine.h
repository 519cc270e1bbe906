#pragma once

#include <QString>
#include <QStringList>

// The command-line functions of modCommonFunctions: the program's command line and its switches.
namespace modCommonFunctions {

// The program's whole command line: its arguments joined by single blanks and trimmed. A command
// line wholly enclosed in one pair of double quotes loses them. Set once by main().
void setCommandLine(const QStringList &arguments);
QString commandLine();
QString wholeCommandLine(const QStringList &arguments);

// The value of a /NAME or /NAME=value switch on the command line: the value, "1" when the switch
// has none, or an empty text when the switch is absent. firstWordOnly cuts it to its first word.
QString GetSwitchValue(const QString &switchName, bool firstWordOnly = false);
QString GetSwitchValue(const QString &switchName, bool firstWordOnly, const QString &commandLine);

} // namespace modCommonFunctions
