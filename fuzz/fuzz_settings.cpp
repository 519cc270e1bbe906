// Reads and rewrites a settings file of any content, as every start and close of the program
// does. A rewrite of one key must keep every other key that could be read before: each reads the
// same value afterwards. When the store says the key was written, it reads back; and nothing is
// ever left beside the settings file.
//
// Input: one byte (bit 0: there is no settings file at all), the key and the value to write as
// KEY=VALUE up to a NUL byte (UTF-8; without "=" the value is empty and the key is removed), then
// the bytes of the settings file.

#include "FuzzInput.h"
#include "SettingsFile.h"
#include "modCommonFunctions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

using namespace modCommonFunctions;

namespace {

// A settings file holds a handful of keys; the first few dozen of a larger one are enough here.
constexpr qsizetype KeysLookedAt = 64;

const QTemporaryDir &workDirectory()
{
    static const QTemporaryDir directory;
    return directory;
}

bool isBlank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

// Keys are the same when they are the same in upper case.
bool sameKey(const QString &a, const QString &b)
{
    return a.toUpper() == b.toUpper();
}

// Every key of the file whose value reads as something, with that value.
QList<std::pair<QString, QString>> readableSettings(const QString &path)
{
    QList<std::pair<QString, QString>> settings;
    TextTable lines;
    ReadFileLines(path, lines);
    QStringList keys;
    for (qsizetype k = 1; k < lines.size() && keys.size() < KeysLookedAt; ++k) {
        const QString key = trimBlanks(SplitToTable(QStringLiteral("="), lines.at(k), 2, 2).at(1));
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    for (const QString &key : keys) {
        const QString value = ReadSetting(key, path);
        if (!isBlank(value))
            settings.append({key, value});
    }
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const bool noFile = (input.takeByte() & 1) != 0;
    const QString assignment = QString::fromUtf8(input.takeUntilNul());
    const qsizetype equals = assignment.indexOf(u'=');
    const QString key = equals < 0 ? assignment : assignment.first(equals);
    const QString value = equals < 0 ? QString() : assignment.sliced(equals + 1);

    const QDir directory(workDirectory().path());
    const QString path = directory.filePath(QStringLiteral("VMR.DAT"));
    QFile::remove(path);
    if (!noFile) {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        FUZZ_CHECK(file.write(input.rest().data(), input.rest().size()) == input.rest().size());
    }

    const QList<std::pair<QString, QString>> before = readableSettings(path);
    const bool written = WriteSetting(key, value, path);

    for (const auto &[otherKey, otherValue] : before) {
        if (!sameKey(otherKey, trimBlanks(key)))
            FUZZ_CHECK(ReadSetting(otherKey, path) == otherValue);
    }
    if (written) {
        const QString stored = ReadSetting(key, path);
        FUZZ_CHECK(isBlank(value) ? isBlank(stored) : stored == value);
    }
    const QStringList entries = directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    FUZZ_CHECK(entries.isEmpty() || entries == QStringList{QStringLiteral("VMR.DAT")});
    return 0;
}
