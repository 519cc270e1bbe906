#pragma once

#include "common/FileOperations.h"
#include "common/modCommonFunctions.h"
#include "settings/OptionConverters.h"

#include <QList>
#include <QString>

#include <chrono>
#include <utility>

// A store of named texts in a plain text file of KEY=VALUE lines. The store knows no keys of its
// own: every operation takes the file's path, and reads the file afresh each time. With it come
// the file operations it needs (FileOperations.h) and the converters between stored texts and
// options (OptionConverters.h), all of them settings-file functions of modCommonFunctions.
//
// Lines are separated by CR LF only; a file with other line ends reads as one line. The key of a
// line is the text before its first "=", trimmed, and compared without regard to letter case; the
// value is everything after that "=", exactly as stored. Reading takes the first line of a key,
// writing replaces every line of it. An absent, empty and blank value all read alike.
namespace modCommonFunctions {

// The value of the first line of the key, exactly as stored; empty when there is none.
QString ReadSetting(const QString &key, const QString &path);

// Sets the key's value by rebuilding the file, or removes the key when the value is blank. Other
// lines keep their text and order, except blank lines, lines without "=" and lines with a blank
// value, which are dropped. A key that was not there yet gets its line at the end; a missing file
// is created. The file is replaced atomically and never left half-written. A key that holds "="
// or a line break, and a value that holds a line break, do not fit on one line: they are refused.
// True when the file holds the new value afterwards, false when anything failed.
bool WriteSetting(const QString &key, const QString &value, const QString &path);

// Several keys and their values, in the order in which they are set.
using SettingValues = QList<std::pair<QString, QString>>;

// Sets several keys in one rebuild of the file, with one lock and one replacement: the file ends
// as WriteSetting would leave it for each key in turn (a key given twice keeps its last value).
// Nothing is written when any of the keys or values is refused, or when the file cannot be read;
// no keys at all write nothing and answer true. True when the file holds every new value
// afterwards.
bool WriteSettings(const SettingValues &values, const QString &path);

// How long a write waits for another writer of the same file before it writes without the lock
// (the replacement is whole either way). A lock left by a writer that is gone is taken over at
// once, as is any lock older than a second.
inline constexpr std::chrono::milliseconds DefaultSettingsLockWait{200};
// Sets that wait; DefaultSettingsLockWait unless set otherwise.
void setSettingsLockWait(std::chrono::milliseconds wait);

// Splits the file at every CR LF into table (element 0 empty, line k at index k). False, with a
// table of one empty element, when the file is missing or cannot be read whole.
bool ReadFileLines(const QString &path, TextTable &table);

// Joins every element with the delimiter between neighbours; one delimiter at the front is dropped,
// so a table with an empty element 0 gives its elements from index 1.
QString JoinTable(const TextTable &table, const QString &delimiter);

// Remove whole delimiters at the start (or end) of the text; blanksToo also removes the blanks
// before and between them.
QString StripLeading(const QString &text, const QString &delimiter, bool blanksToo);
QString StripTrailing(const QString &text, const QString &delimiter, bool blanksToo);
// The same with CR LF as the delimiter.
QString StripLeadingLineBreaks(const QString &text, bool blanksToo);
QString StripTrailingLineBreaks(const QString &text, bool blanksToo);
QString StripLineBreaks(const QString &text, bool blanksToo);

} // namespace modCommonFunctions
