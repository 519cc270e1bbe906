#include "VmrCommands.h"

#include "AppInfo.h"
#include "NodeDetails.h"
#include "NodelistLoader.h"
#include "SearchSession.h"

#include <QTextStream>

#include <optional>

namespace {

struct Invocation
{
    StationOptions options;
    QStringList operands;
};

int usageError(QTextStream &err);

// Reads the --stations option and the operands; nothing on a usage error.
std::optional<Invocation> parseArguments(const QStringList &arguments)
{
    Invocation invocation;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QStringLiteral("--stations="))) {
            const QString letters = argument.sliced(11).toUpper();
            for (const QChar letter : letters) {
                if (!QStringLiteral("ZRHN").contains(letter))
                    return std::nullopt;
            }
            invocation.options = {letters.contains(u'Z'), letters.contains(u'R'), letters.contains(u'H'),
                                  letters.contains(u'N')};
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return std::nullopt;
        } else {
            invocation.operands.append(argument);
        }
    }
    return invocation;
}

std::optional<NodeTree> loadTree(const QString &path, const StationOptions &options, QTextStream &err)
{
    FileContent content = readNodelistFile(path);
    QString error = FileContent::errorText(content.error());
    // A file too large for a nodelist reads as an empty one, as it does in the viewer.
    if (content.error() == FileContent::Error::TooLarge)
        error.clear();
    std::optional<NodeTree> tree;
    if (error.isEmpty()) {
        tree = buildNodeTree(std::move(content), options);
        if (!tree)
            error = FileContent::errorText(FileContent::Error::OutOfMemory);
    }
    if (!error.isEmpty()) {
        err << "vmr: " << path << ": " << error << '\n';
        err.flush();
    }
    return tree;
}

int runTree(const Invocation &invocation, QTextStream &out, QTextStream &err)
{
    if (invocation.operands.size() != 1)
        return usageError(err);
    const std::optional<NodeTree> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    if (!tree)
        return 1;
    for (qsizetype item = 0; item < tree->count(); ++item)
        out << tree->key(item) << '\t' << tree->depth(item) << '\t' << tree->text(item) << '\n';
    out.flush();
    return 0;
}

void printDetails(const NodeTree &tree, qsizetype item, QTextStream &out)
{
    out << tree.key(item);
    if (const std::optional<NodeDetails> details = deriveNodeDetails(tree, item)) {
        for (const QString *value : {&details->address, &details->station, &details->sysop, &details->location,
                                     &details->phone, &details->speed, &details->flags})
            out << '\t' << *value;
    }
    out << '\n';
}

// One line per key given, or per item when none is: the key and the seven detail texts.
int runShow(const Invocation &invocation, QTextStream &out, QTextStream &err)
{
    if (invocation.operands.isEmpty())
        return usageError(err);
    const std::optional<NodeTree> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    if (!tree)
        return 1;
    const QStringList keys = invocation.operands.mid(1);
    int status = 0;
    if (keys.isEmpty()) {
        for (qsizetype item = 0; item < tree->count(); ++item)
            printDetails(*tree, item, out);
    }
    for (const QString &key : keys) {
        const qsizetype item = tree->itemOfKey(key);
        if (item == NodeTree::NoItem) {
            out.flush();
            err << "vmr: " << key << ": No such item\n";
            err.flush();
            status = 1;
            continue;
        }
        printDetails(*tree, item, out);
    }
    out.flush();
    return status;
}

// Presses Search again and again after a fresh load, with item 1 selected and no click between
// the presses, and prints what each press selects until one ends the search.
int runFind(const Invocation &invocation, QTextStream &out, QTextStream &err)
{
    if (invocation.operands.size() != 2)
        return usageError(err);
    const std::optional<NodeTree> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    if (!tree)
        return 1;
    const QString &query = invocation.operands.at(1);
    SearchSession session(&*tree);
    for (bool searching = !tree->isEmpty(); searching;) {
        const SearchOutcome outcome = session.press(query);
        switch (outcome.result) {
        case SearchOutcome::Result::Found: {
            const std::optional<NodeDetails> details = deriveNodeDetails(*tree, outcome.item);
            out << tree->key(outcome.item) << '\t' << (details ? details->address : QString()) << '\n';
            break;
        }
        case SearchOutcome::Result::FoundNoItem:
            // The selection stays, so every further press would find the same line.
            out << 'K' << outcome.line << "\t(no item)\n";
            searching = false;
            break;
        case SearchOutcome::Result::Quiet:
            out << "(quiet)\n";
            searching = false;
            break;
        case SearchOutcome::Result::NoMatch:
            out << "Search found no more matches.\n";
            searching = false;
            break;
        case SearchOutcome::Result::NoItems:
            searching = false;
            break;
        }
    }
    out.flush();
    return 0;
}

// The commands that read a nodelist: name, what follows the name on the usage line, and the
// command itself.
struct Command
{
    QLatin1StringView name;
    QLatin1StringView arguments;
    int (*run)(const Invocation &invocation, QTextStream &out, QTextStream &err);
};

const Command Commands[] = {
    {QLatin1StringView("tree"), QLatin1StringView("[--stations=LETTERS] FILE"), runTree},
    {QLatin1StringView("show"), QLatin1StringView("[--stations=LETTERS] FILE [KEY...]"), runShow},
    {QLatin1StringView("find"), QLatin1StringView("[--stations=LETTERS] FILE QUERY"), runFind},
};

int usageError(QTextStream &err)
{
    err << "usage: vmr --version\n";
    for (const Command &command : Commands)
        err << "       vmr " << command.name << ' ' << command.arguments << '\n';
    err << "LETTERS is any of Z, R, H and N: the zone, region, host and node items that show their\n"
           "station names (default ZRHN).\n";
    err.flush();
    return 2;
}

} // namespace

int runVmr(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty())
        return usageError(err);
    const QString name = arguments.constFirst();
    if (name == QStringLiteral("--version") && arguments.size() == 1) {
        out << QString::fromUtf16(AppInfo::AppVersion) << '\n';
        out.flush();
        return 0;
    }
    const std::optional<Invocation> invocation = parseArguments(arguments.mid(1));
    if (!invocation)
        return usageError(err);
    for (const Command &command : Commands) {
        if (name == command.name)
            return command.run(*invocation, out, err);
    }
    return usageError(err);
}
