#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The text functions of modCommonFunctions: blanks, replacing, splitting into text tables, line
// ends and letter case.
//
// A "blank" is the space character only; trimming removes leading and trailing spaces and leaves
// tabs alone. Text tables (see SplitToTable) hold an empty element 0 and part k at index k.
namespace modCommonFunctions {

using TextTable = QStringList;

inline constexpr char16_t Blank = u' ';
inline const QString CrLf = QStringLiteral("\r\n");

// Removes leading and trailing blanks (spaces only).
QString trimBlanks(const QString &text);
QString trimLeadingBlanks(const QString &text);
QString trimTrailingBlanks(const QString &text);
QByteArrayView trimBlanks(QByteArrayView bytes);

// Replaces occurrences of searchText, scanning left to right without rescanning what was put in.
// mostReplacements below 1 means every occurrence. With untilNoneLeft every occurrence is
// replaced and the whole pass repeats while it changes the text, until searchText no longer
// occurs; the count is not used. So that the call always ends and the text never grows without
// end, the repeats stop early in two cases: a replacement that contains searchText gets a single
// pass (each pass would put it back), and no pass is kept that would make the text more than twice
// as long as the first pass left it. (A pass never brings back a text an earlier pass gave, so no
// repeat can go round in a circle.) An empty searchText, or a replacement equal to it, returns
// the text unchanged.
QString ReplaceText(const QString &text, const QString &searchText, const QString &replacement,
                    int mostReplacements = 0, bool untilNoneLeft = false);

// Splits text at every delimiter into table: element 0 empty, part k at index k. A limit of 1 or
// more makes at most that many parts, the last holding the rest with its delimiters. The table's
// upper bound is the minimum when there are fewer parts, else the number of parts, and never below
// 1; an empty text has no parts. Always succeeds and returns true.
bool SplitToTable(const QString &delimiter, const QString &text, TextTable &table, int limit = 0, int minimum = 0);
// The same, returning the table.
TextTable SplitToTable(const QString &delimiter, const QString &text, int limit = 0, int minimum = 0);

// Turns every CR LF, lone CR and lone LF into CR LF (an LF followed by a CR makes two line ends).
QString NormalizeLineEnds(const QString &text);

// The first letter of every blank-separated word in upper case, the other letters in lower case.
QString properCase(const QString &text);

} // namespace modCommonFunctions
