#include "VmrCommands.h"

#include "AppInfo.h"
#include "NodeDetails.h"
#include "NodelistLoader.h"
#include "SearchSession.h"
#include "TextCodec.h"
#include "VmrEntryCommands.h"
#include "VmrOutput.h"

#include <QIODevice>

#include <optional>

namespace {

struct Invocation
{
    StationOptions options;
    QStringList operands;
    QStringList switches; // options other than --stations, such as --json
};

int usageError(VmrOutput &err);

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
            invocation.switches.append(argument);
        } else {
            invocation.operands.append(argument);
        }
    }
    return invocation;
}

std::optional<NodeStore> loadTree(const QString &path, const StationOptions &options, VmrOutput &err)
{
    FileContent content = readNodelistFile(path);
    QString error = FileContent::errorText(content.error());
    // A file too large for a nodelist reads as an empty one, as it does in the viewer.
    if (content.error() == FileContent::Error::TooLarge)
        error.clear();
    std::optional<NodeStore> tree;
    if (error.isEmpty()) {
        tree = buildNodeStore(std::move(content), options);
        if (!tree)
            error = FileContent::errorText(FileContent::Error::OutOfMemory);
    }
    if (!error.isEmpty())
        err << "vmr: " << TextCodec::encodeText(path) << ": " << TextCodec::encodeText(error) << '\n';
    return tree;
}

int runTree(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.size() != 1)
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    if (!tree)
        return 1;
    std::string text;
    for (qsizetype item = 0; item < tree->count() && !out.failed(); ++item) {
        text.clear();
        tree->appendText(item, text);
        out << 'K' << tree->line(item) << '\t' << qsizetype(tree->depth(item)) << '\t';
        out.value(QByteArrayView(text));
        out << '\n';
    }
    return 0;
}

void printDetails(const NodeStore &tree, qsizetype item, NodeDetailBytes &details, VmrOutput &out)
{
    out << 'K' << tree.line(item);
    if (const std::optional<std::array<QByteArrayView, 7>> texts = details.of(item)) {
        for (const QByteArrayView text : *texts) {
            out << '\t';
            out.value(QByteArrayView(text));
        }
    }
    out << '\n';
}

// One line per key given, or per item when none is: the key and the seven detail texts.
int runShow(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.isEmpty())
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    if (!tree)
        return 1;
    const QStringList keys = invocation.operands.mid(1);
    NodeDetailBytes details(*tree);
    int status = 0;
    if (keys.isEmpty()) {
        for (qsizetype item = 0; item < tree->count() && !out.failed(); ++item)
            printDetails(*tree, item, details, out);
    }
    for (const QString &key : keys) {
        const qsizetype item = tree->itemOfKey(key);
        if (item == NodeStore::NoItem) {
            // The message stands between the lines of the keys around it.
            out.flush();
            err << "vmr: " << TextCodec::encodeText(key) << ": No such item\n";
            err.flush();
            status = 1;
            continue;
        }
        printDetails(*tree, item, details, out);
    }
    return status;
}

// Presses Search again and again after a fresh load, with item 1 selected and no click between
// the presses, and prints what each press selects until one ends the search.
int runFind(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.size() != 2)
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    if (!tree)
        return 1;
    const QString &query = invocation.operands.at(1);
    SearchSession session(&*tree);
    for (bool searching = !tree->isEmpty(); searching;) {
        const SearchOutcome outcome = session.press(query);
        switch (outcome.result) {
        case SearchOutcome::Result::Found: {
            const std::optional<NodeDetails> details = deriveNodeDetails(*tree, outcome.item);
            out << 'K' << tree->line(outcome.item) << '\t';
            out.value(details ? details->address : QString());
            out << '\n';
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
    return 0;
}

int runShowJsonCommand(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.isEmpty())
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    return tree ? runShowJson(*tree, invocation.operands.mid(1), out, err) : 1;
}

int runFindAllCommand(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.size() != 2)
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.options, err);
    return tree ? runFindAll(*tree, invocation.operands.at(1), out) : 1;
}

// The commands that read a nodelist: name, the switch that selects the command when the name
// has several (empty for none), what follows the name on the usage line, and the command itself.
struct Command
{
    QLatin1StringView name;
    QLatin1StringView switchName;
    QLatin1StringView arguments;
    int (*run)(const Invocation &invocation, VmrOutput &out, VmrOutput &err);
};

const Command Commands[] = {
    {QLatin1StringView("tree"), {}, QLatin1StringView("[--stations=LETTERS] FILE"), runTree},
    {QLatin1StringView("show"), {}, QLatin1StringView("[--stations=LETTERS] FILE [KEY...]"), runShow},
    {QLatin1StringView("find"), {}, QLatin1StringView("[--stations=LETTERS] FILE QUERY"), runFind},
    {QLatin1StringView("show"), QLatin1StringView("--json"),
     QLatin1StringView("--json [--stations=LETTERS] FILE [KEY...]"), runShowJsonCommand},
    {QLatin1StringView("find"), QLatin1StringView("--all"), QLatin1StringView("--all [--stations=LETTERS] FILE QUERY"),
     runFindAllCommand},
};

int usageError(VmrOutput &err)
{
    err << "usage: vmr --version\n";
    for (const Command &command : Commands)
        err << "       vmr " << QByteArrayView(command.name) << ' ' << QByteArrayView(command.arguments) << '\n';
    err << "LETTERS is any of Z, R, H and N: the zone, region, host and node items that show their\n"
           "station names (default ZRHN).\n";
    return 2;
}

int runCommand(const QStringList &arguments, VmrOutput &out, VmrOutput &err)
{
    if (arguments.isEmpty())
        return usageError(err);
    const QString name = arguments.constFirst();
    if (name == QStringLiteral("--version") && arguments.size() == 1) {
        out << TextCodec::encodeText(QString::fromUtf16(AppInfo::AppVersion)) << '\n';
        return 0;
    }
    const std::optional<Invocation> invocation = parseArguments(arguments.mid(1));
    if (!invocation)
        return usageError(err);
    for (const Command &command : Commands) {
        const QStringList switches = command.switchName.isEmpty() ? QStringList() : QStringList{command.switchName};
        if (name == command.name && invocation->switches == switches)
            return command.run(*invocation, out, err);
    }
    return usageError(err);
}

} // namespace

int runVmr(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    VmrOutput output(out);
    VmrOutput errors(err);
    const int status = runCommand(arguments, output, errors);
    // Output cut short must not pass for output complete: `vmr tree L > out && use out`.
    if (!output.flush()) {
        errors << "vmr: write error: " << TextCodec::encodeText(output.errorString()) << '\n';
        return 1;
    }
    return status;
}
