/*
 * Says, from a flag's name alone, whether a standard knows it and which modem or mail rule flag it
 * is. factsOfFlag consults the flag table first, then recognises gateway, online-time and
 * mail-hour flags by their form; RuleFlags gives each rule flag the set it implies, read by
 * impliedBy. FlagFactsCache keeps the facts of short names in a small hashed table so that a whole
 * list's flags are looked up cheaply.
 */
#include "nodelist/check/FlagFacts.h"

#include "common/Ascii.h"
#include "nodelist/entry/FlagTable.h"

#include <algorithm>
#include <cstring>

namespace {

struct RuleFlagRow
{
    RuleFlag flag;
    const char *name; // upper case
    RuleFlagSet implied;
};

constexpr RuleFlagSet setOf(std::initializer_list<RuleFlag> flags)
{
    RuleFlagSet set = 0;
    for (const RuleFlag flag : flags)
        set |= bitOf(flag);
    return set;
}

using F = RuleFlag;
// The speeds each faster modem standard includes, shared by the rows below.
constexpr RuleFlagSet UpToV32B = setOf({F::V22, F::V32, F::V32B});
constexpr RuleFlagSet UpToV34 = UpToV32B | bitOf(F::V34);
constexpr RuleFlagSet ZyxelImplies = UpToV32B | setOf({F::V42, F::V42B, F::MNP});

// One row per RuleFlag, in its order: what each implies.
constexpr RuleFlagRow RuleFlags[] = {
    {F::CM, "CM", 0}, // CM with ICM is a conflict, not a redundancy
    {F::ICM, "ICM", 0},
    {F::V22, "V22", 0},
    {F::V32, "V32", setOf({F::V22})},
    {F::V32B, "V32B", setOf({F::V22, F::V32})},
    {F::V34, "V34", UpToV32B},
    {F::V90C, "V90C", UpToV34},
    {F::V90S, "V90S", UpToV34},
    {F::X2C, "X2C", UpToV34},
    {F::X2S, "X2S", UpToV34},
    {F::V32T, "V32T", UpToV32B},
    {F::VFC, "VFC", UpToV32B},
    {F::MNP, "MNP", 0},
    {F::V42, "V42", setOf({F::MNP})},
    {F::V42B, "V42B", setOf({F::V42, F::MNP})},
    {F::HST, "HST", setOf({F::MNP})},
    {F::H14, "H14", setOf({F::HST, F::MNP})},
    {F::H16, "H16", setOf({F::HST, F::H14, F::MNP, F::V42, F::V42B})},
    {F::ZYX, "ZYX", ZyxelImplies},
    {F::Z19, "Z19", ZyxelImplies | bitOf(F::ZYX)},
};
// The row of each flag sits at the flag's own value, which impliedBy relies on when it indexes
// RuleFlags directly.
static_assert(std::size(RuleFlags) == RuleFlagCount);
static_assert([] {
    for (size_t row = 0; row < std::size(RuleFlags); ++row) {
        if (size_t(RuleFlags[row].flag) != row)
            return false;
    }
    return true;
}());

RuleFlag ruleFlagNamed(QByteArrayView name)
{
    for (const RuleFlagRow &row : RuleFlags) {
        // A linear scan of the rows, comparing case-blind, so "v32b" and "V32B" give the same
        // flag.
        if (Ascii::equalsCaseBlind(name, row.name))
            return row.flag;
    }
    return RuleFlag::None;
}

bool isAlphanumeric(char c)
{
    return Ascii::isLetter(c) || Ascii::isDigit(c);
}

// Flags known by their form rather than their name.
bool isGateway(QByteArrayView name)
{
    // "G" alone is not a gateway: at least one letter or digit must follow it, e.g. "G1".
    return name.size() > 1 && Ascii::toUpper(name.front()) == 'G'
        && std::all_of(name.begin() + 1, name.end(), isAlphanumeric);
}

bool isOnlineTimes(QByteArrayView name)
{
    // E.g. "TAB" or "tzz" pass; "T1A" does not.
    return name.size() == 3 && Ascii::toUpper(name[0]) == 'T' && Ascii::isLetter(name[1]) && Ascii::isLetter(name[2]);
}

bool isMailHour(QByteArrayView name)
{
    // E.g. "#02" or "!30"; any two digits are accepted.
    return name.size() == 3 && (name[0] == '#' || name[0] == '!') && Ascii::isDigit(name[1]) && Ascii::isDigit(name[2]);
}

} // namespace

FlagFacts factsOfFlag(QByteArrayView name)
{
    FlagFacts facts;
    // A registered name is taken from the table and never tested against the form rules below.
    if (const RegisteredFlag *registered = findRegisteredFlag(name)) {
        const FlagKind kind = registered->kind;
        const bool internet = kind == FlagKind::InternetService || kind == FlagKind::InternetAddress
            || kind == FlagKind::MailTunnel;
        // Internet services, addresses and mail tunnels count as internet flags; the file-request
        // kind gives FileRequest.
        facts.traits = FlagFacts::Known | (internet ? FlagFacts::Internet : 0)
            | (kind == FlagKind::FileRequests ? FlagFacts::FileRequest : 0);
        // Registered flags outside the rule table get RuleFlag::None, which implies nothing.
        facts.ruleFlag = ruleFlagNamed(name);
        return facts;
    }
    if (isOnlineTimes(name) || isMailHour(name))
        facts.traits = FlagFacts::Known | FlagFacts::TimeFlag;
    else if (isGateway(name))
        facts.traits = FlagFacts::Known;
    return facts;
}

RuleFlagSet impliedBy(RuleFlag flag)
{
    // None has no row, so it is answered before the table is indexed.
    return flag == RuleFlag::None ? 0 : RuleFlags[size_t(flag)].implied;
}

FlagFacts FlagFactsCache::of(QByteArrayView name)
{
    // A name of one to seven bytes, upper case, with its length in the top byte: never 0.
    constexpr qsizetype LongestKept = 7;
    // Empty names and names longer than seven bytes bypass the cache and are looked up every time.
    if (name.isEmpty() || name.size() > LongestKept)
        return factsOfFlag(name);
    // The length sits in the top byte and up to seven upper-cased bytes fill the rest, so the key
    // is never 0 and "icm" and "ICM" share one key.
    quint64 key = quint64(name.size()) << 56;
    for (qsizetype at = 0; at < name.size(); ++at)
        key |= quint64(quint8(Ascii::toUpper(name[at]))) << (8 * at);
    // Multiplying by the constant spreads the key, and shifting by 55 keeps the top nine bits, 0
    // to 511, one of the 512 slots.
    Entry &entry = m_entries[size_t((key * 0x9E3779B97F4A7C15ULL) >> 55) % Slots];
    // A different name in the slot is replaced: a collision costs a lookup, never a wrong answer.
    if (entry.key != key) {
        entry.key = key;
        entry.facts = factsOfFlag(name);
    }
    return entry.facts;
}
