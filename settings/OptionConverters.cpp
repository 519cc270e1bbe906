/*
 * Converts between stored option texts and 0/1 flags.
 */
#include "settings/OptionConverters.h"

#include "common/modCommonFunctions.h"

#include <QRegularExpression>

#include <algorithm>

namespace modCommonFunctions {

bool IsYes(const QString &text)
{
    // Matches only a whole optional sign and digits, with an optional fraction.
    static const QRegularExpression decimalNumber(QStringLiteral("\\A[+-]?[0-9]+(\\.[0-9]+)?\\z"));
    const QString trimmed = trimBlanks(text);
    if (decimalNumber.match(trimmed).hasMatch())
        return std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    const QString word = trimmed.toLower();
    return word == u"y" || word == u"yes" || word == u"on" || word == u"true";
}

quint8 BoolToByte(bool flag)
{
    return flag ? 1 : 0;
}

} // namespace modCommonFunctions
