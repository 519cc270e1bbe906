/*
 * Writes one CSV record: csvField leaves a field as it is unless it holds a comma, a double quote,
 * a CR or an LF, and csvRecord joins the fields with commas and ends the record with CR LF.
 */
#include "common/CsvRecord.h"

#include <algorithm>

namespace {

QString csvField(const QString &text)
{
    static constexpr QStringView Special = u",\"\r\n";
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return Special.contains(c); }))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString csvRecord(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &field : fields)
        written.append(csvField(field));
    return written.join(u',') + QStringLiteral("\r\n");
}
