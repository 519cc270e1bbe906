#pragma once

#include <QLatin1StringView>
#include <QStringView>

#include <optional>

// The faults a check of a list reports, each under the name of the rule it breaks. The rules come
// in the order a line's findings at one column are told.
enum class CheckRule : quint8 {
    Fields,           // a data line of fewer than 7 fields
    Keyword,          // field 1 is no keyword the list may hold
    Number,           // field 2 is no number from 1 to 32767, or has leading zeros
    Hierarchy,        // a line before the zone, region or net it needs
    Duplicate,        // a zone, region, net or node listed twice
    Phone,            // field 6 is no phone number
    PhoneCase,        // -Unpublished- written in another case
    Speed,            // field 7 is no number, no usual speed, or not 300 without a phone
    Blank,            // a field holds a blank
    LongLine,         // a line of more than 157 characters
    RepeatedFlag,     // one flag twice on a line
    RedundantFlag,    // a flag another flag of the line implies
    ConflictingFlags, // two flags that say opposite things
    IcmWithoutIp,     // ICM without an internet flag
    UnknownFlag,      // a flag no standard names
    UserFlag,         // a second lone U, or a user flag of other characters than letters and digits
    PvtPhone,         // a Pvt node with a phone
    Crc,              // the header's CRC does not match, or there is no header
};
inline constexpr int CheckRuleCount = int(CheckRule::Crc) + 1;

enum class Severity : quint8 { Error, Warning };

// "fields", "keyword", ... "crc": the names the findings give and --ignore takes.
QLatin1StringView ruleName(CheckRule rule);
// The rule of a name as ruleName writes it, in any case; nothing for another name.
std::optional<CheckRule> ruleNamed(QStringView name);
// Every rule's name, in their order, joined by ", ".
QString ruleNames();
// "error" or "warning".
QLatin1StringView severityName(Severity severity);

// One fault found on a line. Columns are 1-based byte offsets in the line as read. What the message
// needs beyond the line's own bytes is kept in a few numbers, so that a list of a million faults
// stays small; findingMessage() makes the text when it is shown.
struct Finding
{
    // Which fault of its rule a finding is, where a rule has several.
    enum class Detail : quint8 {
        None,
        InPointlist,           // keyword: where Point and Boss are keywords too
        LeadingZeros,          // number: a warning
        CoordinatorBeforeZone, // hierarchy: a Region or Host before any Zone
        ZoneTwice,             // duplicate: the kinds of number listed twice
        RegionTwice,
        NetTwice,
        NodeTwice,
        NotANumber, // speed: the three faults, one a line
        UnusualSpeed,
        SpeedWithoutPhone,
        SecondLoneU,  // user-flag: else a user flag of other characters
        MissingHeader // crc: else the CRC does not match
    };

    // A zone that the list leaves unnamed, for duplicate: the numbers before any Zone line, and
    // those after a Zone line with no number.
    static constexpr qint32 NoZone = -1;
    static constexpr qint32 UnknownZone = -2;

    quint32 line = 0;
    quint32 column = 1;
    // The bytes of the line at fault from `column`: a field or a flag, with the blanks before it.
    quint32 length = 0;
    // What the message compares with: the fields of a short line, the length of a long one, the
    // field that holds a blank, the line of the first of a duplicate, the CRC computed; for
    // repeated, redundant and conflicting flags the column of the other flag and its length.
    quint32 other = 0;
    quint32 otherLength = 0;
    // The zone and net of a duplicate.
    qint32 zone = 0;
    qint32 net = 0;
    CheckRule rule = CheckRule::Fields;
    Severity severity = Severity::Error;
    Detail detail = Detail::None;
};
