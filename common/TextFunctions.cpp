#include "common/TextFunctions.h"

#include <algorithm>

namespace modCommonFunctions {

// ---------------------------------------------------------------------------------------------
// Blanks

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == Blank)
        ++first;
    while (last > first && text.at(last - 1) == Blank)
        --last;
    if (first == 0 && last == text.size())
        return text;
    return text.sliced(first, last - first);
}

QString trimLeadingBlanks(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == Blank)
        ++first;
    return first == 0 ? text : text.sliced(first);
}

QString trimTrailingBlanks(const QString &text)
{
    qsizetype last = text.size();
    while (last > 0 && text.at(last - 1) == Blank)
        --last;
    return last == text.size() ? text : text.first(last);
}

QByteArrayView trimBlanks(QByteArrayView bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && bytes[first] == ' ')
        ++first;
    while (last > first && bytes[last - 1] == ' ')
        --last;
    return bytes.sliced(first, last - first);
}

// ---------------------------------------------------------------------------------------------
// Replacing and splitting

namespace {

QString replaceOnePass(const QString &text, const QString &searchText, const QString &replacement, int mostReplacements)
{
    if (replacement.size() == searchText.size()) {
        // The text keeps its length: overwrite in place, however many occurrences there are.
        QString result = text;
        qsizetype from = 0;
        int replaced = 0;
        while (mostReplacements < 1 || replaced < mostReplacements) {
            const qsizetype at = result.indexOf(searchText, from);
            if (at < 0)
                break;
            std::copy(replacement.cbegin(), replacement.cend(), result.begin() + at);
            from = at + searchText.size();
            ++replaced;
        }
        return result;
    }

    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    int replaced = 0;
    while (mostReplacements < 1 || replaced < mostReplacements) {
        const qsizetype at = text.indexOf(searchText, from);
        if (at < 0)
            break;
        result += QStringView(text).sliced(from, at - from);
        result += replacement;
        from = at + searchText.size();
        ++replaced;
    }
    result += QStringView(text).sliced(from);
    return result;
}

} // namespace

QString ReplaceText(const QString &text, const QString &searchText, const QString &replacement, int mostReplacements,
                    bool untilNoneLeft)
{
    if (searchText.isEmpty() || replacement == searchText || !text.contains(searchText))
        return text;
    if (!untilNoneLeft)
        return replaceOnePass(text, searchText, replacement, mostReplacements);

    QString result = replaceOnePass(text, searchText, replacement, 0);
    // Every pass would put the search text back, and the text would grow for ever.
    if (replacement.contains(searchText))
        return result;
    // A pass changes the text exactly when the search text occurs in it. No pass ever brings back
    // an earlier text: with a replacement of another length every pass moves the length the same
    // way, and with one of the same length the first change is the first replacement, so every
    // pass moves the text the same way in the order of texts (up when the replacement sorts
    // after the search text, down when before). Only a text that grows needs a bound.
    const qsizetype bound = 2 * result.size();
    while (result.contains(searchText)) {
        QString next = replaceOnePass(result, searchText, replacement, 0);
        if (next.size() > bound)
            break;
        result = std::move(next);
    }
    return result;
}

bool SplitToTable(const QString &delimiter, const QString &text, TextTable &table, int limit, int minimum)
{
    table = SplitToTable(delimiter, text, limit, minimum);
    return true;
}

TextTable SplitToTable(const QString &delimiter, const QString &text, int limit, int minimum)
{
    TextTable table;
    table.append(QString());
    if (!text.isEmpty()) {
        qsizetype from = 0;
        while (!delimiter.isEmpty() && (limit < 1 || table.size() < limit)) {
            const qsizetype at = text.indexOf(delimiter, from);
            if (at < 0)
                break;
            table.append(text.sliced(from, at - from));
            from = at + delimiter.size();
        }
        table.append(text.sliced(from));
    }
    const qsizetype parts = table.size() - 1;
    const qsizetype upperBound = parts < minimum ? minimum : std::max<qsizetype>(parts, 1);
    while (table.size() <= upperBound)
        table.append(QString());
    return table;
}

QString NormalizeLineEnds(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString result;
    result.reserve(text.size() + text.size() / 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            result += CrLf;
        } else {
            result += c;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Letter case

QString properCase(const QString &text)
{
    QString result = text;
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        result[i] = wordStart ? c.toUpper() : c.toLower();
        wordStart = c == Blank;
    }
    return result;
}

} // namespace modCommonFunctions
