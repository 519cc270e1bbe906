#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text and file functions every part of the program relies on. They keep no state and never
// report a failure to the user: each returns its neutral value instead (false, an empty text, 0).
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
// mostReplacements below 1 means every occurrence. With untilNoneLeft the whole pass repeats until
// searchText no longer occurs, as long as every pass makes the text shorter: a replacement that is
// not shorter than searchText (one that contains it, above all) gets a single pass, so the call
// always ends. An empty searchText, or a replacement equal to it, returns the text unchanged.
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

// The program's whole command line: its arguments joined by single blanks and trimmed. A command
// line wholly enclosed in one pair of double quotes loses them. Set once by main().
void setCommandLine(const QStringList &arguments);
QString commandLine();
QString wholeCommandLine(const QStringList &arguments);

// The value of a /NAME or /NAME=value switch on the command line: the value, "1" when the switch
// has none, or an empty text when the switch is absent. firstWordOnly cuts it to its first word.
QString GetSwitchValue(const QString &switchName, bool firstWordOnly = false);
QString GetSwitchValue(const QString &switchName, bool firstWordOnly, const QString &commandLine);

// True when the text holds "*" or "?".
bool HasWildcards(const QString &text);

// True when the path names an existing file; a directory is no file. A wildcard pattern answers
// true when it matches at least one file.
bool FileExists(const QString &path, bool listingTest = false);

// True when the path names an existing directory; a path with wildcards always answers false.
bool DirExists(const QString &path, bool listingTest = false);

// The file's length in bytes, 0 when it is no existing file.
qint64 FileLength(const QString &path);

// The position of the last path separator ("/", and "\" as well on Windows), or -1.
qsizetype lastPathSeparator(const QString &path);

// What follows the last path separator ("/", and "\" as well on Windows). withoutExtension keeps
// what comes before the name's last "."; a name without a dot, or whose only dot is its first
// character, then gives an empty text.
QString FileNameOf(const QString &path, bool withoutExtension = false);

// The whole file's bytes in a single read; empty when the file is missing or cannot be read.
QByteArray readWholeFileBytes(const QString &path);

// Reads a file as text. Binary mode reads `length` bytes from the 1-based byte position `start`
// (a length below 0 reads to the end) and decodes them; line mode reads the lines, each followed
// by CR LF, drops trailing blanks and CR LF pairs, and then cuts characters from `start`.
// Missing files and failures give an empty text.
QString ReadWholeFile(const QString &path, bool binaryMode = true, qint64 start = 1, qint64 length = -1);

// Creates or empties the file and writes content followed by CR LF when content is not empty.
bool WriteTextFile(const QString &path, const QString &content);

// Writes text, followed by CR LF unless noLineEnd, replacing the file or appending to it.
bool WriteText(const QString &path, const QString &text, bool noLineEnd = false, bool append = false,
               bool binaryMode = true);

// The number a text begins with, as Basic's Val reads it: blanks, tabs and line feeds are skipped
// wherever they stand; an optional sign, digits, a decimal point and an exponent (E or D) are read,
// "&H" and "&O" introduce hexadecimal and octal numbers. 0 when the text begins with no number.
double LeadingNumber(const QString &text);
double LeadingNumber(QByteArrayView text);

// Rounds to the nearest 32-bit integer, halves to the even neighbour; ok is false when the value
// does not fit (or is not a number).
qint32 roundToInt32(double value, bool *ok);

// The number at the start of the part of text after its first blank (before == false) or before
// it (before == true); the whole text when it holds no blank. 0 when the number does not fit.
qint32 NumberAtSpace(const QString &text, bool before);

// The first letter of every blank-separated word in upper case, the other letters in lower case.
QString properCase(const QString &text);

} // namespace modCommonFunctions
