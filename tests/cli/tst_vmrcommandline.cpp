/*
 * Checks vmr's argument grammar two ways: commandLines runs whole command lines in process with
 * vmrInProcess and compares the output, the errors and the status, and
 * commandsOfSeveralListsAndSubcommands hands words straight to VmrCommandLine::read with a
 * VmrSyntax made in the test, for forms no command uses yet. initTestCase writes the fixtures into
 * a temporary folder and fills m_paths; withPaths swaps each "@name" word for its path, so each
 * row is one string split on blanks. The show --json and info outputs are taken from vmr itself in
 * commandLines_data, so those rows check only that every place of an option gives what the plain
 * form gives. Usage is the whole help text, compared whole by the help rows and by every usage
 * error.
 */
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/PublishedLists.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include "cli/VmrCommandLine.h"
#include "common/AppInfo.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

// vmr's grammar: every command line form, the options anywhere until "--", the usage errors and
// the usage text.
class TestVmrCommandLine : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commandLines_data();
    void commandLines();
    void commandsOfSeveralListsAndSubcommands_data();
    void commandsOfSeveralListsAndSubcommands();

private:
    // Swaps each word that is exactly a key of m_paths for its path; any other word, such as "K3",
    // "joe" or "--member", is kept as it is.
    QStringList withPaths(QStringList arguments) const;

    TemporaryFolder m_dir;
    // Filled by initTestCase; a row that names a key not in it passes the word on unchanged, and
    // vmr then reads it as a file name.
    QHash<QString, QString> m_paths; // "@name" in a row: the path of a fixture
};

namespace {

// All ASCII, so every code page that --encoding takes reads it alike and the encoding rows expect
// the same tree. The underscores are written as blanks in every output ("Joe's BBS"); "--Gate"
// starts with two dashes, so it tells a query from an option; K4's flags field is empty, so its
// show line ends with an empty field.
const QByteArray List = "Zone,2,Europe\r\n"                               // K1
                        "Host,240,Net_240\r\n"                            // K2
                        ",14,Joe's_BBS,Lyon,Joe,-Unpublished-,300,CM\r\n" // K3
                        ",15,--Gate,Lyon,Ann,-Unpublished-,300,\r\n";     // K4

// What vmr writes on the output for --help or -h, and on the error stream after each usage error;
// the rows compare it whole, so each change of vmr's usage text is a change here too.
const QString Usage
    = u"usage: vmr --version\n"
      "       vmr tree [--stations=LETTERS] [--with FILE] FILE\n"
      "       vmr show [--stations=LETTERS] [--with FILE] FILE [KEY...]\n"
      "       vmr find [--stations=LETTERS] [--with FILE] FILE QUERY\n"
      "       vmr info [--check] FILE\n"
      "       vmr apply [-o OUT] [--diff-member NAME] LIST DIFF\n"
      "       vmr show --json [--stations=LETTERS] [--with FILE] FILE [KEY...]\n"
      "       vmr find --all [--stations=LETTERS] [--with FILE] FILE QUERY\n"
      "       vmr diff [--json] [--summary] [--old-member NAME] [--new-member NAME] OLD NEW\n"
      "       vmr check [--json] [--ignore RULE[,RULE...]] [--strict] [--against LIST] FILE\n"
      "       vmr history import [--verified-only] [--db PATH] [--network NAME] PATH...\n"
      "       vmr history node [--json] [--db PATH] ADDRESS\n"
      "       vmr history find [--json] [--db PATH] TEXT\n"
      "       vmr history at [--json] [--db PATH] [--network NAME] DATE\n"
      "       vmr history at --text [-o OUT] [--db PATH] [--network NAME] DATE\n"
      "       vmr history lists [--json] [--db PATH]\n"
      "       vmr probe [--json] [--db PATH] [--as ADDRESS] [--timeout S] [--parallel N] FILE ADDRESS...\n"
      "       vmr probe --net ZONE:NET [--json] [--db PATH] [--as ADDRESS] [--timeout S] [--parallel N] FILE\n"
      "LETTERS is any of Z, R, H and N: the zone, region, host and node items that show their\n"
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
      "answer with a session).\n"_s;

// What vmr writes on a usage error: what was wrong, then the usage text.
QString usageError(const QString &why)
{
    // For example usageError(u"no command given"_s) is "vmr: no command given\n" followed by the
    // whole Usage text.
    return u"vmr: "_s + why + u'\n' + Usage;
}

} // namespace

void TestVmrCommandLine::initTestCase()
{
    // A failure in initTestCase ends the test case before any row runs, so no row is read against
    // a fixture that is not there.
    QVERIFY(m_dir.isValid());
    const QByteArray week358 = publishedList("NODELIST.358");
    const QByteArray diff = publishedList("NODEDIFF.365");
    // publishedList answers MissingFile where the published file is not found; the rows need both
    // weeks' files.
    QVERIFY(week358 != MissingFile && diff != MissingFile);
    // two.zip and lists.zip hold a README beside the list, so their rows name the list with
    // --member; @out is a path only, written by the -o rows and removed before each row.
    m_paths = {
        {u"@list"_s, m_dir.write(u"list.txt"_s, List)},
        {u"@zip"_s, m_dir.write(u"two.zip"_s, zipOf({{u"README.TXT"_s, "read me\r\n"}, {u"week.txt"_s, List}}))},
        {u"@358"_s, m_dir.write(u"NODELIST.358"_s, week358)},
        {u"@358zip"_s,
         m_dir.write(u"lists.zip"_s, zipOf({{u"README.TXT"_s, "read me\r\n"}, {u"NODELIST.358"_s, week358}}))},
        {u"@diff"_s, m_dir.write(u"NODEDIFF.365"_s, diff)},
        {u"@diffzip"_s, m_dir.write(u"NODEDIFF.Z65"_s, zipOf({{u"NODEDIFF.365"_s, diff}}))},
        {u"@out"_s, m_dir.filePath(u"out.365"_s)},
    };
}

QStringList TestVmrCommandLine::withPaths(QStringList arguments) const
{
    for (QString &argument : arguments)
        argument = m_paths.value(argument, argument);
    return arguments;
}

void TestVmrCommandLine::commandLines_data()
{
    // The arguments, separated by blanks; "@name" stands for a fixture's path.
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Taken from AppInfo, so the row follows the application's version.
    const QString version = QString::fromUtf16(AppInfo::AppVersion) + u'\n';
    // Each line is the key, a number that grows from zone to host to node, and the item's label
    // with the station name after " - ".
    const QString tree
        = u"K1\t1\tZone 2 - Europe\nK2\t2\tHost 240 - Net 240\nK3\t3\t14 - Joe's BBS\nK4\t3\t15 - --Gate\n"_s;
    // --stations= with an empty value: no item shows its station name.
    const QString bareTree = u"K1\t1\tZone 2\nK2\t2\tHost 240\nK3\t3\t14\nK4\t3\t15\n"_s;
    // Only N: node items keep their station names, zone and host items lose theirs.
    const QString nodeTree = u"K1\t1\tZone 2\nK2\t2\tHost 240\nK3\t3\t14 - Joe's BBS\nK4\t3\t15 - --Gate\n"_s;
    // A zone item's show line: its address marked "(Zone)", the station name, then empty fields.
    const QString k1 = u"K1\t2:2/0  (Zone)\tEurope\t\t\t\t\t\n"_s;
    const QString k3 = u"K3\t2:240/14\tJoe's BBS\tJoe\tLyon\t-Unpublished-\t300\tCM\n"_s;
    const QString k4 = u"K4\t2:240/15\t--Gate\tAnn\tLyon\t-Unpublished-\t300\t\n"_s;
    // find's last line; find --all writes none, hence joe + end for find and joe alone for find
    // --all.
    const QString end = u"Search found no more matches.\n"_s;
    const QString joe = u"K3\t2:240/14\n"_s;
    const QString gate = u"K4\t2:240/15\n"_s;
    // What the forms that the command tests check write, for the other forms to match.
    const QString json = vmrInProcess({u"show"_s, u"--json"_s, m_paths[u"@list"_s], u"K3"_s}).out;
    const QString info = vmrInProcess({u"info"_s, m_paths[u"@list"_s]}).out;
    // apply without -o writes the new list on the output, so it must be the published NODELIST.365
    // byte for byte.
    const QString week365 = QString::fromUtf8(publishedList("NODELIST.365"));
    QVERIFY(json.startsWith(u"{\"key\":\"K3\","_s) && info.startsWith(u"file\t"_s) && !week365.isEmpty());

    // clang-format off
    QTest::newRow("version") << "--version" << 0 << version << "";
    QTest::newRow("tree") << "tree @list" << 0 << tree << "";
    QTest::newRow("tree, stations") << "tree --stations= @list" << 0 << bareTree << "";
    QTest::newRow("tree, stations in lower case") << "tree --stations=n @list" << 0 << nodeTree << "";
    // Neither the empty value nor the repeat is an error: the later --stations=N overrides the
    // first.
    QTest::newRow("tree, stations twice: the last counts") << "tree --stations= --stations=N @list" << 0 << nodeTree << "";
    QTest::newRow("tree, stations after the file") << "tree @list --stations=" << 0 << bareTree << "";
    QTest::newRow("tree, member") << "tree --member week.txt @zip" << 0 << tree << "";
    QTest::newRow("tree, member=") << "tree --member=week.txt @zip" << 0 << tree << "";
    QTest::newRow("tree, member after the file") << "tree @zip --member week.txt" << 0 << tree << "";
    QTest::newRow("tree, member and stations") << "tree --stations=N @zip --member=week.txt" << 0 << nodeTree << "";
    // 866 reads this ASCII list as UTF-8 would, so the tree does not change; only the option's
    // place and form are under test.
    QTest::newRow("tree, encoding") << "tree --encoding 866 @list" << 0 << tree << "";
    QTest::newRow("tree, encoding=, any case") << "tree --encoding=UTF-8 @list" << 0 << tree << "";
    QTest::newRow("tree, encoding after the file") << "tree @list --encoding 437" << 0 << tree << "";
    QTest::newRow("tree, encoding and member") << "tree --encoding=1252 @zip --member=week.txt" << 0 << tree << "";
    QTest::newRow("info, encoding") << "info --encoding 866 @list" << 0 << info << "";
    // --encoding belongs to the list, here NODELIST.358; the result is the same published week
    // 365.
    QTest::newRow("apply, encoding of the list") << "apply --encoding 437 @358 @diff" << 0 << week365 << "";
    QTest::newRow("show --json, encoding") << "show --json --encoding=866 @list K3" << 0 << json << "";
    QTest::newRow("find --all, encoding") << "find --all @list --encoding 437 joe" << 0 << joe << "";
    QTest::newRow("show every item") << "show @list" << 0 << k1 + u"K2\t2:240/0  (Host)\tNet 240\t\t\t\t\t\n"_s + k3 + k4 << "";
    QTest::newRow("show keys") << "show @list K3 K1" << 0 << k3 + k1 << "";
    // Keys are looked up in order and a key of no item does not stop the rest: K1 is still
    // written, K9's message goes on the error stream and the status is 1.
    QTest::newRow("show, a key of no item") << "show @list K9 K1" << 1 << k1 << "vmr: K9: No such item\n";
    QTest::newRow("show, stations") << "show --stations= @list K3" << 0 << k3 << "";
    // An option between keys is read as an option, not as a key, and K3 and K1 keep their order.
    QTest::newRow("show, stations between the keys") << "show @list K3 --stations=Z K1" << 0 << k3 + k1 << "";
    QTest::newRow("show, member between the keys") << "show @zip K3 --member week.txt K1" << 0 << k3 + k1 << "";
    QTest::newRow("find") << "find @list joe" << 0 << joe + end << "";
    QTest::newRow("find, stations") << "find --stations=ZRHN @list joe" << 0 << joe + end << "";
    QTest::newRow("find, stations after the query") << "find @list joe --stations=h" << 0 << joe + end << "";
    // A word of one dash is an operand, here the query, and it finds K4, "--Gate".
    QTest::newRow("find, a query of one dash") << "find @list -gate" << 0 << gate + end << "";
    QTest::newRow("info") << "info @list" << 0 << info << "";
    // --check leaves info's output as it is and only sets the status: 3, the answer is no, for
    // this list.
    QTest::newRow("info --check") << "info --check @list" << 3 << info << "";
    QTest::newRow("info --check twice") << "info --check --check @list" << 3 << info << "";
    QTest::newRow("info --check after the file") << "info @list --check" << 3 << info << "";
    QTest::newRow("apply") << "apply @358 @diff" << 0 << week365 << "";
    // With -o nothing goes on the output; commandLines then compares the file at @out with
    // NODELIST.365.
    QTest::newRow("apply -o") << "apply -o @out @358 @diff" << 0 << "" << "";
    QTest::newRow("apply -o between the files") << "apply @358 -o @out @diff" << 0 << "" << "";
    QTest::newRow("apply -o after the files") << "apply @358 @diff -o @out" << 0 << "" << "";
    QTest::newRow("apply, diff member") << "apply --diff-member NODEDIFF.365 @358 @diffzip" << 0 << week365 << "";
    QTest::newRow("apply, diff member=") << "apply @358 --diff-member=NODEDIFF.365 @diffzip" << 0 << week365 << "";
    QTest::newRow("apply, diff member after the files") << "apply @358 @diffzip --diff-member NODEDIFF.365" << 0 << week365 << "";
    // --member is the list's, wherever it stands: the diff has --diff-member.
    QTest::newRow("apply, list member") << "apply --member NODELIST.358 @358zip @diff" << 0 << week365 << "";
    QTest::newRow("apply, list member between the files") << "apply @358zip --member NODELIST.358 @diff" << 0 << week365 << "";
    QTest::newRow("apply, list member after the files") << "apply @358zip @diff --member=NODELIST.358" << 0 << week365 << "";
    // Each archive gets its own member, whatever the order of the two options after the files.
    QTest::newRow("apply, both members") << "apply @358zip @diffzip --diff-member NODEDIFF.365 --member NODELIST.358" << 0 << week365 << "";
    QTest::newRow("show --json") << "show --json @list K3" << 0 << json << "";
    QTest::newRow("show --json after the file") << "show @list --json K3" << 0 << json << "";
    QTest::newRow("show --json after the keys") << "show @list K3 --json" << 0 << json << "";
    QTest::newRow("show --json, stations before it") << "show --stations= --json @list K3" << 0 << json << "";
    QTest::newRow("show --json, stations after it") << "show --json --stations= @list K3" << 0 << json << "";
    QTest::newRow("show --json, member") << "show --json --member week.txt @zip K3" << 0 << json << "";
    QTest::newRow("find --all") << "find --all @list joe" << 0 << joe << "";
    QTest::newRow("find --all, stations") << "find --all --stations=N @list joe" << 0 << joe << "";
    QTest::newRow("find --all between the operands") << "find @list --all joe" << 0 << joe << "";
    QTest::newRow("find --all after the query") << "find @list joe --all" << 0 << joe << "";

    // "--" ends the options: what follows is an operand, even "--" itself.
    QTest::newRow("-- before the file") << "tree -- @list" << 0 << tree << "";
    QTest::newRow("-- at the end") << "tree @list --" << 0 << tree << "";
    QTest::newRow("-- between options and operands") << "show --json @list -- K3" << 0 << json << "";
    // After "--", "--stations=" is a key like any other: it matches no item, K3 is still written
    // and the status is 1.
    QTest::newRow("a key after --") << "show @list -- --stations= K3" << 1 << k3 << "vmr: --stations=: No such item\n";
    QTest::newRow("-- after --") << "show @list -- --" << 1 << "" << "vmr: --: No such item\n";
    QTest::newRow("a query after --") << "find @list -- --gate" << 0 << gate + end << "";
    QTest::newRow("a query after --, find --all") << "find --all @list -- --gate" << 0 << gate << "";
    // The word after --member is its value even when it looks like an option: "--json" is taken as
    // the member's name, and the archive holds no such file.
    QTest::newRow("a value is the next argument, whatever it is") << "tree @zip --member --json" << 1 << ""
        << u"vmr: %1: The archive holds no file named \"--json\".\n"_s.arg(m_paths[u"@zip"_s]);

    // The usage text asked for: on the output, status 0, whatever else is given.
    QTest::newRow("help") << "--help" << 0 << Usage << "";
    QTest::newRow("-h") << "-h" << 0 << Usage << "";
    QTest::newRow("help for a command") << "tree --help" << 0 << Usage << "";
    QTest::newRow("-h for a command") << "show -h" << 0 << Usage << "";
    QTest::newRow("help among the operands") << "find --all @list joe --help" << 0 << Usage << "";
    // A help request wins over everything else on the line, here an unknown option and two
    // operands, and gives status 0.
    QTest::newRow("help with a usage error") << "tree --fast a b -h" << 0 << Usage << "";
    QTest::newRow("help before anything else") << "--help tree" << 0 << Usage << "";
    // After "--", "--help" and "-h" are keys, each with its own message, and no usage text is
    // written.
    QTest::newRow("help after -- is an operand") << "show @list -- --help -h" << 1 << ""
        << "vmr: --help: No such item\nvmr: -h: No such item\n";

    // Usage errors: status 2, what was wrong on one line and the usage text, nothing written.
    QTest::newRow("nothing") << "" << 2 << "" << usageError(u"no command given"_s);
    QTest::newRow("unknown command") << "list x" << 2 << "" << usageError(u"unknown command: list"_s);
    QTest::newRow("a command of two words given one") << "history" << 2 << "" << usageError(u"history needs one of: import, node, find, at, lists"_s);
    QTest::newRow("its second word unknown") << "history when 2:250/13" << 2 << "" << usageError(u"history needs one of: import, node, find, at, lists"_s);
    QTest::newRow("unknown option with a value") << "tree --fast=yes a" << 2 << "" << usageError(u"tree takes no option --fast"_s);
    QTest::newRow("version with more") << "--version x" << 2 << "" << usageError(u"--version takes no operand; 1 operand given"_s);
    QTest::newRow("version with an option") << "--version --member x" << 2 << "" << usageError(u"--version takes no option --member"_s);
    // Options are only read after the command: the first word is always taken as the command.
    QTest::newRow("an option before the command") << "--stations=Z tree a" << 2 << "" << usageError(u"unknown command: --stations=Z"_s);
    QTest::newRow("tree without a file") << "tree" << 2 << "" << usageError(u"tree takes FILE; 0 operands given"_s);
    QTest::newRow("tree with two files") << "tree a b" << 2 << "" << usageError(u"tree takes FILE; 2 operands given"_s);
    // After "--", "--stations=Z" is a second FILE, so the count is 2.
    QTest::newRow("an option after -- is an operand") << "tree a -- --stations=Z" << 2 << "" << usageError(u"tree takes FILE; 2 operands given"_s);
    QTest::newRow("show without a file") << "show" << 2 << "" << usageError(u"show takes FILE [KEY...]; 0 operands given"_s);
    QTest::newRow("find without a query") << "find a" << 2 << "" << usageError(u"find takes FILE QUERY; 1 operand given"_s);
    QTest::newRow("find with two queries") << "find a b c" << 2 << "" << usageError(u"find takes FILE QUERY; 3 operands given"_s);
    QTest::newRow("info without a file") << "info" << 2 << "" << usageError(u"info takes FILE; 0 operands given"_s);
    QTest::newRow("info with two") << "info a b" << 2 << "" << usageError(u"info takes FILE; 2 operands given"_s);
    QTest::newRow("--check after -- is a file") << "info -- --check a" << 2 << "" << usageError(u"info takes FILE; 2 operands given"_s);
    QTest::newRow("apply with one file") << "apply a" << 2 << "" << usageError(u"apply takes LIST DIFF; 1 operand given"_s);
    QTest::newRow("apply with three") << "apply a b c" << 2 << "" << usageError(u"apply takes LIST DIFF; 3 operands given"_s);
    QTest::newRow("show --json without a file") << "show --json" << 2 << "" << usageError(u"show --json takes FILE [KEY...]; 0 operands given"_s);
    QTest::newRow("find --all without a query") << "find --all a" << 2 << "" << usageError(u"find --all takes FILE QUERY; 1 operand given"_s);
    QTest::newRow("find --all with two queries") << "find --all a b c" << 2 << "" << usageError(u"find --all takes FILE QUERY; 3 operands given"_s);
    QTest::newRow("unknown option") << "tree --fast a" << 2 << "" << usageError(u"tree takes no option --fast"_s);
    QTest::newRow("unknown option after the file") << "tree a --fast" << 2 << "" << usageError(u"tree takes no option --fast"_s);
    QTest::newRow("bad station letter") << "tree --stations=ZX a" << 2 << "" << usageError(u"--stations: X is none of the letters Z, R, H and N"_s);
    QTest::newRow("bad station letter for find") << "find --stations=Q a b" << 2 << "" << usageError(u"--stations: Q is none of the letters Z, R, H and N"_s);
    // --stations takes its value only after "="; with a blank, ZN is not taken as its value.
    QTest::newRow("stations without =") << "tree --stations ZN a" << 2 << "" << usageError(u"--stations needs a value: --stations=LETTERS"_s);
    QTest::newRow("history import without a path") << "history import --db x" << 2 << "" << usageError(u"history import takes PATH...; 0 operands given"_s);
    QTest::newRow("history node with two") << "history node a b" << 2 << "" << usageError(u"history node takes ADDRESS; 2 operands given"_s);
    QTest::newRow("history lists with an operand") << "history lists x" << 2 << "" << usageError(u"history lists takes no operand; 1 operand given"_s);
    QTest::newRow("--db without its value") << "history lists --db" << 2 << "" << usageError(u"--db needs a value: --db PATH"_s);
    // Twice is refused even when the two forms differ, "--db a" and "--db=b".
    QTest::newRow("--db given twice") << "history lists --db a --db=b" << 2 << "" << usageError(u"--db is given twice"_s);
    QTest::newRow("--verified-only for a question") << "history lists --verified-only" << 2 << "" << usageError(u"history lists takes no option --verified-only"_s);
    QTest::newRow("--member for history") << "history import --member x a" << 2 << "" << usageError(u"history import takes no option --member"_s);
    QTest::newRow("history at's text as JSON") << "history at --text --json 2000-01-01" << 2 << "" << usageError(u"history at --text takes no option --json"_s);
    QTest::newRow("history at's records to a file") << "history at -o out 2000-01-01" << 2 << "" << usageError(u"history at takes no option -o"_s);
    QTest::newRow("a switch with a value") << "info --check=yes a" << 2 << "" << usageError(u"--check takes no value"_s);
    QTest::newRow("-o without a path") << "apply a b -o" << 2 << "" << usageError(u"-o needs a value: -o OUT"_s);
    QTest::newRow("-o alone") << "apply -o" << 2 << "" << usageError(u"-o needs a value: -o OUT"_s);
    QTest::newRow("-o twice") << "apply -o x -o y a b" << 2 << "" << usageError(u"-o is given twice"_s);
    // "-o=x" is no form of -o, so it is an operand and apply counts three.
    QTest::newRow("-o= is no option") << "apply -o=x a b" << 2 << "" << usageError(u"apply takes LIST DIFF; 3 operands given"_s);
    QTest::newRow("--member without a name") << "tree a --member" << 2 << "" << usageError(u"--member needs a value: --member NAME"_s);
    QTest::newRow("--member twice") << "tree --member=x --member=y a" << 2 << "" << usageError(u"--member is given twice"_s);
    // A second --member for the same one list is refused wherever it stands, before or after the
    // file.
    QTest::newRow("--member again after the file") << "tree --member x a --member y" << 2 << "" << usageError(u"--member is given twice"_s);
    // Only 437, 866, 1252 and utf-8 are taken; any other code page is a usage error.
    QTest::newRow("--encoding of no code page") << "tree --encoding 850 a" << 2 << "" << usageError(u"--encoding takes 437, 866, 1252 or utf-8"_s);
    QTest::newRow("--encoding= of no code page") << "find a b --encoding=cp866" << 2 << "" << usageError(u"--encoding takes 437, 866, 1252 or utf-8"_s);
    QTest::newRow("--encoding empty") << "show --encoding= a" << 2 << "" << usageError(u"--encoding takes 437, 866, 1252 or utf-8"_s);
    QTest::newRow("--encoding without a value") << "tree a --encoding" << 2 << "" << usageError(u"--encoding needs a value: --encoding CP"_s);
    QTest::newRow("--encoding twice") << "info --encoding 866 --encoding=437 a" << 2 << "" << usageError(u"--encoding is given twice"_s);
    QTest::newRow("--encoding for history") << "history lists --encoding 866" << 2 << "" << usageError(u"history lists takes no option --encoding"_s);
    QTest::newRow("--diff-member without a name") << "apply a b --diff-member" << 2 << "" << usageError(u"--diff-member needs a value: --diff-member NAME"_s);
    // A repeat is refused even with the same value.
    QTest::newRow("--diff-member twice") << "apply --diff-member=x a b --diff-member=x" << 2 << "" << usageError(u"--diff-member is given twice"_s);
    QTest::newRow("--check for tree") << "tree --check a" << 2 << "" << usageError(u"tree takes no option --check"_s);
    QTest::newRow("-o for info") << "info -o x a" << 2 << "" << usageError(u"info takes no option -o"_s);
    QTest::newRow("-o for find, after the query") << "find a b -o x" << 2 << "" << usageError(u"find takes no option -o"_s);
    QTest::newRow("--diff-member for show") << "show --diff-member=x a" << 2 << "" << usageError(u"show takes no option --diff-member"_s);
    QTest::newRow("--stations for info") << "info --stations=Z a" << 2 << "" << usageError(u"info takes no option --stations"_s);
    QTest::newRow("--json for tree") << "tree --json a" << 2 << "" << usageError(u"tree takes no option --json"_s);
    QTest::newRow("--all for show") << "show --all a" << 2 << "" << usageError(u"show takes no option --all"_s);
    QTest::newRow("--json for find") << "find --json a b" << 2 << "" << usageError(u"find takes no option --json"_s);
    QTest::newRow("--check for show --json") << "show --json --check a" << 2 << "" << usageError(u"show --json takes no option --check"_s);
    QTest::newRow("--json twice") << "show --json --json a" << 2 << "" << usageError(u"--json is given twice"_s);
    QTest::newRow("--all twice") << "find --all a --all b" << 2 << "" << usageError(u"--all is given twice"_s);
    // --json picks the form show --json wherever it stands, so --all, though given before it, is
    // refused by that form.
    QTest::newRow("--json and --all") << "show --all --json a" << 2 << "" << usageError(u"show --json takes no option --all"_s);
    // clang-format on
}

// Removes @out before each row, so a file left by an earlier row cannot pass the check of a later
// one.
void TestVmrCommandLine::commandLines()
{
    QFETCH(QString, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString written = m_paths[u"@out"_s];
    QFile::remove(written);
    // SkipEmptyParts turns the empty row into no words at all instead of one empty word.
    const QStringList words = arguments.split(u' ', Qt::SkipEmptyParts);
    const VmrResult result = vmrInProcess(withPaths(words));
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
    // Only rows that name @out check the file, and with -o the file must be the published week
    // 365.
    if (words.contains(u"@out"_s))
        QCOMPARE(readFile(written), publishedList("NODELIST.365"));
}

void TestVmrCommandLine::commandsOfSeveralListsAndSubcommands_data()
{
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("arguments"); // separated by blanks
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("operands"); // separated by blanks
    // "," means two lists, neither with a member; "x," means x for the first list and none for the
    // second.
    QTest::addColumn<QString>("members");  // --member of each list, separated by commas; empty for none

    // clang-format off
    QTest::newRow("two lists") << "diff" << "diff a b" << true << "a b" << ",";
    QTest::newRow("a member before the first list") << "diff" << "diff --member x a b" << true << "a b" << "x,";
    QTest::newRow("a member before the second list") << "diff" << "diff a --member=x b" << true << "a b" << ",x";
    // A member after the last list is taken as that list's, as a member before a list is taken as
    // the next one's.
    QTest::newRow("a member after the last list: the last one's") << "diff" << "diff a b --member x" << true << "a b" << ",x";
    QTest::newRow("a member for each list") << "diff" << "diff --member x a --member y b" << true << "a b" << "x,y";
    // Two members for the same last list, one before it and one after it, are refused.
    QTest::newRow("a member before and after the last list") << "diff" << "diff a --member x b --member y" << false << "" << "";
    QTest::newRow("two members before the first list") << "diff" << "diff --member x --member y a b" << false << "" << "";
    // After "--", "--member" is an operand, so diff gets three operands and the line is refused.
    QTest::newRow("a member after --") << "diff" << "diff a -- --member b" << false << "" << "";
    QTest::newRow("selecting switches") << "diff --json --all" << "diff --json --all a b" << true << "a b" << ",";
    QTest::newRow("selecting switches in the other order") << "diff --json --all" << "diff --all --json a b" << true << "a b" << ",";
    QTest::newRow("selecting switches among the operands") << "diff --json --all" << "diff a --all b --json" << true << "a b" << ",";
    // A syntax that has several selecting switches reads a line only when every one of them is
    // given.
    QTest::newRow("a selecting switch missing") << "diff --json --all" << "diff --json a b" << false << "" << "";
    QTest::newRow("a selecting switch for a command without") << "diff" << "diff --json a b" << false << "" << "";
    // Only one member is checked here, the first list's, and it is x.
    QTest::newRow("subcommand") << "history import" << "history import a --member x b" << true << "a b" << "x";
    QTest::newRow("subcommand missing") << "history import" << "history a" << false << "" << "";
    QTest::newRow("another subcommand") << "history import" << "history node a" << false << "" << "";
    // An option before the subcommand is refused: the subcommand must follow the command's word.
    QTest::newRow("an option before the subcommand") << "history import" << "history --member=x import a" << false << "" << "";
    QTest::newRow("subcommand without its operand") << "history import" << "history import" << false << "" << "";
    // clang-format on
}

// The grammar of the commands to come: several lists, several selecting switches, subcommands.
void TestVmrCommandLine::commandsOfSeveralListsAndSubcommands()
{
    QFETCH(QString, syntax);
    QFETCH(QString, arguments);
    QFETCH(bool, read);
    QFETCH(QString, operands);
    QFETCH(QString, members);

    // Made here, not taken from vmr: the first diff entry has no selecting switch and names
    // Stations in its third field; the second needs both --json and --all; the history entry has
    // neither.
    const QHash<QString, VmrSyntax> syntaxes = {
        {u"diff"_s, {"diff"_L1, {}, VmrOption::Stations, "OLD NEW"_L1, 2}},
        {u"diff --json --all"_s, {"diff"_L1, VmrOption::Json | VmrOption::All, {}, "OLD NEW"_L1, 2}},
        {u"history import"_s, {"history import"_L1, {}, {}, "FILE..."_L1, 1}},
    };
    // A syntax column that names no entry fails here, instead of being read with an empty syntax.
    QVERIFY(syntaxes.contains(syntax));
    // Split on single blanks without SkipEmptyParts, so rows must not hold two blanks in a row.
    const std::optional<VmrCommandLine> line = VmrCommandLine::read(arguments.split(u' '), syntaxes[syntax]);
    QCOMPARE(line.has_value(), read);
    // A refused line ends the row: there are no operands or members to compare.
    if (!line)
        return;
    QCOMPARE(line->operands(), operands.split(u' '));
    const QStringList memberOfList = members.split(u',');
    // Each entry of members is compared with the member of that list; a list with no member gives
    // nullopt, compared as an empty string, so "," checks that both lists have none.
    for (qsizetype list = 0; list < memberOfList.size(); ++list)
        QCOMPARE(line->listValue(list, VmrOption::Member).value_or(QString()), memberOfList.at(list));
}

VELMORA_TEST_GUILESS_MAIN(TestVmrCommandLine)
#include "tst_vmrcommandline.moc"
