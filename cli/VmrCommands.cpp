#include "VmrCommands.h"

#include "AppInfo.h"
#include "NodeDetails.h"
#include "NodelistLoader.h"
#include "SearchSession.h"
#include "TextCodec.h"
#include "VmrEntryCommands.h"
#include "VmrOutput.h"
#include "VmrPublished.h"

#include <QIODevice>

#include <charconv>
#include <optional>

namespace {

struct Invocation
{
    StationOptions options;
    QStringList operands;
    // For lists in archives and the commands on published lists (see VmrPublished).
    std::optional<QString> member;
    std::optional<QString> diffMember;
    std::optional<QString> outputPath;
    bool check = false;
    QStringList switches; // the other options, such as --json, which choose a command of a name
};

int usageError(VmrOutput &err);

// Reads the --stations option and the operands; nothing on a usage error.
std::optional<Invocation> parseArguments(const QStringList &arguments)
{
    Invocation invocation;
    // An option with a value takes the next argument, or the rest of its own after "=".
    auto takeValue = [&arguments](qsizetype &k, const QString &name, std::optional<QString> &value) {
        const QString &argument = arguments.at(k);
        if (argument == name && k + 1 < arguments.size() && !value)
            value = arguments.at(++k);
        else if (argument.startsWith(name + u'=') && !value)
            value = argument.sliced(name.size() + 1);
        else
            return false;
        return true;
    };
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString &argument = arguments.at(k);
        if (argument == QStringLiteral("--member") || argument.startsWith(QStringLiteral("--member="))) {
            if (!takeValue(k, QStringLiteral("--member"), invocation.member))
                return std::nullopt;
        } else if (argument == QStringLiteral("--diff-member")
                   || argument.startsWith(QStringLiteral("--diff-member="))) {
            if (!takeValue(k, QStringLiteral("--diff-member"), invocation.diffMember))
                return std::nullopt;
        } else if (argument == QStringLiteral("-o")) {
            if (!takeValue(k, QStringLiteral("-o"), invocation.outputPath))
                return std::nullopt;
        } else if (argument == QStringLiteral("--check")) {
            invocation.check = true;
        } else if (argument.startsWith(QStringLiteral("--stations="))) {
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

std::optional<NodeStore> loadTree(const QString &path, const std::optional<QString> &member,
                                  const StationOptions &options, VmrOutput &err)
{
    std::optional<OpenedList> opened = VmrPublished::openList(path, member, err);
    if (!opened)
        return std::nullopt;
    std::optional<NodeStore> tree = buildNodeStore(std::move(opened->content), options);
    if (!tree) {
        err << "vmr: " << TextCodec::encodeText(path) << ": "
            << TextCodec::encodeText(FileContent::errorText(FileContent::Error::OutOfMemory)) << '\n';
    }
    return tree;
}

// The start of an item's line: "K", the line index and a tab. At most MostKeyBytes.
constexpr size_t MostKeyBytes = 22;
char *writeKey(char *out, qsizetype line)
{
    *out++ = 'K';
    out = std::to_chars(out, out + 20, line).ptr;
    *out++ = '\t';
    return out;
}

// An item's depth and the tab after it: at most MostDepthBytes.
constexpr size_t MostDepthBytes = 12;

// An item's texts are made of its record's characters, with digits, blanks and punctuation of
// the program's own: when the record holds nothing to escape, neither do they, and one look at
// the record spares one at each text.
bool isPlainRecord(QByteArrayView record)
{
    return !mayNeedEscaping(record);
}

int runTree(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.size() != 1)
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.member,
                                                   invocation.options, err);
    if (!tree)
        return 1;
    std::string text;
    for (qsizetype item = 0; item < tree->count() && !out.failed(); ++item) {
        const QByteArrayView record = tree->lines().bytes(tree->line(item));
        // The key, the depth and a tab, the text, the line end.
        char *at = out.room(MostKeyBytes + MostDepthBytes + size_t(record.size() + ItemTextExtra) + 1);
        at = writeKey(at, tree->line(item));
        at = std::to_chars(at, at + MostDepthBytes - 1, tree->depth(item)).ptr;
        *at++ = '\t';
        if (isPlainRecord(record)) {
            at = writeAsciiItemText(at, record, tree->recordClass(item), tree->options());
            *at++ = '\n';
            out.commit(at);
        } else {
            out.commit(at);
            text.clear();
            tree->appendText(item, text);
            out.value(QByteArrayView(text));
            out << '\n';
        }
    }
    return 0;
}

void printDetails(const NodeStore &tree, qsizetype item, NodeDetailBytes &details, VmrOutput &out)
{
    const QByteArrayView record = tree.lines().bytes(tree.line(item));
    char *at = out.room(MostKeyBytes + size_t(NodeDetailBytes::mostAsciiBytes(record.size())) + 1);
    at = writeKey(at, tree.line(item));
    if (isPlainRecord(record)) {
        at = details.writeAscii(item, at, '\t');
        *at++ = '\n';
        out.commit(at);
        return;
    }
    out.commit(at - 1); // each text comes after a tab of its own
    if (const std::optional<std::array<QByteArrayView, 7>> texts = details.of(item)) {
        for (const QByteArrayView text : *texts) {
            out << '\t';
            out.value(text);
        }
    }
    out << '\n';
}

// One line per key given, or per item when none is: the key and the seven detail texts.
int runShow(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.isEmpty())
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.member,
                                                   invocation.options, err);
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
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.member,
                                                   invocation.options, err);
    if (!tree)
        return 1;
    const SearchQuery query = SearchQuery::parse(invocation.operands.at(1));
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

int runInfo(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.size() != 1)
        return usageError(err);
    return VmrPublished::runInfo(invocation.operands.constFirst(), invocation.member, invocation.check, out, err);
}

int runApply(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.size() != 2)
        return usageError(err);
    return VmrPublished::runApply(invocation.operands.at(0), invocation.operands.at(1), invocation.member,
                                  invocation.diffMember, invocation.outputPath, out, err);
}

int runShowJsonCommand(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.isEmpty())
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.member,
                                                   invocation.options, err);
    return tree ? runShowJson(*tree, invocation.operands.mid(1), out, err) : 1;
}

int runFindAllCommand(const Invocation &invocation, VmrOutput &out, VmrOutput &err)
{
    if (invocation.operands.size() != 2)
        return usageError(err);
    const std::optional<NodeStore> tree = loadTree(invocation.operands.constFirst(), invocation.member,
                                                   invocation.options, err);
    return tree ? runFindAll(*tree, invocation.operands.at(1), out) : 1;
}

// The commands that read a nodelist: name, the switch that selects the command when the name
// has several (empty for none), what follows the name on the usage line, the options beyond
// --stations and --member it takes, and the command itself.
struct Command
{
    enum Extra { NoExtra = 0, Check = 1, Output = 2, DiffMember = 4 };

    QLatin1StringView name;
    QLatin1StringView switchName;
    QLatin1StringView arguments;
    int extras;
    int (*run)(const Invocation &invocation, VmrOutput &out, VmrOutput &err);
};

const Command Commands[] = {
    {QLatin1StringView("tree"), {}, QLatin1StringView("[--stations=LETTERS] FILE"), Command::NoExtra, runTree},
    {QLatin1StringView("show"), {}, QLatin1StringView("[--stations=LETTERS] FILE [KEY...]"), Command::NoExtra, runShow},
    {QLatin1StringView("find"), {}, QLatin1StringView("[--stations=LETTERS] FILE QUERY"), Command::NoExtra, runFind},
    {QLatin1StringView("info"), {}, QLatin1StringView("[--check] FILE"), Command::Check, runInfo},
    {QLatin1StringView("apply"),
     {},
     QLatin1StringView("[-o OUT] [--diff-member NAME] LIST DIFF"),
     Command::Output | Command::DiffMember,
     runApply},
    {QLatin1StringView("show"), QLatin1StringView("--json"),
     QLatin1StringView("--json [--stations=LETTERS] FILE [KEY...]"), Command::NoExtra, runShowJsonCommand},
    {QLatin1StringView("find"), QLatin1StringView("--all"), QLatin1StringView("--all [--stations=LETTERS] FILE QUERY"),
     Command::NoExtra, runFindAllCommand},
};

// Whether the command takes every option given.
bool takesOptions(const Command &command, const Invocation &invocation)
{
    return (!invocation.check || (command.extras & Command::Check))
        && (!invocation.outputPath || (command.extras & Command::Output))
        && (!invocation.diffMember || (command.extras & Command::DiffMember));
}

int usageError(VmrOutput &err)
{
    err << "usage: vmr --version\n";
    for (const Command &command : Commands)
        err << "       vmr " << QByteArrayView(command.name) << ' ' << QByteArrayView(command.arguments) << '\n';
    err << "LETTERS is any of Z, R, H and N: the zone, region, host and node items that show their\n"
           "station names (default ZRHN).\n"
           "A FILE, LIST or DIFF may be packed in an archive; --member NAME (every command) chooses the\n"
           "list's file in it when the archive holds several.\n";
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
            return takesOptions(command, *invocation) ? command.run(*invocation, out, err) : usageError(err);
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
