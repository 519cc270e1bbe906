/*
 * Keeps the program's command line in a function-local static and finds /NAME and /NAME=value
 * switches in it. setCommandLine stores the joined line; commandLine and the two-argument
 * GetSwitchValue read it, so they see an empty line until setCommandLine has run.
 */
#include "common/CommandLine.h"

#include "common/TextFunctions.h"

namespace modCommonFunctions {

namespace {
QString &storedCommandLine()
{
    static QString commandLine;
    return commandLine;
}
} // namespace

QString wholeCommandLine(const QStringList &arguments)
{
    QString line = trimBlanks(arguments.join(Blank));
    // File managers and shortcuts quote paths that hold blanks.
    if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"') && line.count(u'"') == 2) {
        line = line.sliced(1, line.size() - 2);
    }
    return line;
}

void setCommandLine(const QStringList &arguments)
{
    storedCommandLine() = wholeCommandLine(arguments);
}

QString commandLine()
{
    return storedCommandLine();
}

QString GetSwitchValue(const QString &switchName, bool firstWordOnly)
{
    return GetSwitchValue(switchName, firstWordOnly, commandLine());
}

QString GetSwitchValue(const QString &switchName, bool firstWordOnly, const QString &commandLine)
{
    // The leading blank lets a switch at the very start be found like the others.
    const QString line = Blank + trimBlanks(commandLine);
    // Both sides are compared in upper case, so the lookup ignores case; a leading slash on the
    // asked-for name is dropped.
    QString name = trimBlanks(switchName).toUpper();
    if (name.startsWith(u'/'))
        name.remove(0, 1);

    QString result;
    // Splitting on " /" means a slash begins a switch only when a blank comes before it.
    const TextTable pieces = SplitToTable(QStringLiteral(" /"), line);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString piece = trimBlanks(pieces.at(i));
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf(u'=');
        const qsizetype blank = piece.indexOf(Blank);
        // An '=' counts only before the first blank. For "/OUT x=y" the blank comes first, so the
        // name is OUT, there is no value, and the result is "1".
        const bool hasValue = equals >= 0 && (blank < 0 || blank > equals);
        const TextTable parts = SplitToTable(hasValue ? QStringLiteral("=") : QStringLiteral(" "), piece, 2, 2);
        if (parts.at(1).toUpper() == name) {
            const QString value = hasValue ? trimBlanks(parts.at(2)) : QString();
            // A switch written as "/A=" also answers "1".
            result = value.isEmpty() ? QStringLiteral("1") : value;
            break;
        }
    }

    // A value in quotes loses its opening quote and is cut at the next one; with no closing quote,
    // the rest is kept.
    if (result.startsWith(u'"')) {
        result.remove(0, 1);
        const qsizetype quote = result.indexOf(u'"');
        if (quote >= 0)
            result.truncate(quote);
    }
    // The cut to the first word comes after the quotes are removed, so a quoted value with blanks
    // also keeps only its first word.
    if (firstWordOnly)
        result = trimBlanks(SplitToTable(QStringLiteral(" "), result, 2, 2).at(1));
    return result;
}

} // namespace modCommonFunctions
