// Reads and rewrites a settings file of any content, as every start and close of the program
// does, one key at a time or several in one go. A rewrite must keep every other key that could be
// read before: each reads the same value afterwards. When the store says the keys were written,
// each reads back its last value; and nothing is ever left beside the settings file. Several keys
// written in one go leave the very bytes that writing them one after the other leaves, or, when
// one of them is refused, the file as it was.
//
// Input: one byte (bit 0: there is no settings file at all; bits 1 to 3: how many keys follow
// beyond the first, each written in one go with the others), the keys and the values to write as
// KEY=VALUE, each up to a NUL byte (UTF-8; without "=" the value is empty and the key is removed),
// then the bytes of the settings file.

#include "common/modCommonFunctions.h"
#include "fuzz/FuzzInput.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>

using namespace modCommonFunctions;

namespace {

// A settings file holds a handful of keys; the first few dozen of a larger one are enough here.
constexpr qsizetype KeysLookedAt = 64;

// Every write of the store flushes the file to the disk; in a folder in memory that costs
// nothing, and the fuzzer runs some twenty times as many inputs.
const QTemporaryDir &workDirectory()
{
    static const QTemporaryDir directory(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                             ? QStringLiteral("/dev/shm/fuzz_settings-XXXXXX")
                                             : QDir::tempPath() + QStringLiteral("/fuzz_settings-XXXXXX"));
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

// What the store refuses to write: an empty key, and a key or value that would not stay one line.
bool isRefused(const QString &key, const QString &value)
{
    const auto breaksLine = [](const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); };
    return isBlank(key) || key.contains(u'=') || breaksLine(key) || breaksLine(value);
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

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, QByteArrayView bytes)
{
    QFile::remove(path);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 flags = input.takeByte();
    const bool noFile = (flags & 1) != 0;
    const int count = 1 + ((flags >> 1) & 7);
    SettingValues values;
    for (int i = 0; i < count; ++i) {
        const QString assignment = QString::fromUtf8(input.takeUntilNul());
        const qsizetype equals = assignment.indexOf(u'=');
        values.append({equals < 0 ? assignment : assignment.first(equals),
                       equals < 0 ? QString() : assignment.sliced(equals + 1)});
    }

    const QDir directory(workDirectory().path());
    const QString path = directory.filePath(QStringLiteral("VMR.DAT"));
    // The same keys written one at a time, in a folder of their own.
    directory.mkpath(QStringLiteral("one-by-one"));
    const QString oneByOne = directory.filePath(QStringLiteral("one-by-one/VMR.DAT"));
    QFile::remove(path);
    QFile::remove(oneByOne);
    if (!noFile) {
        writeBytes(path, input.rest());
        writeBytes(oneByOne, input.rest());
    }

    const QByteArray bytesBefore = bytesOf(path);
    const QList<std::pair<QString, QString>> before = readableSettings(path);
    const bool written = count == 1 ? WriteSetting(values.at(0).first, values.at(0).second, path)
                                    : WriteSettings(values, path);

    bool anyRefused = false;
    for (const auto &[key, value] : values)
        anyRefused = anyRefused || isRefused(key, value);
    if (count > 1) {
        for (const auto &[key, value] : values)
            WriteSetting(key, value, oneByOne);
        FUZZ_CHECK(bytesOf(path) == (anyRefused ? bytesBefore : bytesOf(oneByOne)));
        FUZZ_CHECK(!anyRefused || !written);
    }

    for (const auto &[otherKey, otherValue] : before) {
        bool rewritten = false;
        for (const auto &[key, value] : values)
            rewritten = rewritten || sameKey(otherKey, trimBlanks(key));
        if (!rewritten || anyRefused)
            FUZZ_CHECK(ReadSetting(otherKey, path) == otherValue);
    }
    if (written) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const auto &[key, value] = values.at(i);
            bool givenAgain = false;
            for (qsizetype j = i + 1; j < values.size(); ++j)
                givenAgain = givenAgain || sameKey(trimBlanks(values.at(j).first), trimBlanks(key));
            const QString stored = ReadSetting(key, path);
            FUZZ_CHECK(givenAgain || (isBlank(value) ? isBlank(stored) : stored == value));
        }
    }
    QStringList entries = directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.removeOne(QStringLiteral("one-by-one"));
    FUZZ_CHECK(entries.isEmpty() || entries == QStringList{QStringLiteral("VMR.DAT")});
    return 0;
}
