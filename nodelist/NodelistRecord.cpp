/*
 * Classifies nodelist lines and builds the text a tree item shows for a record. classifyRecord
 * reads the keyword from a line's raw bytes, taking a fast ASCII path and decoding only other
 * text, and classOfKeyword maps the upper-case keyword to a RecordClass. itemText then joins the
 * record's fields into one label, with StationOptions deciding for each class whether the station
 * is added.
 */
#include "NodelistRecord.h"

#include "LineTable.h"
#include "modCommonFunctions.h"

using namespace modCommonFunctions;

bool StationOptions::showsStation(RecordClass recordClass) const
{
    switch (recordClass) {
    case RecordClass::Zone:
        return zone;
    case RecordClass::Region:
        return region;
    case RecordClass::Host:
        return host;
    case RecordClass::Node:
        return node;
    }
    // Reached only for a value outside the enumerators; such a class shows no station.
    return false;
}

bool IsRecordLine(QByteArrayView line)
{
    const QByteArrayView trimmed = trimBlanks(line);
    return !trimmed.isEmpty() && trimmed.front() != ';';
}

namespace {

template <typename Keyword>
std::optional<RecordClass> classOfKeyword(Keyword keyword)
{
    // An empty keyword field is a plain node, as are Hub, Pvt, Hold and Down; callers pass the
    // keyword already upper-cased, so the comparisons are exact.
    if (keyword.isEmpty() || keyword == QLatin1StringView("HUB") || keyword == QLatin1StringView("PVT")
        || keyword == QLatin1StringView("HOLD") || keyword == QLatin1StringView("DOWN"))
        return RecordClass::Node;
    if (keyword == QLatin1StringView("ZONE"))
        return RecordClass::Zone;
    if (keyword == QLatin1StringView("REGION"))
        return RecordClass::Region;
    if (keyword == QLatin1StringView("HOST"))
        return RecordClass::Host;
    return std::nullopt;
}

} // namespace

QString keywordOf(const QString &field)
{
    return trimBlanks(field).toUpper();
}

std::optional<RecordClass> classifyRecord(QByteArrayView line, const LineTable &lines)
{
    const QByteArrayView trimmed = trimBlanks(line);
    if (trimmed.isEmpty() || trimmed.front() == ';')
        return std::nullopt;
    const qsizetype comma = trimmed.indexOf(',');
    const QByteArrayView field = trimBlanks(comma < 0 ? trimmed : trimmed.first(comma));

    // Six bytes hold the longest keyword, REGION, so a short ASCII field is upper-cased in a stack
    // buffer with no allocation; e.g. " hub ,100" gives the field "hub", then "HUB", a node.
    if (field.size() <= 6 && TextCodec::isAscii(field)) {
        char upper[6];
        for (qsizetype i = 0; i < field.size(); ++i) {
            const char c = field[i];
            upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        }
        return classOfKeyword(QLatin1StringView(upper, field.size()));
    }
    if (TextCodec::isAscii(field))
        return std::nullopt; // longer than any keyword
    // Upper-casing other letters can give plain ones (a dotless i becomes I), so compare as text.
    return classOfKeyword(QStringView(keywordOf(lines.decode(field))));
}

QString DisplayText(const QString &text, bool keepAmpersands)
{
    QString result = ReplaceText(text, QStringLiteral("_"), QStringLiteral(" "));
    // An ampersand is doubled so that a Qt label or menu shows it literally instead of taking it
    // as a shortcut mark.
    if (!keepAmpersands)
        result = ReplaceText(result, QStringLiteral("&"), QStringLiteral("&&"));
    return result;
}

QString shownText(const QString &text)
{
    if (text.size() <= ShownTextLimit)
        return text;
    // The result is exactly ShownTextLimit characters long: one fewer taken from the text, then
    // the ellipsis.
    return text.first(ShownTextLimit - 1) + QChar(0x2026);
}

QString itemText(const QString &line, RecordClass recordClass, const StationOptions &options)
{
    // Only fields 1 to 3 matter here; the fourth part takes the rest of the line unsplit.
    const TextTable fields = SplitToTable(QStringLiteral(","), trimBlanks(line), 4, 8);
    QString text;
    switch (recordClass) {
    case RecordClass::Zone:
        text = QStringLiteral("Zone ");
        break;
    case RecordClass::Region:
        text = QStringLiteral("Region ");
        break;
    case RecordClass::Host:
        text = QStringLiteral("Host ");
        break;
    case RecordClass::Node:
        break;
    }
    text += trimBlanks(fields.at(2));
    // The station is added only when the options show it for this class and its field is not
    // blank.
    if (options.showsStation(recordClass) && !trimLeadingBlanks(fields.at(3)).isEmpty())
        text += QStringLiteral(" - ") + trimBlanks(DisplayText(fields.at(3), true));
    if (recordClass == RecordClass::Node && !trimLeadingBlanks(fields.at(1)).isEmpty())
        text += QStringLiteral(" (") + trimBlanks(DisplayText(properCase(fields.at(1)), true)) + u')';
    return text;
}
