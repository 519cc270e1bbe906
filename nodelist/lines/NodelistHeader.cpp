#include "nodelist/lines/NodelistHeader.h"

#include "common/modCommonFunctions.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The start of a run of one to three digits that ends just before `end`, or -1.
qsizetype dayDigitsBefore(const QString &text, qsizetype end)
{
    qsizetype start = end;
    while (start > 0 && isDigit(text.at(start - 1)))
        --start;
    const qsizetype length = end - start;
    return length >= 1 && length <= 3 ? start : -1;
}

// Blanks, dashes and commas around a date as headers write it: "for Friday, March 6, 2026 --".
QString trimDate(QStringView text)
{
    auto isSeparator = [](QChar c) { return c == u' ' || c == u'-' || c == u',' || c == u'\t'; };
    while (!text.isEmpty() && isSeparator(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSeparator(text.back()))
        text.chop(1);
    return text.toString();
}

// Where the word that names the kind of list stands in a header's text, and its length: the first
// "Nodelist" or "Pointlist", whatever its case. -1 when there is neither.
std::pair<qsizetype, qsizetype> listWordIn(const QString &text)
{
    std::pair<qsizetype, qsizetype> first(-1, 0);
    for (const QStringView word : {u"nodelist", u"pointlist"}) {
        const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
        if (at >= 0 && (first.first < 0 || at < first.first))
            first = {at, word.size()};
    }
    return first;
}

// A region or zone named by its number, as pointlist headers name their scope: "R24", "Z2".
bool isRegionOrZoneToken(QStringView word)
{
    return word.size() >= 2 && QStringView(u"RrZz").contains(word.front())
        && std::all_of(word.begin() + 1, word.end(), isDigit);
}

// The network's name of the words before "Nodelist" or "Pointlist": "Fidonet R24" is "Fidonet".
// Words are kept as written, and so are the blanks between them unless a token was dropped.
QString networkName(QStringView words)
{
    const QString trimmed = modCommonFunctions::trimBlanks(words.toString());
    const QList<QStringView> parts = QStringView(trimmed).split(u' ', Qt::SkipEmptyParts);
    if (std::none_of(parts.begin(), parts.end(), isRegionOrZoneToken))
        return trimmed;
    QStringList kept;
    for (const QStringView part : parts) {
        if (!isRegionOrZoneToken(part))
            kept.append(part.toString());
    }
    return kept.join(u' ');
}

// "January 3, 1997", from "Friday, January 3, 1997" or "January 3, 1997" in any spacing; the
// day's name adds nothing, and is sometimes abbreviated, wrong or missing.
QDate writtenDate(const QString &written)
{
    QString text = written.simplified();
    const qsizetype comma = text.indexOf(u',');
    if (comma > 0 && comma < text.size() - 1 && !text.first(comma).contains(u' '))
        text = text.sliced(comma + 1).trimmed();
    const QLocale c = QLocale::c();
    for (const QString &format : {u"MMMM d, yyyy"_s, u"MMMM d,yyyy"_s, u"MMM d, yyyy"_s}) {
        const QDate parsed = c.toDate(text, format);
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

// The year of four digits, 1900 to 2099, that `text` writes first; 0 when it writes none.
int yearIn(QStringView text)
{
    static const QRegularExpression year(u"(?<![0-9])(19|20)[0-9]{2}(?![0-9])"_s);
    const QRegularExpressionMatch match = year.match(text);
    return match.hasMatch() ? match.captured().toInt() : 0;
}

} // namespace

NodelistHeader NodelistHeader::parse(const QString &line)
{
    NodelistHeader header;
    const QString trimmed = modCommonFunctions::trimBlanks(line);
    if (!trimmed.startsWith(u';'))
        return header;

    // The CRC: the number after the last colon, blanks allowed around it.
    const qsizetype colon = trimmed.lastIndexOf(u':');
    qsizetype dayEnd = -1;
    if (colon >= 0) {
        const QString after = modCommonFunctions::trimBlanks(trimmed.sliced(colon + 1));
        if (!after.isEmpty() && std::all_of(after.cbegin(), after.cend(), isDigit)) {
            bool fits = false;
            const quint64 value = after.toULongLong(&fits);
            header.statedCrc = fits ? value : std::numeric_limits<quint64>::max();
        }
        dayEnd = colon;
        while (dayEnd > 0 && trimmed.at(dayEnd - 1) == u' ')
            --dayEnd;
    }
    // The day: the number just before that colon; a header without a colon may still say
    // "Day number 065".
    qsizetype dayStart = dayEnd >= 0 ? dayDigitsBefore(trimmed, dayEnd) : -1;
    if (dayStart < 0 && colon < 0) {
        const qsizetype phrase = trimmed.lastIndexOf(u"day number", -1, Qt::CaseInsensitive);
        if (phrase >= 0) {
            qsizetype position = phrase + 10;
            while (position < trimmed.size() && trimmed.at(position) == u' ')
                ++position;
            dayEnd = position;
            while (dayEnd < trimmed.size() && isDigit(trimmed.at(dayEnd)))
                ++dayEnd;
            dayStart = dayDigitsBefore(trimmed, dayEnd);
            if (dayEnd < trimmed.size() && dayStart >= 0 && trimmed.at(dayEnd) != u' ')
                dayStart = -1;
        }
    }
    if (dayStart >= 0 && (dayStart == 0 || !isDigit(trimmed.at(dayStart - 1))))
        header.day = trimmed.sliced(dayStart, dayEnd - dayStart).toInt();
    header.year = yearIn(colon >= 0 ? QStringView(trimmed).first(colon) : QStringView(trimmed));

    // The wording: the comment's interest flag, the network's name, "Nodelist", "for", the date,
    // then the day number.
    qsizetype position = 1;
    while (position < trimmed.size() && trimmed.at(position).isLetter() && trimmed.at(position).isUpper())
        ++position;
    if (position < trimmed.size() && trimmed.at(position) != u' ')
        position = 1; // ";Text": no flag, the text begins at once
    const QString text = trimmed.sliced(position);
    const auto [word, wordLength] = listWordIn(text);
    if (word >= 0)
        header.network = networkName(text.first(word));
    const qsizetype forWord = text.indexOf(u" for ", word >= 0 ? word : 0, Qt::CaseInsensitive);
    if (forWord >= 0) {
        const qsizetype dateStart = forWord + 5;
        qsizetype dateEnd = text.indexOf(u"day number", dateStart, Qt::CaseInsensitive);
        if (dateEnd < 0) {
            // The same place in the text: where the day number starts, else the colon.
            const qsizetype offset = trimmed.size() - text.size();
            dateEnd = dayStart >= 0 ? dayStart - offset : colon >= 0 ? colon - offset : text.size();
        }
        if (dateEnd > dateStart)
            header.date = trimDate(QStringView(text).sliced(dateStart, dateEnd - dateStart));
    } else {
        // Early lists wrote the date alone before the day number: ";A Friday, October 3, 1986 --
        // Day number 276 : 20179".
        const qsizetype dateStart = word >= 0 ? word + wordLength : 0;
        const qsizetype dateEnd = text.indexOf(u"day number", dateStart, Qt::CaseInsensitive);
        if (dateEnd > dateStart)
            header.date = trimDate(QStringView(text).sliced(dateStart, dateEnd - dateStart));
    }
    return header;
}

QString NodelistHeader::standardFileName(int day)
{
    if (day < 0 || day > 999)
        return {};
    return QStringLiteral("NODELIST.%1").arg(day, 3, 10, QLatin1Char('0'));
}

QDate NodelistHeader::calendarDate() const
{
    QDate dated = writtenDate(date);
    if (!dated.isValid() && year != 0 && day >= 1) {
        const QDate first(year, 1, 1);
        if (day <= first.daysInYear())
            dated = first.addDays(day - 1);
    }
    // FidoNet's lists began in 1984, and none is dated far ahead: any other year is a typing
    // error, which would sort the list before every other or keep it the newest for ever.
    const bool plausible = dated.isValid() && dated.year() >= FirstListYear
        && dated.year() <= QDate::currentDate().year() + 1;
    return plausible ? dated : QDate();
}
