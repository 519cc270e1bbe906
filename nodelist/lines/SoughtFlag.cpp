/*
 * Matches record flags against a sought name: an ASCII flag against an ASCII name goes byte by
 * byte without case, and any other pair is decoded and compared upper-cased. matches and
 * matchesUtf8 differ only in how they decode; isAmongFlagsOf runs matches over each flag of a
 * line.
 */
#include "nodelist/lines/SoughtFlag.h"

#include "common/Ascii.h"
#include "nodelist/lines/RecordFields.h"

#include <algorithm>

SoughtFlag::SoughtFlag(QStringView name)
    : m_upper(name.toString().toUpper())
    , m_isAscii(std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
{
    if (m_isAscii)
        m_ascii = name.toLatin1();
}

bool SoughtFlag::matches(QByteArrayView flag, const LineTable &lines) const
{
    if (m_isAscii && TextCodec::isAscii(flag))
        return matchesAscii(flag);
    return matchesText(lines.decode(flag));
}

bool SoughtFlag::matchesUtf8(QByteArrayView flag) const
{
    if (m_isAscii && TextCodec::isAscii(flag))
        return matchesAscii(flag);
    return matchesText(QString::fromUtf8(flag));
}

bool SoughtFlag::isAmongFlagsOf(QByteArrayView line, const LineTable &lines) const
{
    if (isEmpty())
        return false;
    for (const QByteArrayView flag : RecordFields(line).flags()) {
        if (matches(flag, lines))
            return true;
    }
    return false;
}

bool SoughtFlag::matchesAscii(QByteArrayView flag) const
{
    // The byte after the name must be ":" or the end, so "IBN" finds "ibn:24555" but not "IBNX".
    return !m_ascii.isEmpty() && Ascii::startsWithCaseBlind(flag, m_ascii)
        && (flag.size() == m_ascii.size() || flag[m_ascii.size()] == ':');
}

bool SoughtFlag::matchesText(const QString &flag) const
{
    if (m_upper.isEmpty())
        return false;
    const QString text = flag.toUpper();
    // Equality is tested first, so at() is reached only when text starts with the name and is
    // longer than it.
    return text == m_upper || (text.startsWith(m_upper) && text.at(m_upper.size()) == u':');
}
