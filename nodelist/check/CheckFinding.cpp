/*
 * Maps each CheckRule to the name findings print and --ignore accepts, and back again; RuleNames
 * is indexed by the rule's value, so its entries must follow the enum's order.
 */
#include "nodelist/check/CheckFinding.h"

#include <QString>
#include <QStringList>

#include <array>

namespace {

// In the order of CheckRule.
constexpr std::array<const char *, CheckRuleCount> RuleNames = {
    "fields",
    "keyword",
    "number",
    "hierarchy",
    "duplicate",
    "phone",
    "phone-case",
    "speed",
    "blank",
    "long-line",
    "repeated-flag",
    "redundant-flag",
    "conflicting-flags",
    "icm-without-ip",
    "unknown-flag",
    "user-flag",
    "pvt-phone",
    "crc",
};

} // namespace

QLatin1StringView ruleName(CheckRule rule)
{
    // The enum's value is the array index; a value of CheckRuleCount or more would read past the
    // table.
    return QLatin1StringView(RuleNames[size_t(rule)]);
}

std::optional<CheckRule> ruleNamed(QStringView name)
{
    for (size_t rule = 0; rule < RuleNames.size(); ++rule) {
        // Case-blind, so "CRC" or "Phone-Case" find their rules; a name matching none gives
        // nothing.
        if (name.compare(QLatin1StringView(RuleNames[rule]), Qt::CaseInsensitive) == 0)
            return CheckRule(rule);
    }
    return std::nullopt;
}

QString ruleNames()
{
    QStringList names;
    for (const char *name : RuleNames)
        names.append(QLatin1StringView(name));
    return names.join(QStringLiteral(", "));
}

QLatin1StringView severityName(Severity severity)
{
    // Any severity but Error reads as a warning.
    return severity == Severity::Error ? QLatin1StringView("error") : QLatin1StringView("warning");
}
