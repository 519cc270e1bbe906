#include "VmrCommandLine.h"

#include <algorithm>
#include <limits>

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
    bool (*accepts)(const QString &value) = nullptr;
};

std::optional<StationOptions> stationsOfLetters(const QString &letters)
{
    const QString upper = letters.toUpper();
    for (const QChar letter : upper) {
        if (!u"ZRHN"_s.contains(letter))
            return std::nullopt;
    }
    return StationOptions{upper.contains(u'Z'), upper.contains(u'R'), upper.contains(u'H'), upper.contains(u'N')};
}

bool areStationLetters(const QString &value)
{
    return stationsOfLetters(value).has_value();
}

// In the order usage lines show them.
const OptionSpec Options[] = {
    {VmrOption::Json, "--json"_L1, Switch},
    {VmrOption::All, "--all"_L1, Switch},
    {VmrOption::Stations, "--stations"_L1, AttachedValue | Repeatable, "LETTERS"_L1, areStationLetters},
    {VmrOption::Check, "--check"_L1, Repeatable},
    {VmrOption::Output, "-o"_L1, SeparateValue, "OUT"_L1},
    {VmrOption::DiffMember, "--diff-member"_L1, SeparateValue | AttachedValue, "NAME"_L1},
    {VmrOption::Member, "--member"_L1, SeparateValue | AttachedValue | PerList, "NAME"_L1},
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

// The option of those `taken` that `argument` gives, alone or with its value after a "=".
const OptionSpec *specOf(const QString &argument, VmrOptions taken)
{
    for (const OptionSpec &spec : Options) {
        if (!taken.testFlag(spec.option) || !argument.startsWith(spec.name))
            continue;
        const bool alone = argument.size() == spec.name.size();
        const bool takesValue = spec.traits & (SeparateValue | AttachedValue);
        if (alone && (!takesValue || spec.traits & SeparateValue))
            return &spec;
        if (!alone && spec.traits & AttachedValue && argument.at(spec.name.size()) == u'=')
            return &spec;
    }
    return nullptr;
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

QByteArrayView bytesOf(QLatin1StringView text)
{
    return {text.data(), text.size()};
}

} // namespace

std::optional<VmrCommandLine> VmrCommandLine::read(const QStringList &arguments, const VmrSyntax &syntax)
{
    const std::optional<qsizetype> nameWords = readName(arguments, syntax.name);
    if (!nameWords)
        return std::nullopt;
    const VmrOptions taken = syntax.selecting | syntax.options | (syntax.lists > 0 ? perListOptions() : VmrOptions());
    VmrCommandLine line;
    bool optionsEnded = false;
    for (qsizetype k = *nameWords; k < arguments.size(); ++k) {
        const QString &argument = arguments.at(k);
        if (optionsEnded || !isOption(argument)) {
            line.m_operands.append(argument);
            continue;
        }
        if (argument == "--"_L1) {
            optionsEnded = true;
            continue;
        }
        const OptionSpec *spec = specOf(argument, taken);
        if (!spec)
            return std::nullopt;
        Given given{spec->option, spec->traits & PerList ? qMin(line.m_operands.size(), syntax.lists - 1) : NoList, {}};
        if (spec->traits & (SeparateValue | AttachedValue)) {
            if (argument.size() > spec->name.size())
                given.value = argument.sliced(spec->name.size() + 1);
            else if (k + 1 < arguments.size())
                given.value = arguments.at(++k);
            else
                return std::nullopt;
            if (spec->accepts && !spec->accepts(given.value))
                return std::nullopt;
        }
        if (!(spec->traits & Repeatable) && line.find(given.option, given.list))
            return std::nullopt;
        line.m_given.append(std::move(given));
    }
    for (const OptionSpec &spec : Options) {
        if (syntax.selecting.testFlag(spec.option) && !line.isGiven(spec.option))
            return std::nullopt;
    }
    const OperandRange range = operandRange(syntax.operands);
    if (line.m_operands.size() < range.fewest || line.m_operands.size() > range.most)
        return std::nullopt;
    return line;
}

QByteArray VmrCommandLine::usageLine(const VmrSyntax &syntax)
{
    QByteArray line = "vmr ";
    line.append(bytesOf(syntax.name));
    for (const OptionSpec &spec : Options) {
        if (syntax.selecting.testFlag(spec.option))
            line.append(' ').append(bytesOf(spec.name));
    }
    for (const OptionSpec &spec : Options) {
        if (!syntax.options.testFlag(spec.option))
            continue;
        line.append(" [").append(bytesOf(spec.name));
        if (!spec.valueName.isEmpty())
            line.append(spec.traits & SeparateValue ? ' ' : '=').append(bytesOf(spec.valueName));
        line.append(']');
    }
    if (!syntax.operands.isEmpty())
        line.append(' ').append(bytesOf(syntax.operands));
    return line;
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

const VmrCommandLine::Given *VmrCommandLine::find(VmrOption option, qsizetype list) const
{
    // The last one given counts.
    const auto found = std::find_if(m_given.crbegin(), m_given.crend(),
                                    [&](const Given &given) { return given.option == option && given.list == list; });
    return found == m_given.crend() ? nullptr : &*found;
}
