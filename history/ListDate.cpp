/*
 * Reads a list's date from its header: the written date in the C locale, with any leading weekday
 * dropped, tried against three month-day-year forms; failing that, a four-digit year before the
 * last colon, with the header's day number counted from its first of January.
 */
#include "history/ListDate.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// "January 3, 1997", from "Friday, January 3, 1997" or "January 3, 1997" in any spacing.
QDate writtenDate(const QString &written)
{
    QString text = written.simplified();
    const qsizetype comma = text.indexOf(u',');
    // Only a comma after one word with no space in it marks a weekday; in "January 3, 1997" the
    // text before the comma holds a space, so it stays.
    if (comma > 0 && comma < text.size() - 1 && !text.first(comma).contains(u' '))
        text = text.sliced(comma + 1).trimmed(); // the weekday
    const QLocale c = QLocale::c();
    for (const QString &format : {u"MMMM d, yyyy"_s, u"MMMM d,yyyy"_s, u"MMM d, yyyy"_s}) {
        const QDate date = c.toDate(text, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QDate dateOfDayNumber(const NodelistHeader &header, const QString &line)
{
    if (header.day < 1)
        return {};
    static const QRegularExpression year(u"(?<![0-9])(19|20)[0-9]{2}(?![0-9])"_s);
    const qsizetype colon = line.lastIndexOf(u':');
    const QRegularExpressionMatch match = year.match(colon >= 0 ? line.first(colon) : line);
    if (!match.hasMatch())
        return {};
    const QDate first(match.captured().toInt(), 1, 1);
    // Day 1 gives January 1; day 366 is a date only in a leap year, otherwise the result is
    // invalid.
    return header.day <= first.daysInYear() ? first.addDays(header.day - 1) : QDate();
}

} // namespace

QDate listDate(const NodelistHeader &header, const QString &line)
{
    const QDate written = writtenDate(header.date);
    return written.isValid() ? written : dateOfDayNumber(header, line);
}
