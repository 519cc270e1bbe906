/*
 * Turns a compact Finding into the sentence a user reads, taking the quoted text back from the
 * line it points into. findingMessage slices the line at the finding's column and length, decodes
 * the slice through the LineTable, and picks the wording by rule and detail; helpers build a
 * duplicate's address and the speed and CRC messages. compilerLine then wraps a message in the
 * FILE:LINE:COLUMN layout with its severity and rule name.
 */
#include "nodelist/check/FindingMessage.h"

#include "common/Ascii.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/lines/RecordFields.h"

#include <QStringBuilder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The bytes of the line from `column`, `length` of them, without the blanks around them.
QByteArrayView textAt(QByteArrayView line, quint32 column, quint32 length)
{
    // Clamping keeps the slice inside the line: for a 10-byte line, column 15 gives start 10 and
    // size 0, an empty text, and column 0 is read as column 1.
    const qsizetype start = std::clamp<qsizetype>(qsizetype(column) - 1, 0, line.size());
    const qsizetype size = std::min<qsizetype>(length, line.size() - start);
    return RecordFields::trimBlanks(line.sliced(start, size));
}

QString quoted(const QString &text)
{
    return u'"' % text % u'"';
}

QString countOf(quint32 count, const QString &one, const QString &many)
{
    return u"%1 %2"_s.arg(count).arg(count == 1 ? one : many);
}

// The number a duplicate names, as a reader writes it: "2", "2:100", "2:100/5"; "100" and "100/5"
// before any zone, "?:100" after a Zone line without a number.
QString duplicateAddress(const Finding &finding, QByteArrayView number)
{
    // A zone duplicate names the zone alone; the others build zone:net, and a node adds "/node".
    if (finding.detail == Finding::Detail::ZoneTwice)
        return QString::number(finding.zone);
    QString address;
    // UnknownZone prints "?:", NoZone prints no zone part at all, e.g. "100/5" before any Zone
    // line.
    if (finding.zone == Finding::UnknownZone)
        address = u"?:"_s;
    else if (finding.zone != Finding::NoZone)
        address = QString::number(finding.zone) % u':';
    address += QString::number(finding.net);
    if (finding.detail == Finding::Detail::NodeTwice) {
        QByteArrayView digits = number;
        // Leading zeros are stripped but the last digit is kept: "005" gives "5", and "0" stays
        // "0".
        while (digits.size() > 1 && digits.front() == '0')
            digits = digits.sliced(1);
        address += u'/' % QString::fromLatin1(digits);
    }
    return address;
}

QString duplicateMessage(const Finding &finding, QByteArrayView number)
{
    static const char *const What[] = {"zone", "region", "net", "node"};
    // ZoneTwice to NodeTwice follow each other in Detail, so subtracting ZoneTwice indexes What
    // from 0 to 3; only duplicate details may reach here.
    const int what = int(finding.detail) - int(Finding::Detail::ZoneTwice);
    return u"%1 %2 is listed twice; first on line %3"_s
        .arg(QLatin1StringView(What[what]), duplicateAddress(finding, number))
        .arg(finding.other);
}

QString fieldName(quint32 field)
{
    static const char *const Names[] = {"keyword", "number", "station", "location", "sysop", "phone", "speed"};
    // Fields 8 and on hold flags, so any field number outside 1 to 7 is the flag field.
    return field >= 1 && field <= 7 ? QLatin1StringView(Names[field - 1]) : "flag field"_L1;
}

QString speedMessage(const Finding &finding, const QString &speed)
{
    switch (finding.detail) {
    case Finding::Detail::NotANumber:
        return speed.isEmpty() ? u"the speed is missing: expected a whole number"_s
                               : QString(quoted(speed) % u" is no speed: expected a whole number"_s);
    case Finding::Detail::UnusualSpeed:
        return u"%1 is no usual speed: expected 300, 1200, 2400, 4800, 9600, 14400, 16800, 19200, 28800 or 33600"_s.arg(
            speed);
    default:
        // SpeedWithoutPhone is the only detail left for a speed finding.
        return u"speed %1 with an unpublished phone: a node without a phone line lists 300"_s.arg(speed);
    }
}

QString crcMessage(const Finding &finding, const LineTable &lines)
{
    if (finding.detail == Finding::Detail::MissingHeader)
        return u"line 1 is no header: expected a comment that ends in \":\" and the list's CRC"_s;
    const std::optional<quint64> stated = NodelistHeader::parse(lines.text(1)).statedCrc;
    // The computed CRC is padded to five digits with zeros, e.g. 1234 prints as "01234".
    return u"the header states the CRC %1; the list's CRC is %2"_s.arg(stated.value_or(0))
        .arg(finding.other, 5, 10, QChar(u'0'));
}

} // namespace

QString findingMessage(const Finding &finding, const LineTable &lines)
{
    // Every message reads its quoted text from the line the finding names, so `lines` must be the
    // table the finding came from.
    const QByteArrayView line = lines.bytes(finding.line);
    const QByteArrayView bytes = textAt(line, finding.column, finding.length);
    const QString text = lines.decode(bytes);
    // The other flag of a pair, for the rules that name one.
    const auto other = [&] { return quoted(lines.decode(textAt(line, finding.other, finding.otherLength))); };
    switch (finding.rule) {
    case CheckRule::Fields:
        return u"the line has %1: a data line has 7 at least"_s.arg(countOf(finding.other, u"field"_s, u"fields"_s));
    case CheckRule::Keyword:
        return quoted(text) % u" is no keyword: expected none, Zone, Region, Host, Hub, Pvt, Hold or Down"_s
            % (finding.detail == Finding::Detail::InPointlist ? u", or in a pointlist Point or Boss"_s : QString());
    case CheckRule::Number:
        if (finding.detail == Finding::Detail::LeadingZeros)
            return quoted(text) % u" has leading zeros"_s;
        return text.isEmpty() ? u"the number is missing: expected 1 to 32767"_s
                              : QString(quoted(text) % u" is no number from 1 to 32767"_s);
    case CheckRule::Hierarchy: {
        if (finding.detail != Finding::Detail::CoordinatorBeforeZone)
            return u"a node before any Zone, Region or Host"_s;
        // The finding keeps no keyword, so Region and Host are told apart by reading field 1 of
        // the line again.
        const QByteArrayView keyword = RecordFields::trimBlanks(RecordFields(line).field(1));
        return Ascii::equalsCaseBlind(keyword, "REGION") ? u"a Region before any Zone"_s : u"a Host before any Zone"_s;
    }
    case CheckRule::Duplicate:
        return duplicateMessage(finding, bytes);
    case CheckRule::Phone:
        return (text.isEmpty() ? u"the phone is missing"_s : QString(quoted(text) % u" is no phone number"_s))
            % u": expected -Unpublished-, or 3 to 29 digits and single hyphens that begin and end with a digit"_s;
    case CheckRule::PhoneCase:
        return quoted(text) % u" is written -Unpublished-"_s;
    case CheckRule::Speed:
        return speedMessage(finding, text);
    case CheckRule::Blank:
        return u"the %1 holds a blank: a text writes \"_\" for one, and fields have none around them"_s.arg(
            fieldName(finding.other));
    case CheckRule::LongLine:
        return u"the line is %1 characters long: 157 at most"_s.arg(finding.other);
    case CheckRule::RepeatedFlag:
        return quoted(text) % u" is listed twice; first at column %1"_s.arg(finding.other);
    case CheckRule::RedundantFlag:
        return quoted(text) % u" goes without saying: "_s % other() % u" implies it"_s;
    case CheckRule::ConflictingFlags:
        // Here `other` is the other flag's column, shown as a number next to its quoted text.
        return quoted(text) % u" contradicts "_s % other() % u" at column %1"_s.arg(finding.other);
    case CheckRule::IcmWithoutIp:
        return quoted(text) % u" without an internet flag: ICM tells of mail over TCP/IP"_s;
    case CheckRule::UnknownFlag:
        return u"unknown flag "_s % quoted(text) % u": user flags go after U"_s;
    case CheckRule::UserFlag:
        if (finding.detail == Finding::Detail::SecondLoneU)
            return u"a second U: the user flags begin once"_s;
        return u"user flag "_s % quoted(text) % u" is not 1 to 32 letters and digits"_s;
    case CheckRule::PvtPhone:
        return u"a Pvt node with the phone "_s % quoted(text) % u": expected -Unpublished-"_s;
    case CheckRule::Crc:
        return crcMessage(finding, lines);
    }
    // Reached only for a rule value outside the enum; the message is then empty.
    return {};
}

QString compilerLine(const QString &file, const Finding &finding, const QString &message)
{
    // E.g. "list.txt:12:5: error: ... [phone]".
    return u"%1:%2:%3: %4: %5 [%6]"_s.arg(file)
        .arg(finding.line)
        .arg(finding.column)
        .arg(severityName(finding.severity), message, ruleName(finding.rule));
}
