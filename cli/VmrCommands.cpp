#include "cli/VmrCommands.h"

#include "cli/VmrCheck.h"
#include "cli/VmrCommandLine.h"
#include "cli/VmrDiff.h"
#include "cli/VmrEntryCommands.h"
#include "cli/VmrHistory.h"
#include "cli/VmrItems.h"
#include "cli/VmrOutput.h"
#include "cli/VmrProbe.h"
#include "cli/VmrPublished.h"
#include "cli/VmrStatus.h"
#include "common/AppInfo.h"
#include "common/TextCodec.h"
#include "nodelist/search/SearchSession.h"
#include "nodelist/tree/NodeDetails.h"
#include "nodelist/tree/NodelistLoader.h"

#include <QFileInfo>
#include <QIODevice>

#include <charconv>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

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

int runTree(const NodeStore &tree, const VmrCommandLine &, VmrOutput &out, VmrOutput &)
{
    std::string text;
    forEachItemInTreeOrder(tree, out, [&](qsizetype item) {
        const QByteArrayView record = tree.record(item);
        if (!tree.isKeyedByLine(item)) {
            writeItemKey(out, tree, item);
            out << '\t' << qsizetype(tree.depth(item)) << '\t';
            text.clear();
            tree.appendText(item, text);
            out.value(QByteArrayView(text));
            out << '\n';
            return;
        }
        // The key, the depth and a tab, the text, the line end.
        char *at = out.room(MostKeyBytes + MostDepthBytes + size_t(record.size() + ItemTextExtra) + 1);
        at = writeKey(at, tree.line(item));
        at = std::to_chars(at, at + MostDepthBytes - 1, tree.depth(item)).ptr;
        *at++ = '\t';
        if (isPlainRecord(record)) {
            at = writeAsciiItemText(at, record, tree.recordClass(item), tree.options());
            *at++ = '\n';
            out.commit(at);
        } else {
            out.commit(at);
            text.clear();
            tree.appendText(item, text);
            out.value(QByteArrayView(text));
            out << '\n';
        }
    });
    return VmrStatus::Done;
}

void printDetails(const NodeStore &tree, qsizetype item, NodeDetailBytes &details, VmrOutput &out)
{
    const QByteArrayView record = tree.record(item);
    if (!tree.isKeyedByLine(item)) {
        writeItemKey(out, tree, item);
        if (const std::optional<std::array<QByteArrayView, 7>> texts = details.of(item)) {
            for (const QByteArrayView text : *texts) {
                out << '\t';
                out.value(text);
            }
        }
        out << '\n';
        return;
    }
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
int runShow(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    NodeDetailBytes details(tree);
    return forEachItemNamed(tree, line.operands().mid(1), out, err,
                            [&](qsizetype item) { printDetails(tree, item, details, out); });
}

// Presses Search again and again after a fresh load, with item 1 selected and no click between
// the presses, and prints what each press selects until one ends the search. The answer is no when
// the first press finds nothing.
int runFind(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &)
{
    const SearchQuery query = SearchQuery::parse(line.operands().at(1));
    SearchSession session(&tree);
    bool foundAny = false;
    for (bool searching = !tree.isEmpty(); searching;) {
        const SearchOutcome outcome = session.press(query);
        foundAny = foundAny || outcome.result == SearchOutcome::Result::Found
            || outcome.result == SearchOutcome::Result::FoundNoItem;
        switch (outcome.result) {
        case SearchOutcome::Result::Found: {
            const std::optional<NodeDetails> details = deriveNodeDetails(tree, outcome.item);
            writeItemKey(out, tree, outcome.item);
            out << '\t';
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
    return foundAny ? VmrStatus::Done : VmrStatus::No;
}

int runVersion(const VmrCommandLine &, VmrOutput &out, VmrOutput &)
{
    out << TextCodec::encodeText(QString::fromUtf16(AppInfo::AppVersion)) << '\n';
    return VmrStatus::Done;
}

// A command's own work, on what the shared code made ready for it: the command line alone, or
// also its (first) list opened, or that list's tree loaded.
using RunPlain = int (*)(const VmrCommandLine &line, VmrOutput &out, VmrOutput &err);
using RunOnList = int (*)(OpenedList list, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err);
using RunOnTree = int (*)(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err);

struct Command
{
    VmrSyntax syntax;
    std::variant<RunPlain, RunOnList, RunOnTree> run;
};

constexpr VmrOptions ProbeOptions = VmrOption::Json | VmrOption::As | VmrOption::Timeout | VmrOption::Parallel
    | VmrOption::Db;

// Every command, in the order of the usage text.
const Command Commands[] = {
    {{"--version"_L1, {}, {}, {}, 0}, runVersion},
    {{"tree"_L1, {}, VmrOption::Stations | VmrOption::With, "FILE"_L1, 1}, runTree},
    {{"show"_L1, {}, VmrOption::Stations | VmrOption::With, "FILE [KEY...]"_L1, 1}, runShow},
    {{"find"_L1, {}, VmrOption::Stations | VmrOption::With, "FILE QUERY"_L1, 1}, runFind},
    {{"info"_L1, {}, VmrOption::Check, "FILE"_L1, 1}, VmrPublished::runInfo},
    {{"apply"_L1, {}, VmrOption::Output | VmrOption::DiffMember, "LIST DIFF"_L1, 1}, VmrPublished::runApply},
    {{"show"_L1, VmrOption::Json, VmrOption::Stations | VmrOption::With, "FILE [KEY...]"_L1, 1}, runShowJson},
    {{"find"_L1, VmrOption::All, VmrOption::Stations | VmrOption::With, "FILE QUERY"_L1, 1}, runFindAll},
    {{"diff"_L1, {}, VmrOption::Json | VmrOption::Summary | VmrOption::OldMember | VmrOption::NewMember, "OLD NEW"_L1, 2},
     VmrDiff::runDiff},
    {{"check"_L1, {}, VmrOption::Json | VmrOption::Ignore | VmrOption::Strict | VmrOption::Against, "FILE"_L1, 1},
     VmrCheck::runCheck},
    {{"history import"_L1, {}, VmrOption::VerifiedOnly | VmrOption::Db | VmrOption::Network, "PATH..."_L1, 0},
     VmrHistory::runImport},
    {{"history node"_L1, {}, VmrOption::Json | VmrOption::Db, "ADDRESS"_L1, 0}, VmrHistory::runNode},
    {{"history find"_L1, {}, VmrOption::Json | VmrOption::Db, "TEXT"_L1, 0}, VmrHistory::runFind},
    {{"history at"_L1, {}, VmrOption::Json | VmrOption::Db | VmrOption::Network, "DATE"_L1, 0}, VmrHistory::runAt},
    {{"history at"_L1, VmrOption::Text, VmrOption::Output | VmrOption::Db | VmrOption::Network, "DATE"_L1, 0},
     VmrHistory::runAtText},
    {{"history lists"_L1, {}, VmrOption::Json | VmrOption::Db, {}, 0}, VmrHistory::runLists},
    {{"probe"_L1, {}, ProbeOptions, "FILE ADDRESS..."_L1, 1}, runProbe},
    {{"probe"_L1, VmrOption::Net, ProbeOptions, "FILE"_L1, 1}, runProbe},
};

void writeUsage(VmrOutput &to)
{
    QByteArrayView lead = "usage: ";
    for (const Command &command : Commands) {
        to << lead << QByteArrayView(VmrCommandLine::usageLine(command.syntax)) << '\n';
        lead = "       ";
    }
    to << "LETTERS is any of Z, R, H and N: the zone, region, host and node items that show their\n"
          "station names (default ZRHN).\n"
          "KEY is an item's key as tree writes it (K42), or a full address Z:N/F or Z:N/F.P for every\n"
          "item at that address.\n"
          "A FILE, LIST, DIFF, OLD or NEW may be packed in an archive; --member NAME (every command)\n"
          "chooses the list's file in it when the archive holds several.\n"
          "--encoding CP (not for history) reads the list named after it in code page CP: 437, 866,\n"
          "1252 or utf-8. Without it a list is UTF-8 when its bytes are valid UTF-8, else 1252.\n"
          "A FILE may be a pointlist (Boss, Poss or Point format): its points stand under their bosses;\n"
          "--zone N gives the zone of bosses written without one.\n"
          "--with FILE (tree, show and find) adds a list beside the first, again for each list; tree\n"
          "then shows each list's item above its zones, and show and find go across all lists.\n"
          "diff compares OLD with NEW, or with OLD brought up to date when NEW is a NODEDIFF for it.\n"
          "check tells every fault of a list, a segment or a pointlist, FILE:LINE:COLUMN: and the rule;\n"
          "--against LIST adds what the segment FILE would change in LIST, as diff writes it.\n"
          "history keeps every list imported in one store (--db PATH, by default\n"
          "$XDG_DATA_HOME/Velmora/history.sqlite); its dates are YYYY-MM-DD. history at --text writes\n"
          "the list's text byte for byte as it was imported, to the file OUT with -o (whole or not at all).\n"
          "probe tests nodes over the network, as the calling side of a binkp session that sends no\n"
          "password, mail or file: the nodes at the ADDRESSes, or every binkp node of --net ZONE:NET.\n"
          "--as ADDRESS is your own address (else the one the viewer keeps), --timeout S the time\n"
          "limit of each wait (10), --parallel N the connections at once (16 at most). One line per\n"
          "address and address family; the results are kept where the history store is.\n"
          "--help or -h, alone or after a command, writes this text.\n"
          "Exit status: 0 done or yes, 1 an error, 2 a usage error, 3 the answer is no (for diff: the\n"
          "lists differ; for check: it found errors, or warnings with --strict; for probe: a node did not\n"
          "answer with a session).\n";
}

// What was wrong, on one line, and the usage text.
int usageError(const QString &why, VmrOutput &err)
{
    writeMessage(err, why);
    writeUsage(err);
    return VmrStatus::UsageError;
}

// A first word that names no command, or only the first word of commands of two ("history").
QString unknownCommandFault(const QString &word)
{
    QStringList seconds;
    for (const Command &command : Commands) {
        const QStringList words = QString(command.syntax.name).split(u' ');
        if (words.size() == 2 && words.constFirst() == word && !seconds.contains(words.constLast()))
            seconds.append(words.constLast());
    }
    if (seconds.isEmpty())
        return u"unknown command: "_s + word;
    return u"%1 needs one of: %2"_s.arg(word, seconds.join(u", "_s));
}

// What was wrong with a command line that no command reads, told by the command it names most
// closely.
QString faultOf(const QStringList &arguments)
{
    const Command *closest = nullptr;
    int closeness = 0;
    for (const Command &command : Commands) {
        if (const int named = VmrCommandLine::closeness(arguments, command.syntax); named > closeness) {
            closest = &command;
            closeness = named;
        }
    }
    if (!closest)
        return arguments.isEmpty() ? u"no command given"_s : unknownCommandFault(arguments.constFirst());
    QString fault;
    VmrCommandLine::read(arguments, closest->syntax, &fault);
    return fault;
}

// The tree of the command's lists, nodelists or pointlists, the first and those --with adds;
// nothing, with a message, when memory runs out, a pointlist mixes formats, or its bosses lack a
// zone that --zone would give.
std::optional<NodeStore> treeOfLists(std::vector<OpenedList> opened, const VmrCommandLine &line, VmrOutput &err)
{
    std::vector<ListToLoad> lists;
    for (size_t k = 0; k < opened.size(); ++k) {
        const QString file = line.listFile(qsizetype(k));
        lists.push_back(
            {std::move(opened[k].content), opened[k].encoding, QFileInfo(file).fileName(), line.zone(qsizetype(k))});
    }
    LoadedTree loaded = loadLists(std::move(lists), line.stations());
    if (loaded.tree)
        return std::move(loaded.tree);
    const QString path = line.listFile(loaded.failedList);
    if (loaded.error.isEmpty())
        writeMessage(err, path, FileContent::errorText(FileContent::Error::OutOfMemory));
    else if (loaded.kind == PointlistKind::Nodelist)
        writeMessage(err, path, loaded.error);
    else
        writeMessage(err, path, loaded.error + u" --zone N gives the zone."_s);
    return std::nullopt;
}

// Opens the list `list` of the command line; nothing, with a message, when it cannot be opened.
std::optional<OpenedList> openListOf(const VmrCommandLine &line, qsizetype list, VmrOutput &err)
{
    return VmrPublished::openList(line.listFile(list), line.listValue(list, VmrOption::Member),
                                  VmrCommandLine::nameOf(VmrOption::Member), line.encoding(list), err);
}

// Opens the command's lists when the command works on them, then runs it, loading their tree when
// the command works on that; status 1 when a list cannot be opened or loaded, is a NODEDIFF where a
// tree is needed, or changed while the command read it.
int run(const Command &command, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    if (const RunPlain *runPlain = std::get_if<RunPlain>(&command.run))
        return (*runPlain)(line, out, err);
    if (const RunOnList *runOnList = std::get_if<RunOnList>(&command.run)) {
        std::optional<OpenedList> list = openListOf(line, 0, err);
        if (!list)
            return VmrStatus::Failed;
        const FileStamp stamp = list->content.stamp();
        const int status = (*runOnList)(std::move(*list), line, out, err);
        return VmrPublished::refuseChanged(line.listFile(0), stamp, out, err) ? VmrStatus::Failed : status;
    }
    std::vector<OpenedList> lists;
    std::vector<FileStamp> stamps;
    for (qsizetype k = 0; k < line.listCount(); ++k) {
        std::optional<OpenedList> list = openListOf(line, k, err);
        if (!list || VmrPublished::refuseNodediff(line.listFile(k), *list, err))
            return VmrStatus::Failed;
        stamps.push_back(list->content.stamp());
        lists.push_back(std::move(*list));
    }
    const std::optional<NodeStore> tree = treeOfLists(std::move(lists), line, err);
    int status = tree ? std::get<RunOnTree>(command.run)(*tree, line, out, err) : VmrStatus::Failed;
    for (qsizetype k = 0; k < line.listCount(); ++k) {
        if (VmrPublished::refuseChanged(line.listFile(k), stamps[size_t(k)], out, err))
            status = VmrStatus::Failed;
    }
    return status;
}

int runCommand(const QStringList &arguments, VmrOutput &out, VmrOutput &err)
{
    if (VmrCommandLine::asksForHelp(arguments)) {
        writeUsage(out);
        return VmrStatus::Done;
    }
    for (const Command &command : Commands) {
        if (const std::optional<VmrCommandLine> line = VmrCommandLine::read(arguments, command.syntax))
            return run(command, *line, out, err);
    }
    return usageError(faultOf(arguments), err);
}

} // namespace

int runVmr(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    VmrOutput output(out);
    VmrOutput errors(err);
    const int status = runCommand(arguments, output, errors);
    // Output cut short must not pass for output complete: `vmr tree L > out && use out`.
    if (!output.flush()) {
        writeMessage(errors, QStringLiteral("write error"), output.errorString());
        return VmrStatus::Failed;
    }
    return status;
}
