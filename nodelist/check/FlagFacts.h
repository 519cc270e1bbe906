#pragma once

#include <QByteArrayView>

#include <array>

// What the check of a list knows of a flag by its name (the part before its first ":"): whether a
// standard names it, and what the rules of redundant and conflicting flags make of it.
//
// Known are the names the flag table registers (every flag the standards list, the user flags and
// the proposed domain flags among them), and by their form: "G" and letters or digits (a gateway),
// "T" and two letters (online times), "#" or "!" and two digits (a mail hour). Names compare
// whatever the case of their letters.

// The flags the rules of redundancy and conflicts name, each a bit of a line's set.
enum class RuleFlag : quint8 {
    CM,
    ICM,
    V22,
    V32,
    V32B,
    V34,
    V90C,
    V90S,
    X2C,
    X2S,
    V32T,
    VFC,
    MNP,
    V42,
    V42B,
    HST,
    H14,
    H16,
    ZYX,
    Z19,
    None,
};
inline constexpr int RuleFlagCount = int(RuleFlag::None);

using RuleFlagSet = quint32;

constexpr RuleFlagSet bitOf(RuleFlag flag)
{
    return flag == RuleFlag::None ? 0 : RuleFlagSet(1) << int(flag);
}

// Two bytes, so that the facts of a flag pass in a register: a check asks for those of every flag
// of a list.
struct FlagFacts
{
    enum Trait : quint8 {
        Known = 0x1,
        Internet = 0x2,    // an internet flag: a connection, an address or mail as e-mail
        FileRequest = 0x4, // one of the X flags of file and update requests
        TimeFlag = 0x8,    // online times or a mail hour, which CM contradicts
    };

    RuleFlag ruleFlag = RuleFlag::None;
    quint8 traits = 0;

    bool known() const { return traits & Known; }
    bool internet() const { return traits & Internet; }
    bool fileRequest() const { return traits & FileRequest; }
    bool timeFlag() const { return traits & TimeFlag; }
};

// The facts of the flag named `name`.
FlagFacts factsOfFlag(QByteArrayView name);

// The flags that `flag` implies, which a line need not list beside it. CM implies ICM too, but a
// line with both contradicts itself rather than repeats itself: that pair is no redundancy here.
RuleFlagSet impliedBy(RuleFlag flag);

// factsOfFlag for the flags of a whole list: the names a list uses are few and come again on
// every other line, so the facts of short names are kept once found.
class FlagFactsCache
{
public:
    FlagFacts of(QByteArrayView name);

private:
    struct Entry
    {
        quint64 key = 0; // 0: empty
        FlagFacts facts;
    };
    static constexpr size_t Slots = 512;

    std::array<Entry, Slots> m_entries{};
};
