/*
 * Shared helpers for blanks, replacing and splitting text, the command line, files and numbers.
 * Text tables from SplitToTable keep element 0 empty, and GetSwitchValue builds on them to pull
 * /name=value switches out of the line setCommandLine stores; until that call, commandLine() and
 * the one-argument GetSwitchValue see an empty line. Files are read through TextCodec::decodeFile
 * and written as TextCodec::encode bytes with CR LF line ends; numbers are read as Basic's Val
 * reads them and rounded to 32 bits.
 */
#include "modCommonFunctions.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace modCommonFunctions {

// ---------------------------------------------------------------------------------------------
// Blanks

QString trimBlanks(const QString &text)
{
    // An all-blank text stops with first equal to last and gives an empty string; one with no
    // outer blanks is returned as given.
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

// One left-to-right pass; a mostReplacements below 1 lifts the count. The search resumes after
// each replacement, so inserted text is never searched again.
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
            // Resuming past the overwritten span keeps matches from overlapping: "aaa" with "aa"
            // replaced by "bb" gives "bba".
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
    // An empty search text would match everywhere and an equal replacement changes nothing, so
    // both return the text untouched, as does a text without the search text.
    if (searchText.isEmpty() || replacement == searchText || !text.contains(searchText))
        return text;
    if (!untilNoneLeft)
        return replaceOnePass(text, searchText, replacement, mostReplacements);

    // Repeating only pays off, and only surely ends, while each pass shortens the text.
    QString result = replaceOnePass(text, searchText, replacement, 0);
    if (replacement.size() >= searchText.size())
        return result;
    // Each pass replaces at least one occurrence and so shortens the text, which makes the loop
    // end: "aaaa" with "aa" replaced by "a" gives "aa", then "a".
    while (result.contains(searchText))
        result = replaceOnePass(result, searchText, replacement, 0);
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
        // The loop stops once the table holds limit elements, that is limit-1 parts, and the rest
        // becomes the last part: "a,b,c" with limit 2 gives "", "a", "b,c". An empty delimiter
        // leaves the whole text as one part.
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
    // Padding: "a" with minimum 3 gives "", "a", "", ""; an empty text has no parts but still gets
    // index 1, so element 1 exists in every table.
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
// The command line

namespace {
QString &storedCommandLine()
{
    static QString commandLine;
    return commandLine;
}
} // namespace

QString wholeCommandLine(const QStringList &arguments)
{
    QString line = trimBlanks(arguments.join(Blank));
    // File managers and shortcuts quote paths that hold blanks.
    if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"') && line.count(u'"') == 2) {
        // A line that is exactly one quoted string, such as "C:\My Lists\net.txt" with its quotes,
        // loses the two quotes; a line with more quotes keeps them all.
        line = line.sliced(1, line.size() - 2);
    }
    return line;
}

void setCommandLine(const QStringList &arguments)
{
    storedCommandLine() = wholeCommandLine(arguments);
}

QString commandLine()
{
    return storedCommandLine();
}

QString GetSwitchValue(const QString &switchName, bool firstWordOnly)
{
    return GetSwitchValue(switchName, firstWordOnly, commandLine());
}

QString GetSwitchValue(const QString &switchName, bool firstWordOnly, const QString &commandLine)
{
    // The leading blank lets a switch at the very start be found like the others.
    const QString line = Blank + trimBlanks(commandLine);
    // Names match without regard to case and with or without a leading slash, so "/quiet" and
    // "QUIET" find the same switch.
    QString name = trimBlanks(switchName).toUpper();
    if (name.startsWith(u'/'))
        name.remove(0, 1);

    QString result;
    // Splitting at " /" leaves slashes inside paths alone: " /List=C:/a.txt /Quiet" gives the
    // parts "", "List=C:/a.txt" and "Quiet"; the empty part before the first switch is skipped
    // below.
    const TextTable pieces = SplitToTable(QStringLiteral(" /"), line);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString piece = trimBlanks(pieces.at(i));
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf(u'=');
        const qsizetype blank = piece.indexOf(Blank);
        // An '=' counts only before the first blank, so in "Quiet x=1" the name is Quiet and
        // nothing after the blank becomes its value.
        const bool hasValue = equals >= 0 && (blank < 0 || blank > equals);
        const TextTable parts = SplitToTable(hasValue ? QStringLiteral("=") : QStringLiteral(" "), piece, 2, 2);
        if (parts.at(1).toUpper() == name) {
            const QString value = hasValue ? trimBlanks(parts.at(2)) : QString();
            // A switch given without a value, or with an empty one, reads as "1"; only the first
            // piece bearing the name counts.
            result = value.isEmpty() ? QStringLiteral("1") : value;
            break;
        }
    }

    // A value that begins with a quote keeps what stands up to the next quote, or all after the
    // opening one when none follows: /Out="my file" x gives my file.
    if (result.startsWith(u'"')) {
        result.remove(0, 1);
        const qsizetype quote = result.indexOf(u'"');
        if (quote >= 0)
            result.truncate(quote);
    }
    // With firstWordOnly, "my file" gives "my"; a value without blanks stays whole.
    if (firstWordOnly)
        result = trimBlanks(SplitToTable(QStringLiteral(" "), result, 2, 2).at(1));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

bool isPathSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}

// The first entry that a wildcard pattern matches, with the given kinds of entry.
bool patternMatchesAny(const QString &pattern, QDir::Filters filters)
{
    const qsizetype separator = lastPathSeparator(pattern);
    const QString directory = separator < 0 ? QStringLiteral(".") : pattern.first(separator + 1);
    const QString namePattern = pattern.sliced(separator + 1);
    // Wildcards are matched only in the last path element; a pattern with them in its directory
    // part, or one ending in a separator, matches nothing.
    if (HasWildcards(directory) || namePattern.isEmpty())
        return false;
    const QDir dir(directory);
    const QStringList names = dir.entryList({namePattern}, filters | QDir::NoDotAndDotDot);
    return !names.isEmpty();
}

QByteArray encodeWithLineEnd(const QString &text, bool noLineEnd)
{
    QByteArray bytes = TextCodec::encode(text);
    if (!noLineEnd)
        bytes += "\r\n";
    return bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    // WriteOnly is added to whatever mode is given; an empty buffer still opens the file, so a
    // Truncate write leaves an empty file behind.
    if (!file.open(mode | QIODevice::WriteOnly))
        return false;
    if (!bytes.isEmpty() && file.write(bytes) != bytes.size())
        return false;
    if (!file.flush())
        return false;
    file.close();
    // Closing can fail too, so the error state after close decides the result.
    return file.error() == QFileDevice::NoError;
}

} // namespace

qsizetype lastPathSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isPathSeparator(path.at(i)))
            return i;
    }
    // -1 when there is no separator, so callers adding 1 start at the beginning of the path.
    return -1;
}

bool HasWildcards(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool FileExists(const QString &path, bool listingTest)
{
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return false;
    // A plain path asks the file system directly; listingTest or a wildcard goes through a
    // directory listing that also sees hidden and system files. Directories never count.
    if (!HasWildcards(trimmed) && !listingTest) {
        const QFileInfo info(trimmed);
        return info.exists() && !info.isDir();
    }
    return patternMatchesAny(trimmed, QDir::Files | QDir::Hidden | QDir::System);
}

bool DirExists(const QString &path, bool listingTest)
{
    Q_UNUSED(listingTest); // the listing test asks the same of a path without wildcards
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty() || HasWildcards(trimmed))
        return false;
    return QFileInfo(trimmed).isDir();
}

qint64 FileLength(const QString &path)
{
    const QString trimmed = trimBlanks(path);
    // Zero for a missing path or a directory, as well as for an empty file.
    if (!FileExists(trimmed))
        return 0;
    return QFileInfo(trimmed).size();
}

QString FileNameOf(const QString &path, bool withoutExtension)
{
    const QString trimmed = trimBlanks(path);
    const QString name = trimmed.sliced(lastPathSeparator(trimmed) + 1);
    if (!withoutExtension)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // "net.txt" gives "net" and "a.b.txt" gives "a.b"; a name with no dot, or only a leading one
    // like ".profile", gives an empty string.
    return dot <= 0 ? QString() : name.first(dot);
}

QByteArray readWholeFileBytes(const QString &path)
{
    const QString trimmed = trimBlanks(path);
    // Only regular files are read: a pipe or a device could block or never end.
    if (!FileExists(trimmed) || !QFileInfo(trimmed).isFile())
        return {};
    QFile file(trimmed);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const qint64 size = file.size();
    // An empty file, or one whose size reaches qsizetype's maximum, reads as no bytes.
    if (size <= 0 || size >= std::numeric_limits<qsizetype>::max())
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), size);
    if (read < 0)
        return {};
    bytes.truncate(read); // the file may have shrunk since its size was taken
    return bytes;
}

QString ReadWholeFile(const QString &path, bool binaryMode, qint64 start, qint64 length)
{
    const QString trimmed = trimBlanks(path);
    if (!FileExists(trimmed))
        return {};
    const qint64 size = FileLength(trimmed);
    // start counts from 1 and is raised to 1 when lower; it is checked against the file's length
    // in bytes, and a negative length or one beyond that size means the rest.
    start = std::max<qint64>(start, 1);
    if (start > size || length == 0)
        return {};
    if (length > size)
        length = -1;

    const QByteArray bytes = readWholeFileBytes(trimmed);
    if (binaryMode) {
        // Binary mode slices the raw bytes before decoding, so start and length count bytes and
        // the slice is clamped to what was actually read.
        const qint64 available = std::max<qint64>(0, bytes.size() - (start - 1));
        const qint64 count = length < 0 ? available : std::min(length, available);
        return TextCodec::decodeFile(QByteArrayView(bytes).sliced(start - 1, count));
    }

    // Line mode: a line ends at CR LF or at a lone CR; a lone LF stays inside the line.
    const QString content = TextCodec::decodeFile(bytes);
    // Line mode rebuilds the text with CR LF after every line, so the bytes a CR b CR LF become a
    // CR LF b CR LF before the end is trimmed below.
    QString text;
    text.reserve(content.size() + 2);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content.at(i) != u'\r')
            continue;
        text += QStringView(content).sliced(lineStart, i - lineStart);
        text += CrLf;
        if (i + 1 < content.size() && content.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < content.size()) {
        text += QStringView(content).sliced(lineStart);
        text += CrLf;
    }
    // Blanks and CR LFs are stripped from the end in any mix until neither remains, so x, blank,
    // CR LF, blank ends as x.
    while (text.endsWith(Blank) || text.endsWith(CrLf))
        text.chop(text.endsWith(Blank) ? 1 : 2);
    // Here start and length count characters of the rebuilt text, not bytes of the file.
    if (start > 1 || length > 0) {
        const qint64 count = length < 0 ? text.size() - start + 1 : length;
        text = text.mid(start - 1, count);
    }
    return text;
}

bool WriteTextFile(const QString &path, const QString &content)
{
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return false;
    // Empty content writes an empty file with no line end; other content gets one CR LF.
    const QByteArray bytes = content.isEmpty() ? QByteArray() : encodeWithLineEnd(content, false);
    return writeBytes(trimmed, bytes, QIODevice::Truncate);
}

bool WriteText(const QString &path, const QString &text, bool noLineEnd, bool append, bool binaryMode)
{
    Q_UNUSED(binaryMode); // both modes write the same bytes here: the text and its line end
    const QString trimmed = trimBlanks(path);
    if (trimmed.isEmpty())
        return false;
    return writeBytes(trimmed, encodeWithLineEnd(text, noLineEnd), append ? QIODevice::Append : QIODevice::Truncate);
}

// ---------------------------------------------------------------------------------------------
// Numbers

namespace {

// Reads a number the way Basic's Val does, from any text whose characters can be read as ASCII.
template <typename CharAt>
double readLeadingNumber(qsizetype size, CharAt charAt)
{
    qsizetype i = 0;
    // Spaces, tabs and LFs are skipped everywhere, not only at the start: "1 2.5" reads as 12.5.
    // Past the end peek yields -1 and a non-ASCII character -2, and either stops the number.
    auto peek = [&]() -> int {
        while (i < size) {
            const int c = charAt(i);
            if (c != ' ' && c != '\t' && c != '\n')
                return c;
            ++i;
        }
        return -1;
    };
    auto isDigit = [](int c) { return c >= '0' && c <= '9'; };

    // An & prefix reads hexadecimal after H or octal after O: "&H1F" gives 31; any other letter
    // gives 0, and the first digit outside the base ends the number.
    if (peek() == '&') {
        ++i;
        const int kind = peek();
        const int base = (kind == 'h' || kind == 'H') ? 16 : (kind == 'o' || kind == 'O') ? 8 : 0;
        if (base == 0)
            return 0;
        ++i;
        double value = 0;
        for (;;) {
            const int c = peek();
            int digit = -1;
            if (isDigit(c))
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digit >= base)
                return value;
            value = value * base + digit;
            ++i;
        }
    }

    std::string number;
    bool negative = false;
    if (peek() == '+' || peek() == '-') {
        negative = peek() == '-';
        ++i;
    }
    // Leading zeros are not copied, so integerDigits counts only significant digits; with
    // leadingFractionZeros it yields the decimal magnitude used when from_chars reports a range
    // error.
    qsizetype integerDigits = 0; // significant digits before the point
    qsizetype leadingFractionZeros = 0;
    bool anyDigit = false;
    bool significant = false;
    while (isDigit(peek())) {
        const int c = peek();
        significant = significant || c != '0';
        if (significant) {
            number += char(c);
            ++integerDigits;
        }
        anyDigit = true;
        ++i;
    }
    if (number.empty())
        number.push_back('0');
    if (peek() == '.') {
        ++i;
        number += '.';
        while (isDigit(peek())) {
            const int c = peek();
            if (!significant && c == '0')
                ++leadingFractionZeros;
            significant = significant || c != '0';
            number += char(c);
            anyDigit = true;
            ++i;
        }
    }
    // A sign or point with no digit at all reads as 0.
    if (!anyDigit)
        return 0;

    long long exponent = 0;
    const int e = peek();
    // E and D both mark an exponent; a letter without digits after it, as in "3e", is left unread
    // and the exponent stays 0.
    if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
        const qsizetype afterMantissa = i;
        ++i;
        bool exponentNegative = false;
        if (peek() == '+' || peek() == '-') {
            exponentNegative = peek() == '-';
            ++i;
        }
        bool exponentDigits = false;
        while (isDigit(peek())) {
            // Further digits are still consumed but no longer added once the exponent reaches
            // 100000, so it cannot overflow a long long.
            if (exponent < 100000)
                exponent = exponent * 10 + (peek() - '0');
            exponentDigits = true;
            ++i;
        }
        if (!exponentDigits)
            i = afterMantissa;
        if (exponentNegative)
            exponent = -exponent;
    }
    // An exponent is always appended so from_chars sees one format: "12.5" becomes "12.5e0".
    number += 'e';
    number += std::to_string(exponent);

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: tell the two apart by the decimal magnitude.
        const long long magnitude = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFractionZeros;
        // "1e400" has magnitude 1+400 and becomes infinity; "0.001e-400" has magnitude -400-2 and
        // becomes 0.
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0;
    }
    // The sign is applied last, so a negative overflow gives minus infinity.
    return negative ? -value : value;
}

} // namespace

double LeadingNumber(const QString &text)
{
    return readLeadingNumber(text.size(), [&text](qsizetype i) {
        const char16_t c = text.at(i).unicode();
        return c < 0x80 ? int(c) : -2;
    });
}

double LeadingNumber(QByteArrayView text)
{
    return readLeadingNumber(text.size(), [text](qsizetype i) {
        const auto c = static_cast<unsigned char>(text[i]);
        return c < 0x80 ? int(c) : -2;
    });
}

// Rounds to nearest with halves to even, so 2.5 gives 2 and 3.5 gives 4; NaN, infinity and values
// outside qint32 give 0 with ok false.
qint32 roundToInt32(double value, bool *ok)
{
    // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
    const double rounded = std::isfinite(value) ? std::nearbyint(value) : 0.0;
    const bool fits = std::isfinite(value) && rounded >= std::numeric_limits<qint32>::min()
        && rounded <= std::numeric_limits<qint32>::max();
    if (ok)
        *ok = fits;
    return fits ? static_cast<qint32>(rounded) : 0;
}

// With before, the text up to the first blank is read, else the text after it: "12 34" gives 12 or
// 34. Without a blank the whole text is read; a number out of range gives 0.
qint32 NumberAtSpace(const QString &text, bool before)
{
    const qsizetype blank = text.indexOf(Blank);
    QString part = text;
    if (blank >= 0)
        part = before ? text.first(blank) : text.sliced(blank + 1);
    bool ok = false;
    const qint32 number = roundToInt32(LeadingNumber(part), &ok);
    return ok ? number : 0;
}

QString properCase(const QString &text)
{
    QString result = text;
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        result[i] = wordStart ? c.toUpper() : c.toLower();
        // Only a blank starts a word, so "o'neil mc-d" becomes "O'neil Mc-d".
        wordStart = c == Blank;
    }
    return result;
}

} // namespace modCommonFunctions
