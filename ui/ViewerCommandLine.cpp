/*
 * Reads the viewer's command line in two ways. viewerCommandLineAnswer picks out the one-word
 * requests that are answered as text; splitViewerLists divides any other command line into the
 * first nodelist's words and the --with lists.
 */
#include "ui/ViewerCommandLine.h"

#include "common/AppInfo.h"

std::optional<QString> viewerCommandLineAnswer(const QStringList &arguments)
{
    // Any count but one, including none, is left to open a window; so is a single word other than
    // those below, such as "/VER".
    if (arguments.size() != 1)
        return std::nullopt;
    const QString &word = arguments.constFirst();
    if (word == u"--help" || word == u"-h") {
        return QStringLiteral("usage: velmora [NODELIST [--with LIST]...]\n"
                              "       velmora /VER\n"
                              "       velmora --help | --version\n"
                              "Opens NODELIST, a FidoNet nodelist (plain, or packed in an archive), in a window.\n"
                              "Without one it opens the last nodelist again when the configuration says so.\n"
                              "The whole command line names the nodelist, but for each --with LIST, which opens\n"
                              "LIST beside it. /VER shows the version in a box;\n"
                              "--help and --version print to the standard output and open no window.\n");
    }
    if (word == u"--version")
        return QString::fromUtf16(AppInfo::ProductName) + u' ' + QString::fromUtf16(AppInfo::AppVersion) + u'\n';
    return std::nullopt;
}

ViewerLists splitViewerLists(const QStringList &arguments)
{
    ViewerLists lists;
    // For "a b --with c --with", first is {"a", "b", "--with"} and with is {"c"}; the last
    // "--with" has no argument after it, so it stays in the name.
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        if (arguments.at(k) == u"--with" && k + 1 < arguments.size())
            lists.with.append(arguments.at(++k));
        else
            lists.first.append(arguments.at(k));
    }
    return lists;
}
