#pragma once

#include "common/TextCodec.h"
#include "nodelist/check/CheckFinding.h"
#include "nodelist/lines/NodelistRecord.h"

#include <QByteArray>
#include <QFlags>
#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

// The options vmr knows. Each command takes some of them (see VmrSyntax); what each one is, its
// name, its value and whether it may be given twice, VmrCommandLine knows.
enum class VmrOption : unsigned {
    Json = 0x01,          // --json: show writes JSON
    All = 0x02,           // --all: find finds every item at once
    Stations = 0x04,      // --stations=LETTERS: the tree levels whose items show their station names
    Check = 0x08,         // --check: info fails unless the CRC is verified
    Output = 0x10,        // -o OUT: apply and history at --text write to the file OUT
    DiffMember = 0x20,    // --diff-member NAME: the diff's file in an archive
    Member = 0x40,        // --member NAME: a list's file in an archive; a per-list option
    OldMember = 0x80,     // --old-member NAME: the old list's file in an archive, for diff
    NewMember = 0x100,    // --new-member NAME: the new list's file in an archive, for diff
    Summary = 0x200,      // --summary: diff counts the changes instead of listing them
    Db = 0x400,           // --db PATH: the history store the history commands use
    VerifiedOnly = 0x800, // --verified-only: history import skips lists whose CRC is not verified
    Encoding = 0x1000,    // --encoding CP: how a list's text is read; a per-list option
    Zone = 0x2000,        // --zone N: the zone of a pointlist's bosses written without one; per list
    With = 0x4000,        // --with FILE: one more list beside the first; may be given again
    Network = 0x8000,     // --network NAME: history import files lists whose header names none there;
                          // history at answers for that network
    Ignore = 0x10000,     // --ignore RULE[,RULE...]: check leaves these rules' findings out
    Strict = 0x20000,     // --strict: check counts warnings as errors for its status
    Against = 0x40000,    // --against LIST: check tells what a segment would change in LIST
    As = 0x80000,         // --as ADDRESS: the caller's own address, for probe
    Timeout = 0x100000,   // --timeout S: probe's time limit, in seconds
    Parallel = 0x200000,  // --parallel N: probe's connections at once
    Net = 0x400000,       // --net ZONE:NET: probe tests the binkp nodes of a net
    Text = 0x800000,      // --text: history at writes the list's text as it was imported
};
Q_DECLARE_FLAGS(VmrOptions, VmrOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(VmrOptions)

// What a command's command line looks like:
//
//     vmr NAME [OPTIONS] OPERANDS
//
// where NAME is a command or a command and its subcommand ("history import"), and the options
// may stand anywhere among the operands.
struct VmrSyntax
{
    QLatin1StringView name;
    // Switches that select this command among those of its name: all of them must be given, in
    // any order, such as `--json` for `show --json`.
    VmrOptions selecting;
    // The other options it takes; every command with lists takes the per-list options too.
    VmrOptions options;
    // The operands as the usage line shows them, such as `FILE [KEY...]`: a word in brackets may
    // be left out, and one with `...` stands for any number. This is also the count it takes.
    QLatin1StringView operands;
    // How many of the first operands are lists, which the per-list options apply to.
    qsizetype lists;
};

// A command line read by vmr's grammar: its operands and the options given.
//
// Options may stand before, between or after the operands until `--`, after which every argument
// is an operand. An argument is an option when it starts with `--` or is a short option's name
// (`-o`); any other, such as `-` or `-5`, is an operand. A value follows its option as the next
// argument, whatever that is (`-o OUT`, `--member NAME`), or after `=` in the same one
// (`--member=NAME`, `--stations=LETTERS`), in the forms each option takes. A selecting switch may
// take a value too (`probe --net ZONE:NET`).
//
// A per-list option (`--member`, `--encoding`, `--zone`) applies to the list named next after it,
// as an operand or by `--with FILE`; one that stands after the last list named applies to that
// last list, so `vmr tree FILE --member NAME` names FILE's member.
//
// The lists are numbered from 0: first the operands that are lists, then the files `--with` names,
// in the order given.
//
// `--help` and `-h` before `--` ask for the usage text, whatever else is given (asksForHelp);
// after `--` they are operands like any other.
//
// `--check` may be given twice, and `--stations` too (the last one counts); every other option
// at most once, or once for each list for a per-list option.
class VmrCommandLine
{
public:
    // The command line `arguments` (without the program's name) for `syntax`. Nothing when it is
    // not one: another command's name, a switch of `selecting` missing, an option the command
    // does not take, a value missing or not valid (--stations takes only Z, R, H and N, in
    // either case; --encoding only 437, 866, 1252 and utf-8), a value given to a switch, an option given twice that may not be, or too few
    // or too many operands. Then `error`, when given, receives what was wrong, in one line for the
    // user ("tree takes no option --fast", "-o needs a value: -o OUT", "find takes FILE QUERY; 1
    // operand given").
    static std::optional<VmrCommandLine> read(const QStringList &arguments, const VmrSyntax &syntax,
                                              QString *error = nullptr);

    // How closely `arguments` name the command of `syntax`, to tell which command a command line
    // that cannot be read was meant for: the words of its name and its selecting switches, counted
    // when the arguments begin with that name and give every one of those switches before `--`;
    // else 0.
    static int closeness(const QStringList &arguments, const VmrSyntax &syntax);

    // Whether `arguments` ask for the usage text: `--help` or `-h` anywhere before `--`, as the
    // first argument or after a command's name.
    static bool asksForHelp(const QStringList &arguments);

    // The usage line of a command, such as `vmr apply [-o OUT] [--diff-member NAME] LIST DIFF`:
    // its selecting switches (with their values), its other options in brackets (not the
    // per-list ones) and its operands.
    static QByteArray usageLine(const VmrSyntax &syntax);
    // The name an option is given by, such as `--member`.
    static QLatin1StringView nameOf(VmrOption option);

    const QStringList &operands() const { return m_operands; }
    // Whether a switch was given.
    bool isGiven(VmrOption option) const;
    // The value of an option given for the command, the last one when it was given twice.
    std::optional<QString> value(VmrOption option) const;
    // The files --with named, in the order given.
    const QStringList &withFiles() const { return m_withFiles; }
    // The number of lists: the operands that are lists and the files --with named.
    qsizetype listCount() const { return m_listOperands + m_withFiles.size(); }
    // The file of the list `list`: its operand, or the file --with named.
    QString listFile(qsizetype list) const;
    // The value of a per-list option given for the list `list`.
    std::optional<QString> listValue(qsizetype list, VmrOption option) const;
    // The stations --stations chose; all four when it was not given.
    StationOptions stations() const;
    // How the list `list` is read, as --encoding chose; Automatic when
    // it was not given for that list.
    TextCodec::Choice encoding(qsizetype list) const;
    // The zone --zone gave the list `list` for its bosses without one; nothing when not given.
    std::optional<qint32> zone(qsizetype list) const;
    // The rules --ignore names, each once; none when it was not given.
    QList<CheckRule> ignoredRules() const;
    // probe's time limit, as --timeout gave it; nothing when not given.
    std::optional<std::chrono::milliseconds> timeLimit() const;
    // probe's connections at once, as --parallel gave them; nothing when not given.
    std::optional<int> parallel() const;
    // The zone and net --net named; nothing when not given.
    std::optional<std::pair<qint32, qint32>> net() const;

private:
    // An option given: `list` for a per-list option, NoList for any other.
    struct Given
    {
        VmrOption option;
        qsizetype list;
        QString value;
    };
    static constexpr qsizetype NoList = -1;

    const Given *find(VmrOption option, qsizetype list) const;
    // Notes the last of each option given for each list, and the files of --with, once parsed.
    void indexGiven();

    QStringList m_operands;
    QList<Given> m_given;
    QHash<std::pair<unsigned, qsizetype>, qsizetype> m_lastGiven; // the last given, by option and list
    QStringList m_withFiles;
    qsizetype m_listOperands = 0; // the operands that are lists
};
