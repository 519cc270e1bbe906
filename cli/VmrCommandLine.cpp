#include "cli/VmrCommandLine.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How an option is written and how often it may be given.
enum Trait {
    Switch = 0,
    SeparateValue = 0x1, // the value is the next argument: `-o OUT`
    AttachedValue = 0x2, // the value follows a "=": `--stations=ZR`
    Repeatable = 0x4,    // may be given again; the last value counts
    PerList = 0x8,       // belongs to one list, see VmrCommandLine
};

struct OptionSpec
{
    VmrOption option;
    QLatin1StringView name;
    int traits;
    QLatin1StringView valueName = {}; // as usage lines show the value
    // Why a value is not one the option takes; empty when it is.
    QString (*faultOf)(const QString &value) = nullptr;
};

const QString StationLetters = u"ZRHN"_s;

std::optional<StationOptions> stationsOfLetters(const QString &letters)
{
    const QString upper = letters.toUpper();
    for (const QChar letter : upper) {
        if (!StationLetters.contains(letter))
            return std::nullopt;
    }
    return StationOptions{upper.contains(u'Z'), upper.contains(u'R'), upper.contains(u'H'), upper.contains(u'N')};
}

QString faultOfStationLetters(const QString &value)
{
    if (stationsOfLetters(value))
        return {};
    const auto isNoStation = [](QChar letter) { return !StationLetters.contains(letter.toUpper()); };
    const auto wrong = std::find_if(value.begin(), value.end(), isNoStation);
    return u"--stations: %1 is none of the letters Z, R, H and N"_s.arg(wrong != value.end() ? QString(*wrong) : value);
}

QString faultOfEncoding(const QString &value)
{
    return TextCodec::choiceNamed(value) ? QString() : u"--encoding takes 437, 866, 1252 or utf-8"_s;
}

// A zone number: 1 to 32767, as an FTN address has it.
std::optional<qint32> zoneNumber(const QString &value)
{
    bool ok = false;
    const int zone = value.toInt(&ok);
    return ok && zone >= 1 && zone <= 32767 && value.front().isDigit() ? std::optional<qint32>(zone) : std::nullopt;
}

QString faultOfZone(const QString &value)
{
    return zoneNumber(value) ? QString() : u"--zone takes a zone number from 1 to 32767"_s;
}

// The rules of a value of --ignore, "RULE[,RULE...]", each once; nothing when one names none.
std::optional<QList<CheckRule>> rulesNamed(const QString &value)
{
    QList<CheckRule> rules;
    for (const QStringView name : QStringView(value).split(u',')) {
        const std::optional<CheckRule> rule = ruleNamed(name);
        if (!rule)
            return std::nullopt;
        if (!rules.contains(*rule))
            rules.append(*rule);
    }
    return rules;
}

QString faultOfRules(const QString &value)
{
    for (const QStringView name : QStringView(value).split(u',')) {
        if (!ruleNamed(name))
            return u"--ignore: no rule is named %1; the rules are %2"_s.arg(name, ruleNames());
    }
    return {};
}

// probe's time limit: seconds, a fraction of one too, from 0.1 to 600.
std::optional<std::chrono::milliseconds> secondsOf(const QString &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok || !(seconds >= 0.1 && seconds <= 600) || !value.front().isDigit())
        return std::nullopt;
    return std::chrono::milliseconds(qRound64(seconds * 1000));
}

QString faultOfSeconds(const QString &value)
{
    return secondsOf(value) ? QString() : u"--timeout takes seconds from 0.1 to 600"_s;
}

// probe's connections at once: 1 to 16, as the viewer's Test Net opens at most.
constexpr int MostConnections = 16;

std::optional<int> connectionsOf(const QString &value)
{
    bool ok = false;
    const int count = value.toInt(&ok);
    return ok && count >= 1 && count <= MostConnections && value.front().isDigit() ? std::optional<int>(count)
                                                                                   : std::nullopt;
}

QString faultOfConnections(const QString &value)
{
    return connectionsOf(value) ? QString() : u"--parallel takes a number from 1 to %1"_s.arg(MostConnections);
}

// A net: "ZONE:NET", the zone from 1 to 32767 and the net from 0 to 32767.
std::optional<std::pair<qint32, qint32>> netOf(const QString &value)
{
    const qsizetype colon = value.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const std::optional<qint32> zone = zoneNumber(value.first(colon));
    bool ok = false;
    const QString netText = value.sliced(colon + 1);
    const int net = netText.toInt(&ok);
    if (!zone || !ok || net < 0 || net > 32767 || netText.isEmpty() || !netText.front().isDigit())
        return std::nullopt;
    return std::pair<qint32, qint32>(*zone, net);
}

QString faultOfNet(const QString &value)
{
    return netOf(value) ? QString() : u"--net takes a net as ZONE:NET, such as 2:5020"_s;
}

// In the order usage lines show them.
const OptionSpec Options[] = {
    {VmrOption::Json, "--json"_L1, Switch},
    {VmrOption::Text, "--text"_L1, Switch},
    {VmrOption::All, "--all"_L1, Switch},
    {VmrOption::Summary, "--summary"_L1, Switch},
    {VmrOption::Stations, "--stations"_L1, AttachedValue | Repeatable, "LETTERS"_L1, faultOfStationLetters},
    {VmrOption::Check, "--check"_L1, Repeatable},
    {VmrOption::Output, "-o"_L1, SeparateValue, "OUT"_L1},
    {VmrOption::DiffMember, "--diff-member"_L1, SeparateValue | AttachedValue, "NAME"_L1},
    {VmrOption::OldMember, "--old-member"_L1, SeparateValue | AttachedValue, "NAME"_L1},
    {VmrOption::NewMember, "--new-member"_L1, SeparateValue | AttachedValue, "NAME"_L1},
    {VmrOption::Member, "--member"_L1, SeparateValue | AttachedValue | PerList, "NAME"_L1},
    {VmrOption::Encoding, "--encoding"_L1, SeparateValue | AttachedValue | PerList, "CP"_L1, faultOfEncoding},
    {VmrOption::Zone, "--zone"_L1, SeparateValue | AttachedValue | PerList, "N"_L1, faultOfZone},
    {VmrOption::With, "--with"_L1, SeparateValue | AttachedValue | Repeatable, "FILE"_L1},
    {VmrOption::VerifiedOnly, "--verified-only"_L1, Switch},
    {VmrOption::Db, "--db"_L1, SeparateValue | AttachedValue, "PATH"_L1},
    {VmrOption::Network, "--network"_L1, SeparateValue | AttachedValue, "NAME"_L1},
    {VmrOption::Ignore, "--ignore"_L1, SeparateValue | AttachedValue, "RULE[,RULE...]"_L1, faultOfRules},
    {VmrOption::Strict, "--strict"_L1, Switch},
    {VmrOption::Against, "--against"_L1, SeparateValue | AttachedValue, "LIST"_L1},
    {VmrOption::Net, "--net"_L1, SeparateValue | AttachedValue, "ZONE:NET"_L1, faultOfNet},
    {VmrOption::As, "--as"_L1, SeparateValue | AttachedValue, "ADDRESS"_L1},
    {VmrOption::Timeout, "--timeout"_L1, SeparateValue | AttachedValue, "S"_L1, faultOfSeconds},
    {VmrOption::Parallel, "--parallel"_L1, SeparateValue | AttachedValue, "N"_L1, faultOfConnections},
};

VmrOptions perListOptions()
{
    VmrOptions options;
    for (const OptionSpec &spec : Options) {
        if (spec.traits & PerList)
            options |= spec.option;
    }
    return options;
}

// Whether an argument is taken for an option: a long one or the name of a short one. Any other
// argument that starts with "-" is an operand, such as a query.
bool isOption(const QString &argument)
{
    return argument.startsWith("--"_L1)
        || std::any_of(std::begin(Options), std::end(Options),
                       [&argument](const OptionSpec &spec) { return argument == spec.name; });
}

// The option of those `taken` that `argument` names, alone or followed by a "=" and a value,
// whether or not that is a form the option takes.
const OptionSpec *specNamed(const QString &argument, VmrOptions taken)
{
    for (const OptionSpec &spec : Options) {
        if (taken.testFlag(spec.option) && argument.startsWith(spec.name)
            && (argument.size() == spec.name.size() || argument.at(spec.name.size()) == u'='))
            return &spec;
    }
    return nullptr;
}

bool takesValue(const OptionSpec &spec)
{
    return spec.traits & (SeparateValue | AttachedValue);
}

// An option with its value as usage lines show it: "-o OUT", "--stations=LETTERS".
QString formOf(const OptionSpec &spec)
{
    QString form = spec.name;
    if (takesValue(spec))
        form += (spec.traits & SeparateValue ? u' ' : u'=') + QString(spec.valueName);
    return form;
}

struct OperandRange
{
    qsizetype fewest = 0;
    qsizetype most = 0;
};

// The counts of operands the words of a usage line allow: "FILE [KEY...]" one or more.
OperandRange operandRange(QLatin1StringView operands)
{
    OperandRange range;
    for (const QLatin1StringView word : operands.tokenize(u' ', Qt::SkipEmptyParts)) {
        if (!word.startsWith(u'['))
            ++range.fewest;
        if (word.contains("..."_L1))
            range.most = std::numeric_limits<qsizetype>::max();
        else if (range.most < std::numeric_limits<qsizetype>::max())
            ++range.most;
    }
    return range;
}

// Reads the words of `name` from `arguments`; answers how many it read, or nothing when the
// arguments name another command.
std::optional<qsizetype> readName(const QStringList &arguments, QLatin1StringView name)
{
    qsizetype read = 0;
    for (const QLatin1StringView word : name.tokenize(u' ')) {
        if (read >= arguments.size() || arguments.at(read) != word)
            return std::nullopt;
        ++read;
    }
    return read;
}

// The arguments up to "--", where the options end.
QStringList optionPart(const QStringList &arguments)
{
    const qsizetype end = arguments.indexOf("--"_L1);
    return end < 0 ? arguments : arguments.first(end);
}

// The command as usage lines begin it: its name and selecting switches, such as "show --json".
QString titleOf(const VmrSyntax &syntax)
{
    QString title = syntax.name;
    for (const OptionSpec &spec : Options) {
        if (syntax.selecting.testFlag(spec.option))
            title += u' ' + QString(spec.name);
    }
    return title;
}

QString operandCount(qsizetype count)
{
    return count == 1 ? u"1 operand"_s : u"%1 operands"_s.arg(count);
}

} // namespace

std::optional<VmrCommandLine> VmrCommandLine::read(const QStringList &arguments, const VmrSyntax &syntax, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const std::optional<qsizetype> nameWords = readName(arguments, syntax.name);
    if (!nameWords)
        return fail(u"the command is not %1"_s.arg(syntax.name));
    const VmrOptions taken = syntax.selecting | syntax.options | (syntax.lists > 0 ? perListOptions() : VmrOptions());
    VmrCommandLine line;
    // The lists in the order they are named, as numbered for listValue; a per-list option is first
    // given the place of the next list named, and that list's number once all are named.
    std::vector<qsizetype> named;
    qsizetype withs = 0;
    bool optionsEnded = false;
    for (qsizetype k = *nameWords; k < arguments.size(); ++k) {
        const QString &argument = arguments.at(k);
        if (optionsEnded || !isOption(argument)) {
            if (line.m_operands.size() < syntax.lists)
                named.push_back(line.m_operands.size());
            line.m_operands.append(argument);
            continue;
        }
        if (argument == "--"_L1) {
            optionsEnded = true;
            continue;
        }
        const OptionSpec *spec = specNamed(argument, taken);
        if (!spec)
            return fail(u"%1 takes no option %2"_s.arg(titleOf(syntax), argument.section(u'=', 0, 0)));
        const bool alone = argument.size() == spec->name.size();
        if (!alone && !(spec->traits & AttachedValue))
            return fail(takesValue(*spec)
                            ? u"%1 takes its value as the next argument: %2"_s.arg(spec->name, formOf(*spec))
                            : u"%1 takes no value"_s.arg(spec->name));
        Given given{spec->option, spec->traits & PerList ? qsizetype(named.size()) : NoList, {}};
        if (takesValue(*spec)) {
            if (!alone)
                given.value = argument.sliced(spec->name.size() + 1);
            else if (spec->traits & SeparateValue && k + 1 < arguments.size())
                given.value = arguments.at(++k);
            else
                return fail(u"%1 needs a value: %2"_s.arg(spec->name, formOf(*spec)));
            if (spec->faultOf) {
                if (const QString fault = spec->faultOf(given.value); !fault.isEmpty())
                    return fail(fault);
            }
        }
        if (spec->option == VmrOption::With)
            named.push_back(syntax.lists + withs++);
        line.m_given.append(std::move(given));
    }
    // Each list's per-list options given once at most.
    for (Given &given : line.m_given) {
        if (given.list != NoList)
            given.list = named.empty() ? 0 : named[size_t(qMin(given.list, qsizetype(named.size()) - 1))];
    }
    line.indexGiven();
    for (qsizetype k = 0; k < line.m_given.size(); ++k) {
        const Given &given = line.m_given.at(k);
        const bool repeatable = std::any_of(std::begin(Options), std::end(Options), [&](const OptionSpec &spec) {
            return spec.option == given.option && spec.traits & Repeatable;
        });
        if (!repeatable && line.find(given.option, given.list) != &given)
            return fail(u"%1 is given twice"_s.arg(nameOf(given.option)));
    }
    for (const OptionSpec &spec : Options) {
        if (syntax.selecting.testFlag(spec.option) && !line.isGiven(spec.option))
            return fail(u"%1 needs %2"_s.arg(titleOf(syntax), spec.name));
    }
    const OperandRange range = operandRange(syntax.operands);
    const qsizetype count = line.m_operands.size();
    line.m_listOperands = qMin(count, syntax.lists);
    if (count < range.fewest || count > range.most) {
        const QString operands = syntax.operands.isEmpty() ? u"no operand"_s : QString(syntax.operands);
        return fail(u"%1 takes %2; %3 given"_s.arg(titleOf(syntax), operands, operandCount(count)));
    }
    return line;
}

int VmrCommandLine::closeness(const QStringList &arguments, const VmrSyntax &syntax)
{
    const std::optional<qsizetype> nameWords = readName(arguments, syntax.name);
    if (!nameWords)
        return 0;
    const QStringList options = optionPart(arguments.sliced(*nameWords));
    int switches = 0;
    for (const OptionSpec &spec : Options) {
        if (!syntax.selecting.testFlag(spec.option))
            continue;
        if (!options.contains(spec.name))
            return 0;
        ++switches;
    }
    return int(*nameWords) + switches;
}

bool VmrCommandLine::asksForHelp(const QStringList &arguments)
{
    const QStringList options = optionPart(arguments);
    return options.contains("--help"_L1) || options.contains("-h"_L1);
}

QByteArray VmrCommandLine::usageLine(const VmrSyntax &syntax)
{
    // The selecting switches with their values: "probe --net ZONE:NET".
    QString line = u"vmr "_s + QString(syntax.name);
    for (const OptionSpec &spec : Options) {
        if (syntax.selecting.testFlag(spec.option))
            line += u' ' + formOf(spec);
    }
    for (const OptionSpec &spec : Options) {
        if (syntax.options.testFlag(spec.option))
            line += u" ["_s + formOf(spec) + u']';
    }
    if (!syntax.operands.isEmpty())
        line += u' ' + QString(syntax.operands);
    return line.toLatin1();
}

QLatin1StringView VmrCommandLine::nameOf(VmrOption option)
{
    const auto spec = std::find_if(std::begin(Options), std::end(Options),
                                   [option](const OptionSpec &each) { return each.option == option; });
    return spec != std::end(Options) ? spec->name : QLatin1StringView();
}

bool VmrCommandLine::isGiven(VmrOption option) const
{
    return find(option, NoList) != nullptr;
}

std::optional<QString> VmrCommandLine::value(VmrOption option) const
{
    const Given *given = find(option, NoList);
    return given ? std::optional<QString>(given->value) : std::nullopt;
}

void VmrCommandLine::indexGiven()
{
    // Found at once, whatever the number of lists: a script may name thousands with --with.
    m_lastGiven.clear();
    m_withFiles.clear();
    for (qsizetype k = 0; k < m_given.size(); ++k) {
        const Given &given = m_given.at(k);
        m_lastGiven.insert({unsigned(given.option), given.list}, k);
        if (given.option == VmrOption::With)
            m_withFiles.append(given.value);
    }
}

QString VmrCommandLine::listFile(qsizetype list) const
{
    return list < m_listOperands ? m_operands.at(list) : m_withFiles.value(list - m_listOperands);
}

std::optional<QString> VmrCommandLine::listValue(qsizetype list, VmrOption option) const
{
    const Given *given = find(option, list);
    return given ? std::optional<QString>(given->value) : std::nullopt;
}

StationOptions VmrCommandLine::stations() const
{
    const std::optional<QString> letters = value(VmrOption::Stations);
    return letters ? stationsOfLetters(*letters).value_or(StationOptions()) : StationOptions();
}

TextCodec::Choice VmrCommandLine::encoding(qsizetype list) const
{
    const std::optional<QString> name = listValue(list, VmrOption::Encoding);
    return name ? TextCodec::choiceNamed(*name).value_or(TextCodec::Choice::Automatic) : TextCodec::Choice::Automatic;
}

std::optional<qint32> VmrCommandLine::zone(qsizetype list) const
{
    const std::optional<QString> value = listValue(list, VmrOption::Zone);
    return value ? zoneNumber(*value) : std::nullopt;
}

QList<CheckRule> VmrCommandLine::ignoredRules() const
{
    const std::optional<QString> names = value(VmrOption::Ignore);
    return names ? rulesNamed(*names).value_or(QList<CheckRule>()) : QList<CheckRule>();
}

std::optional<std::chrono::milliseconds> VmrCommandLine::timeLimit() const
{
    const std::optional<QString> given = value(VmrOption::Timeout);
    return given ? secondsOf(*given) : std::nullopt;
}

std::optional<int> VmrCommandLine::parallel() const
{
    const std::optional<QString> given = value(VmrOption::Parallel);
    return given ? connectionsOf(*given) : std::nullopt;
}

std::optional<std::pair<qint32, qint32>> VmrCommandLine::net() const
{
    const std::optional<QString> given = value(VmrOption::Net);
    return given ? netOf(*given) : std::nullopt;
}

const VmrCommandLine::Given *VmrCommandLine::find(VmrOption option, qsizetype list) const
{
    // The last one given counts.
    const auto found = m_lastGiven.constFind({unsigned(option), list});
    return found == m_lastGiven.cend() ? nullptr : &m_given.at(*found);
}
