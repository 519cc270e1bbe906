/*
 * Tests the settings-file functions: reading and writing KEY=VALUE lines separated by CR LF, the
 * line-table and line-break helpers, file copy/move/delete, directory listing, path splitting and
 * yes/no parsing. Each test works in a temporary folder that initTest renews, and most tests are
 * data-driven, with a _data method adding rows that its partner fetches by column name. The write
 * tests compare the file byte for byte. They also check that the folder holds only the settings
 * file afterwards, so no temporary or lock file is left behind. POSIX-only checks read permission
 * bits with lstat and set the umask for a scope.
 */
#include "settings/SettingsFile.h"

#include "common/AtomicFile.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

#ifdef Q_OS_UNIX
namespace {

// The permission bits of the entry at the path itself (a link's own, not its target's); -1 when
// there is none.
int modeOf(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a regular file whose st_mode is 0100640 gives 0640.
    return int(status.st_mode & 07777);
}

// While it lives, new files get the permissions `mask` leaves.
class FileCreationMask
{
public:
    // umask installs the new mask and returns the old one, which is kept so the destructor can put
    // it back; the mask is process-wide, so it affects every file created while the object lives.
    explicit FileCreationMask(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~FileCreationMask() { ::umask(m_previous); }
    // Copying is deleted so the saved mask is restored exactly once, by the single owner.
    FileCreationMask(const FileCreationMask &) = delete;
    FileCreationMask &operator=(const FileCreationMask &) = delete;

private:
    mode_t m_previous;
};

} // namespace
#endif

// Runs every slot below against m_dir. The checks on m_dir.entries() assume the folder starts each
// test holding nothing the test did not make itself.
class TestSettingsFile : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:

    void readSetting_data();
    void readSetting();
    void writeSetting_data();
    void writeSetting();
    void keyWrittenTwiceKeepsItsPlace();
    void writeSettingRefusesEmptyKeyOrPath();
    void writeSettings_data();
    void writeSettings();
    void writeSettingRefusesWhatDoesNotFitOneLine_data();
    void writeSettingRefusesWhatDoesNotFitOneLine();
    void markedFirstKeySurvivesARewrite();
    void valueWrittenIsReadBack_data();
    void valueWrittenIsReadBack();

    void failedReplacementKeepsOldContent_data();
    void failedReplacementKeepsOldContent();
    void unreadableFileIsNotRewritten();
    void hugeFileIsLeftAlone();
    void entryAtTheOldTemporaryNameIsLeftAlone_data();
    void entryAtTheOldTemporaryNameIsLeftAlone();
    void replacementKeepsTheMode_data();
    void replacementKeepsTheMode();
    void writeWaitsForAnotherWriter();

    void readFileLines_data();
    void readFileLines();
    void joinTable_data();
    void joinTable();
    void strip_data();
    void strip();

    void copyFiles();
    void copyIntoDirectoryKeepsTheName();
    void failedMoveKeepsTheSource();
    void moveOntoItselfKeepsTheFile();
    void deleteFile();

    void listDirectory_data();
    void listDirectory();
    void directoryOf_data();
    void directoryOf();
    void isYes_data();
    void isYes();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The one settings file name used by every read and write test, so their row data can write
    // and read it through m_dir by name.
    QString settingsPath() const { return path(u"VMR.DAT"_s); }

    TemporaryFolder m_dir;
};

// Fails the test at once if the folder cannot be renewed, so no test runs against what an earlier
// one left behind.
void TestSettingsFile::initTest()
{
    QVERIFY(m_dir.renew());
}

// ---------------------------------------------------------------------------------------------
// Reading and writing values

void TestSettingsFile::readSetting_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // clang-format off
    QTest::newRow("missing file") << MissingFile << u"LastPath"_s << QString();
    // Keys match ignoring letter case and surrounding blanks, while the value after the first '='
    // comes back untrimmed, blanks included.
    QTest::newRow("blanks and case around the key, value kept whole")
        << QByteArray(" lastpath = /nodes/NODELIST.123 \r\n") << u"LastPath"_s << u" /nodes/NODELIST.123 "_s;
    QTest::newRow("key given with blanks") << QByteArray("A=1\r\n") << u" A "_s << u"1"_s;
    // Only the first matching line counts, so a duplicate later in the file never shadows it.
    QTest::newRow("first of two lines") << QByteArray("A=1\r\nA=2\r\n") << u"A"_s << u"1"_s;
    QTest::newRow("value holding =") << QByteArray("Url=a=b=c\r\n") << u"Url"_s << u"a=b=c"_s;
    QTest::newRow("line without =") << QByteArray("Flag\r\n") << u"Flag"_s << QString();
    QTest::newRow("absent key") << QByteArray("A=1\r\n") << u"B"_s << QString();
    QTest::newRow("empty key") << QByteArray("=x\r\n") << QString() << QString();
    QTest::newRow("last line without line end") << QByteArray("A=1\r\nB=2") << u"B"_s << u"2"_s;
    // A lone LF does not end a line, so A's value runs to the end of the file and includes the
    // "B=2" text.
    QTest::newRow("lone LF: one line") << QByteArray("A=1\nB=2\n") << u"A"_s << u"1\nB=2\n"_s;
    QTest::newRow("lone LF: later keys unseen") << QByteArray("A=1\nB=2\n") << u"B"_s << QString();
    // A lone CR does not end a line either, so the whole rest of the file is A's value.
    QTest::newRow("lone CR: one line") << QByteArray("A=1\rB=2\r") << u"A"_s << u"1\rB=2\r"_s;
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFName=M\xC3\xBCller\r\n")
                                                << u"Name"_s << u"Müller"_s;
    QTest::newRow("Windows-1252") << QByteArray("Name=M\xFCller\r\n") << u"Name"_s << u"Müller"_s;
    // The length 11 is passed so the embedded NUL bytes stay in the array. The first line has no
    // '=' and is skipped, and B's value keeps its NUL.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\r\nB=\x00z\r\n", 11) << u"B"_s << QString(u"\0z"_s);
    // clang-format on
}

void TestSettingsFile::readSetting()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // Rows marked MissingFile leave the folder empty, so the read runs against a file that does
    // not exist.
    if (content != MissingFile)
        m_dir.write(u"VMR.DAT"_s, content);
    QCOMPARE(ReadSetting(key, settingsPath()), value);
    // The same lookup with blanks around the path must give the same answer, so the path is
    // trimmed before use.
    QCOMPARE(ReadSetting(key, u"  "_s + settingsPath() + u" "_s), value);
}

void TestSettingsFile::writeSetting_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("result");

    // clang-format off
    QTest::newRow("first write creates the file")
        << MissingFile << u"ShowZoneStation"_s << u"1"_s << QByteArray("ShowZoneStation=1\r\n") << true;
    // Even an empty value creates the file with the key and an empty value, unlike writing an
    // empty value into an existing file.
    QTest::newRow("blank value into a missing file")
        << MissingFile << u"LastPath"_s << QString() << QByteArray("LastPath=\r\n") << true;
    QTest::newRow("key trimmed") << MissingFile << u"  A "_s << u"1"_s << QByteArray("A=1\r\n") << true;
    QTest::newRow("replaced in place") << QByteArray("A=1\r\nB=2\r\nC=3\r\n") << u"B"_s << u"9"_s
                                       << QByteArray("A=1\r\nB=9\r\nC=3\r\n") << true;
    QTest::newRow("new key goes last") << QByteArray("A=1\r\nB=2\r\n") << u"C"_s << u"3"_s
                                       << QByteArray("A=1\r\nB=2\r\nC=3\r\n") << true;
    QTest::newRow("new key after a last line without line end")
        << QByteArray("A=1") << u"B"_s << u"2"_s << QByteArray("A=1\r\nB=2\r\n") << true;
    QTest::newRow("every line of the key replaced") << QByteArray("A=1\r\nB=2\r\nA=3\r\n") << u"A"_s << u"5"_s
                                                    << QByteArray("A=5\r\nB=2\r\nA=5\r\n") << true;
    // An empty value removes every line carrying the key instead of writing "A=".
    QTest::newRow("empty value removes every line of the key")
        << QByteArray("A=1\r\nB=2\r\nA=3\r\nC=4\r\n") << u"A"_s << QString()
        << QByteArray("B=2\r\nC=4\r\n") << true;
    QTest::newRow("blank value removes the key") << QByteArray("A=1\r\nB=2\r\n") << u"b"_s << u"   "_s
                                                 << QByteArray("A=1\r\n") << true;
    // Removing the only line still leaves one CR LF, so the result is "\r\n" rather than an empty
    // file.
    QTest::newRow("removing the last line leaves a line end")
        << QByteArray("A=1\r\n") << u"A"_s << QString() << QByteArray("\r\n") << true;
    QTest::newRow("removing an absent key") << QByteArray("A=1\r\n") << u"B"_s << QString()
                                            << QByteArray("A=1\r\n") << true;
    // The matching line is found ignoring case, but it is rewritten with the key as the caller
    // spelled it.
    QTest::newRow("key of another case spelled as the caller spells it")
        << QByteArray("lastpath=/old\r\nX=1\r\n") << u"LastPath"_s << u"/new"_s
        << QByteArray("LastPath=/new\r\nX=1\r\n") << true;
    // Lines without '=', empty lines, blank lines and a line whose value is only blanks (K) are
    // dropped on rewrite. The "=x" line has an empty key but a value, so it stays.
    QTest::newRow("lines without a value dropped, an empty key kept")
        << QByteArray("junk\r\n\r\n   \r\nK=  \r\n=x\r\nA=1\r\n") << u"A"_s << u"2"_s
        << QByteArray("=x\r\nA=2\r\n") << true;
    // Lines not touched by the write keep their blanks and tabs byte for byte.
    QTest::newRow("other lines kept exactly as read")
        << QByteArray("  X = y \r\nA=1\r\nZ=\tz\r\n") << u"A"_s << u"2"_s
        << QByteArray("  X = y \r\nA=2\r\nZ=\tz\r\n") << true;
    QTest::newRow("value holding =") << QByteArray("A=1\r\n") << u"Url"_s << u"a=b=c"_s
                                     << QByteArray("A=1\r\nUrl=a=b=c\r\n") << true;
    QTest::newRow("blanks of a last value kept") << QByteArray("A=1\r\n") << u"B"_s << u" v "_s
                                                 << QByteArray("A=1\r\nB= v \r\n") << true;
    // The existing line is re-encoded from Windows-1252 to UTF-8 and the new value is written as
    // UTF-8 too, so the whole file comes out as UTF-8.
    QTest::newRow("written as UTF-8") << QByteArray("Name=M\xFCller\r\n") << u"A"_s << u"ä"_s
                                      << QByteArray("Name=M\xC3\xBCller\r\nA=\xC3\xA4\r\n") << true;
    // A file with lone line ends is one line: its text is kept, and the new line that follows it
    // cannot be read before it, which the answer says.
    QTest::newRow("lone LF file keeps its text") << QByteArray("A=1\nB=2\n") << u"A"_s << u"0"_s
                                                 << QByteArray("A=1\nB=2\n\r\nA=0\r\n") << false;
    // C does not occur in the single long line, so the appended C line is the first one read for C
    // and the write reports success.
    QTest::newRow("lone LF file, another key") << QByteArray("A=1\nB=2\n") << u"C"_s << u"3"_s
                                               << QByteArray("A=1\nB=2\n\r\nC=3\r\n") << true;
    // Its second line would read as B's value, before B's own line.
    QTest::newRow("value holding a line end is refused")
        << QByteArray("B=5\r\n") << u"A"_s << u"1\r\nB=2"_s << QByteArray("B=5\r\n") << false;
    // clang-format on
}

void TestSettingsFile::writeSetting()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QFETCH(bool, result);
    if (before != MissingFile)
        m_dir.write(u"VMR.DAT"_s, before);

    // The result is compared as well as the content, because some rows write the file and still
    // expect false.
    QCOMPARE(WriteSetting(key, value, settingsPath()), result);
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), after);
    QCOMPARE(m_dir.entries(), QStringList{u"VMR.DAT"_s}); // neither temporary file nor lock left
}

void TestSettingsFile::keyWrittenTwiceKeepsItsPlace()
{
    QVERIFY(WriteSetting(u"A"_s, u"1"_s, settingsPath()));
    QVERIFY(WriteSetting(u"B"_s, u"1"_s, settingsPath()));
    // Rewriting A replaces its line where it stands instead of appending it again, so A stays
    // first.
    QVERIFY(WriteSetting(u"A"_s, u"0"_s, settingsPath()));
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), QByteArray("A=0\r\nB=1\r\n"));
    QCOMPARE(ReadSetting(u"A"_s, settingsPath()), u"0"_s);
}

void TestSettingsFile::writeSettingRefusesEmptyKeyOrPath()
{
    // A key that is blank after trimming is refused, and so is a blank path. The check on 247
    // shows neither refusal creates a file.
    QVERIFY(!WriteSetting(u"  "_s, u"1"_s, settingsPath()));
    QVERIFY(!WriteSetting(u"A"_s, u"1"_s, u" "_s));
    QVERIFY(m_dir.entries().isEmpty());
}

void TestSettingsFile::writeSettings_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("assignments"); // KEY=VALUE, split at the first "="
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("result");

    // clang-format off
    const QStringList options{u"ShowZoneStation=1"_s, u"ShowRegionStation=1"_s, u"ShowHostStation=0"_s,
                              u"ShowNodeStation=1"_s, u"LoadLastOnStartup=1"_s};
    // New keys are appended in the order given, each on its own CR LF line.
    QTest::newRow("five keys into a missing file, in their order")
        << MissingFile << options
        << QByteArray("ShowZoneStation=1\r\nShowRegionStation=1\r\nShowHostStation=0\r\nShowNodeStation=1\r\n"
                      "LoadLastOnStartup=1\r\n") << true;
    QTest::newRow("replaced in place, new ones last, other lines kept")
        << QByteArray("LastPath=/nodes/NODELIST.123\r\nShowHostStation=1\r\n") << options
        << QByteArray("LastPath=/nodes/NODELIST.123\r\nShowHostStation=0\r\nShowZoneStation=1\r\n"
                      "ShowRegionStation=1\r\nShowNodeStation=1\r\nLoadLastOnStartup=1\r\n") << true;
    // "B=" removes B, while "c=9" replaces C in place with the caller's lower-case spelling.
    QTest::newRow("one removed, one replaced") << QByteArray("A=1\r\nB=2\r\nC=3\r\n")
                                               << QStringList{u"B="_s, u"c=9"_s}
                                               << QByteArray("A=1\r\nc=9\r\n") << true;
    // With the same key given twice, the last assignment wins and A's line takes its spelling: A=2
    // is replaced by a=3, and B is appended after it.
    QTest::newRow("the same key twice: the last value stays")
        << QByteArray("A=1\r\n") << QStringList{u"A=2"_s, u"B=1"_s, u"a=3"_s} << QByteArray("a=3\r\nB=1\r\n") << true;
    // A blank value for a key not in the file writes nothing for that key, so only B=1 appears.
    QTest::newRow("blank first value into a missing file")
        << MissingFile << QStringList{u"A="_s, u"B=1"_s} << QByteArray("B=1\r\n") << true;
    QTest::newRow("lines without a value dropped") << QByteArray("junk\r\n\r\nA=1\r\n")
                                                   << QStringList{u"B=2"_s, u"C=3"_s}
                                                   << QByteArray("A=1\r\nB=2\r\nC=3\r\n") << true;
    // All or nothing: a key that cannot be written stops the others too.
    QTest::newRow("one that does not fit one line: none written")
        << QByteArray("A=1\r\n") << QStringList{u"A=2"_s, u"B=x\ny"_s} << QByteArray("A=1\r\n") << false;
    // The key " " is empty once trimmed, so the whole batch is refused and A keeps its old value.
    QTest::newRow("one empty key: none written")
        << QByteArray("A=1\r\n") << QStringList{u"A=2"_s, u" =x"_s} << QByteArray("A=1\r\n") << false;
    QTest::newRow("nothing to write") << QByteArray("A=1\r\n") << QStringList() << QByteArray("A=1\r\n") << true;
    // clang-format on
}

void TestSettingsFile::writeSettings()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, assignments);
    QFETCH(QByteArray, after);
    QFETCH(bool, result);
    SettingValues values;
    for (const QString &assignment : assignments) {
        // Splitting at the first '=' lets values contain '='. For example, "B=x\ny" gives the key
        // "B" and the value "x\ny".
        const qsizetype equals = assignment.indexOf(u'=');
        values.append({assignment.first(equals), assignment.sliced(equals + 1)});
    }
    if (before != MissingFile)
        m_dir.write(u"VMR.DAT"_s, before);

    QCOMPARE(WriteSettings(values, settingsPath()), result);
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), after);
    QCOMPARE(m_dir.entries(), QStringList{u"VMR.DAT"_s});
    // Failed rows stop here because WriteSettings wrote nothing for them, whereas separate
    // WriteSetting calls would still write the valid keys.
    if (!result)
        return;

    // The same as writing the keys one after the other.
    if (before != MissingFile)
        m_dir.write(u"ONEBYONE.DAT"_s, before);
    // Applies the same pairs one call at a time to a second file, to show that a batch ends where
    // the equivalent single writes end.
    for (const auto &[key, value] : values)
        WriteSetting(key, value, path(u"ONEBYONE.DAT"_s));
    // With no values, no call is made, so a file that started missing would not exist to read.
    if (!values.isEmpty())
        QCOMPARE(m_dir.read(u"ONEBYONE.DAT"_s), after);
}

void TestSettingsFile::writeSettingRefusesWhatDoesNotFitOneLine_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // clang-format off
    // Written as it stands, the rest of the value would become a line of its own, earlier than B's.
    QTest::newRow("value with CR LF and another key") << u"A"_s << u"9\r\nB=lost"_s;
    QTest::newRow("value with a line feed") << u"A"_s << u"/nodes/a\nb"_s;
    QTest::newRow("value ending in a carriage return") << u"A"_s << u"9\r"_s;
    QTest::newRow("key with a line feed") << u"A\nB"_s << u"9"_s;
    // A key containing '=' is refused: the line "B=x=9" would be read as key B, shadowing B's own
    // line.
    QTest::newRow("key with an equals sign") << u"B=x"_s << u"9"_s;
    // clang-format on
}

void TestSettingsFile::writeSettingRefusesWhatDoesNotFitOneLine()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // After each refusal the file must be unchanged, and B must still read 2, so no half-written
    // line may lie before B's.
    const QByteArray old = "A=1\r\nB=2\r\n";
    m_dir.write(u"VMR.DAT"_s, old);
    QVERIFY(!WriteSetting(key, value, settingsPath()));
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), old);
    QCOMPARE(ReadSetting(u"B"_s, settingsPath()), u"2"_s);
    QCOMPARE(m_dir.entries(), QStringList{u"VMR.DAT"_s});
}

void TestSettingsFile::markedFirstKeySurvivesARewrite()
{
    // A byte-order mark and then a U+FEFF of the first key's own, as a careless editor may leave.
    m_dir.write(u"VMR.DAT"_s,
                "\xEF\xBB\xBF\xEF\xBB\xBF"
                "A=1\r\nB=2\r\n");
    // The first mark is taken as the byte-order mark and dropped. The second stays part of the
    // first key, so that key reads as U+FEFF followed by "A".
    const QString markedKey = QChar(0xFEFF) + u"A"_s;
    QCOMPARE(ReadSetting(markedKey, settingsPath()), u"1"_s);
    // The rewrite must keep both marks' bytes at the front, or the first key would change its
    // name.
    QVERIFY(WriteSetting(u"B"_s, u"3"_s, settingsPath()));
    QCOMPARE(ReadSetting(markedKey, settingsPath()), u"1"_s);
    QCOMPARE(m_dir.read(u"VMR.DAT"_s),
             QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                        "A=1\r\nB=3\r\n"));
}

void TestSettingsFile::valueWrittenIsReadBack_data()
{
    QTest::addColumn<QString>("value");
    // clang-format off
    QTest::newRow("path with blanks") << u"/home/me/My Nodes/NODELIST.123"_s;
    QTest::newRow("leading and trailing blanks") << u"  x  "_s;
    QTest::newRow("equals signs") << u"==a=="_s;
    QTest::newRow("beyond Latin-1") << u"узел ☎"_s;
    QTest::newRow("tab") << u"\tx"_s;
    // clang-format on
}

void TestSettingsFile::valueWrittenIsReadBack()
{
    QFETCH(QString, value);
    m_dir.write(u"VMR.DAT"_s, "First=1\r\nLast=2\r\n");
    // Middle is new, so it is appended after Last. First exists, so it is replaced at the start of
    // the file. Reading all three back shows the value survives in both positions and Last is
    // untouched.
    QVERIFY(WriteSetting(u"Middle"_s, value, settingsPath()));
    QVERIFY(WriteSetting(u"First"_s, value, settingsPath()));
    QCOMPARE(ReadSetting(u"Middle"_s, settingsPath()), value);
    QCOMPARE(ReadSetting(u"First"_s, settingsPath()), value);
    QCOMPARE(ReadSetting(u"Last"_s, settingsPath()), u"2"_s);
}

// ---------------------------------------------------------------------------------------------
// Failures: the old content stays, nothing is left behind

void TestSettingsFile::failedReplacementKeepsOldContent_data()
{
    QTest::addColumn<QString>("obstacle");
    // clang-format off
    QTest::newRow("read-only directory") << u"read-only directory"_s;
    QTest::newRow("read-only settings file") << u"read-only file"_s;
    // clang-format on
}

void TestSettingsFile::failedReplacementKeepsOldContent()
{
    QFETCH(QString, obstacle);
    const QByteArray old = "A=1\r\nB=2\r\n";
    m_dir.write(u"VMR.DAT"_s, old);
    if (obstacle == u"read-only file") {
        // Read-only is how a user freezes the settings; the superuser leaves them frozen too.
        QVERIFY(QFile::setPermissions(settingsPath(), QFile::ReadOwner));
    } else {
        // The superuser can create entries in a folder without write permission, so the obstacle
        // would not stop the write.
        if (runsAsRoot())
            QSKIP("Running as root: read-only directories are still written");
        // With only read and execute permission on the folder, no new entry such as a temporary
        // file can be made next to the settings file.
        QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    const bool written = WriteSetting(u"A"_s, u"9"_s, settingsPath());
    // Write permission is restored before the checks, so the folder can be read and cleaned up
    // whether or not they pass.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!written);
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), old);
    QCOMPARE(m_dir.entries(), QStringList{u"VMR.DAT"_s});
#ifdef Q_OS_UNIX
    // The read-only file must keep mode 0400, so the write did not change its permissions to get
    // through.
    if (obstacle == u"read-only file")
        QCOMPARE(modeOf(settingsPath()), 0400);
#endif
}

void TestSettingsFile::unreadableFileIsNotRewritten()
{
    // Writing into a settings file that is a directory cannot succeed; the directory stays.
    QVERIFY(m_dir.makeFolder(u"VMR.DAT"_s));
    QVERIFY(!WriteSetting(u"A"_s, u"1"_s, settingsPath()));
    QCOMPARE(ReadSetting(u"A"_s, settingsPath()), QString());
    QVERIFY(QFileInfo(settingsPath()).isDir());
    QCOMPARE(m_dir.entries(), QStringList{u"VMR.DAT"_s});

    // A file that cannot be read must not be replaced by the one line being written.
    const QString locked = path(u"LOCKED.DAT"_s);
    m_dir.write(u"LOCKED.DAT"_s, "A=1\r\nB=2\r\n");
    // With write permission alone, the file cannot be opened for reading.
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
    QFile probe(locked);
    // The probe decides whether the file is really unreadable for this user; if it opens, the
    // check below would not test anything.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("Running as root: a file without read permission is still read");
    // The write must fail instead of treating the unreadable file as empty, which would replace it
    // with the single line A=9.
    QVERIFY(!WriteSetting(u"A"_s, u"9"_s, locked));
    // Read permission comes back so m_dir.read can confirm the old content.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(m_dir.read(u"LOCKED.DAT"_s), QByteArray("A=1\r\nB=2\r\n"));
}

void TestSettingsFile::hugeFileIsLeftAlone()
{
    m_dir.write(u"VMR.DAT"_s, "A=1\r\n");
    // 64 MiB, that is 67108864 bytes. resize pads the five written bytes with zeros up to this
    // size, which both functions refuse: the read finds nothing and the write fails.
    const qint64 hugeSize = 64 * 1024 * 1024;
    QVERIFY(QFile::resize(settingsPath(), hugeSize));
    QCOMPARE(ReadSetting(u"A"_s, settingsPath()), QString());
    QVERIFY(!WriteSetting(u"A"_s, u"2"_s, settingsPath()));
    QCOMPARE(QFileInfo(settingsPath()).size(), hugeSize);
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first five bytes must still be the original line, so the refused write did not touch the
    // file.
    QCOMPARE(file.read(5), QByteArray("A=1\r\n"));
}

void TestSettingsFile::writeWaitsForAnotherWriter()
{
    // The lock wait is global state, so the guard restores the default even when a failed check
    // returns early and leaves later tests unaffected.
    const auto restoreTheWait = qScopeGuard([] { setSettingsLockWait(DefaultSettingsLockWait); });
    m_dir.write(u"VMR.DAT"_s, "A=1\r\n");
    // The lock is taken on the settings path plus ".lock", the name the writes below are expected
    // to wait on.
    QLockFile otherWriter(settingsPath() + u".lock"_s);
    QVERIFY(otherWriter.lock());

    // A writer that keeps the file beyond the wait: the write goes ahead without the lock, and
    // replaces the file whole as ever.
    setSettingsLockWait(std::chrono::milliseconds(20));
    QVERIFY(WriteSetting(u"A"_s, u"2"_s, settingsPath()));
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), QByteArray("A=2\r\n"));

    // One that is done within the wait: the write follows it, and keeps what it saved.
    setSettingsLockWait(std::chrono::seconds(30));
    std::thread otherWriterEnds([this, &otherWriter] {
        // The 50 ms sleep lets WriteSetting start waiting first. The thread then saves B=7 and
        // unlocks, so the write reads the file only after that and keeps B.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writeFile(settingsPath(), "A=2\r\nB=7\r\n");
        otherWriter.unlock();
    });
    const bool written = WriteSetting(u"A"_s, u"3"_s, settingsPath());
    // The thread is joined before the checks, so it never outlives otherWriter or the folder it
    // writes to.
    otherWriterEnds.join();
    QVERIFY(written);
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), QByteArray("A=3\r\nB=7\r\n"));
}

// ---------------------------------------------------------------------------------------------
// The replacement's own file

void TestSettingsFile::entryAtTheOldTemporaryNameIsLeftAlone_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("settingsFileFirst");
    // clang-format off
    // Whoever may create files in the settings file's folder plants a link where the temporary
    // file once went, to have the write go through it and change its target's mode.
    QTest::newRow("rewrite, link to a file") << "link to a file" << true;
    QTest::newRow("rewrite, link to nothing yet") << "link to nothing" << true;
    QTest::newRow("first write, link to a file") << "link to a file" << false;
    // Another writer's temporary file, or a folder: the write goes on beside it.
    QTest::newRow("a directory") << "directory" << true;
    QTest::newRow("a file") << "file" << true;
    // clang-format on
}

void TestSettingsFile::entryAtTheOldTemporaryNameIsLeftAlone()
{
    QFETCH(QString, entry);
    QFETCH(bool, settingsFileFirst);
    // VMR.DAT.TMP is the name a temporary file beside the settings file would have. Each row puts
    // a different kind of entry there before writing.
    const QString temporary = path(u"VMR.DAT.TMP"_s);
    const QString victim = path(u"victim.txt"_s);
    const QByteArray precious = "precious\n";
    // Whatever was planted must still be there after the write, along with the settings file.
    QStringList entries{u"VMR.DAT"_s, u"VMR.DAT.TMP"_s};
    if (entry == u"directory") {
        QVERIFY(m_dir.makeFolder(u"VMR.DAT.TMP"_s));
    } else if (entry == u"file") {
        m_dir.write(u"VMR.DAT.TMP"_s, precious);
    } else {
#ifndef Q_OS_UNIX
        QSKIP("Symbolic links that anyone can plant are a POSIX matter");
#else
        if (entry == u"link to a file") {
            m_dir.write(u"victim.txt"_s, precious);
            // Mode 0640 is set first, so any change the write makes through the link shows up in
            // the check on 535.
            QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0640), 0);
            entries.append(u"victim.txt"_s);
        }
        // This creates a symbolic link at the temporary name. In the "link to nothing" row,
        // victim.txt does not exist, so the link dangles.
        QVERIFY(QFile::link(victim, temporary));
#endif
    }
    // Without a settings file, the row exercises the path where the first write creates the file.
    if (settingsFileFirst)
        m_dir.write(u"VMR.DAT"_s, "A=1\r\n");

    QVERIFY(WriteSetting(u"A"_s, u"2"_s, settingsPath()));
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), QByteArray("A=2\r\n"));
    QCOMPARE(m_dir.entries(), entries); // the temporary file of this write is gone
    if (entry == u"directory") {
        QVERIFY(QFileInfo(temporary).isDir());
    } else if (entry == u"file") {
        QCOMPARE(m_dir.read(u"VMR.DAT.TMP"_s), precious);
    } else {
        QCOMPARE(QFileInfo(temporary).symLinkTarget(), victim); // not ours to remove
        // A dangling link must stay dangling: no file may be created at its target through it.
        QCOMPARE(readFile(victim), entry == u"link to a file" ? precious : MissingFile);
#ifdef Q_OS_UNIX
        QCOMPARE(modeOf(victim), entry == u"link to a file" ? 0640 : -1);
#endif
    }
}

void TestSettingsFile::replacementKeepsTheMode_data()
{
    // The expected mode is compared as octal text on 580.
    QTest::addColumn<int>("mode"); // -1: no settings file yet
    QTest::addColumn<int>("expected");
    // clang-format off
    // A file shared with a group stays shared, whoever rewrites it and whatever their umask.
    QTest::newRow("group-writable") << 0664 << 0664;
    QTest::newRow("group-writable, no others") << 0660 << 0660;
    // Rewritten by a member of the group (or the superuser), it must not become the owner's to write.
    QTest::newRow("writable by the group alone") << 0460 << 0460;
    QTest::newRow("group may read") << 0640 << 0640;
    QTest::newRow("others may read, group not") << 0604 << 0604;
    QTest::newRow("owner only") << 0600 << 0600;
    QTest::newRow("writable by all") << 0666 << 0666;
    // The setgid bit, 02000, must survive along with the permission bits.
    QTest::newRow("setgid kept") << 02660 << 02660;
    // A new file is made as any file is: 0666 less the umask (here 027).
    QTest::newRow("new file") << -1 << 0640;
    // clang-format on
}

void TestSettingsFile::replacementKeepsTheMode()
{
#ifndef Q_OS_UNIX
    QSKIP("Permission bits are a POSIX matter");
#else
    QFETCH(int, mode);
    QFETCH(int, expected);
    if (mode >= 0) {
        m_dir.write(u"VMR.DAT"_s, "A=1\r\n");
        QCOMPARE(::chmod(QFile::encodeName(settingsPath()).constData(), mode_t(mode)), 0);
        // Some file systems do not store these bits; the comparison would then test the file
        // system, not the write.
        if (modeOf(settingsPath()) != mode)
            QSKIP("The file system does not keep these bits");
        // In the 0460 row, the owner has no write permission, so only a group member or the
        // superuser can go on.
        if (!QFileInfo(settingsPath()).isWritable())
            QSKIP("The file is not this user's to write");
    }
    {
        // The mask covers only the write. A new file gets 0666 & ~027 = 0640, so an existing 0664
        // file coming out as 0664 shows its mode was carried over, not rebuilt from the umask.
        const FileCreationMask mask(027);
        QVERIFY(WriteSetting(u"A"_s, u"2"_s, settingsPath()));
    }
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), QByteArray("A=2\r\n"));
    // Comparing octal strings makes a failure print, for example, 640 against 664 instead of
    // decimal numbers.
    QCOMPARE(QString::number(modeOf(settingsPath()), 8), QString::number(expected, 8));
    QCOMPARE(m_dir.entries(), QStringList{u"VMR.DAT"_s});
#endif
}

// ---------------------------------------------------------------------------------------------
// Lines and tables

void TestSettingsFile::readFileLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("table");

    // clang-format off
    QTest::newRow("missing") << MissingFile << false << QStringList{QString()};
    // An empty file succeeds with the placeholder plus one empty line.
    QTest::newRow("empty") << QByteArray() << true << QStringList{QString(), QString()};
    // A final CR LF yields a trailing empty element after the last line.
    QTest::newRow("ends with CR LF") << QByteArray("A\r\nB\r\n") << true << QStringList{{}, u"A"_s, u"B"_s, {}};
    QTest::newRow("no final CR LF") << QByteArray("A\r\nB") << true << QStringList{{}, u"A"_s, u"B"_s};
    // Only CR LF splits lines, so lone LF and CR stay inside the single line.
    QTest::newRow("lone LF and CR stay inside") << QByteArray("A\nB\rC\r\n") << true
                                                << QStringList{{}, u"A\nB\rC"_s, {}};
    // clang-format on
}

void TestSettingsFile::readFileLines()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, result);
    QFETCH(QStringList, table);
    if (content != MissingFile)
        m_dir.write(u"lines.txt"_s, content);
    // The table starts with stale entries to show it is replaced, not appended to.
    TextTable lines{u"stale"_s, u"stale"_s};
    QCOMPARE(ReadFileLines(path(u"lines.txt"_s), lines), result);
    QCOMPARE(lines, table);
}

void TestSettingsFile::joinTable_data()
{
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("joined");

    // clang-format off
    QTest::newRow("empty element 0") << QStringList{{}, u"A"_s, u"B"_s} << u"\r\n"_s << u"A\r\nB"_s;
    QTest::newRow("only element 0") << QStringList{QString()} << u"\r\n"_s << QString();
    QTest::newRow("element 0 and one empty") << QStringList{{}, {}} << u","_s << QString();
    // A non-empty element 0 is joined like any other element.
    QTest::newRow("element 0 not empty") << QStringList{u"X"_s, u"A"_s} << u","_s << u"X,A"_s;
    // Only element 0 and one delimiter are dropped: the empty element 1 still contributes its
    // delimiter before "A".
    QTest::newRow("one delimiter dropped at the front") << QStringList{{}, {}, u"A"_s} << u","_s << u",A"_s;
    // clang-format on
}

void TestSettingsFile::joinTable()
{
    QFETCH(QStringList, table);
    QFETCH(QString, delimiter);
    QFETCH(QString, joined);
    QCOMPARE(JoinTable(table, delimiter), joined);
}

void TestSettingsFile::strip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blanksToo");
    QTest::addColumn<QString>("leading");
    QTest::addColumn<QString>("trailing");
    QTest::addColumn<QString>("both");

    // clang-format off
    const QString sample = u"\r\n  abc \r\n\r\n"_s;
    // With blanksToo, blanks next to the stripped breaks go as well. The leading strip turns "\r\n
    // abc …" into "abc \r\n\r\n", and the trailing strip drops "abc"'s trailing space.
    QTest::newRow("blanks too") << sample << true << u"abc \r\n\r\n"_s << u"\r\n  abc"_s << u"abc"_s;
    QTest::newRow("line breaks only") << sample << false << u"  abc \r\n\r\n"_s << u"\r\n  abc "_s
                                      << u"  abc "_s;
    // Blanks between CR LF pairs are stripped as the pairs are; the end not being stripped is left
    // as it was.
    QTest::newRow("blanks between breaks") << u" \r\n \r\nx\r\n \r\n "_s << true << u"x\r\n \r\n "_s
                                           << u" \r\n \r\nx"_s << u"x"_s;
    // Only CR LF pairs are stripped. "\r\r\n" starts with a lone CR and the text ends in a lone
    // LF, so nothing is removed.
    QTest::newRow("lone CR and LF stop it") << u"\r\r\nx\n"_s << true << u"\r\r\nx\n"_s << u"\r\r\nx\n"_s
                                            << u"\r\r\nx\n"_s;
    // A string of only breaks strips to empty from either side.
    QTest::newRow("only breaks") << u"\r\n\r\n"_s << false << QString() << QString() << QString();
    // clang-format on
}

void TestSettingsFile::strip()
{
    QFETCH(QString, text);
    QFETCH(bool, blanksToo);
    QFETCH(QString, leading);
    QFETCH(QString, trailing);
    QFETCH(QString, both);
    QCOMPARE(StripLeadingLineBreaks(text, blanksToo), leading);
    QCOMPARE(StripTrailingLineBreaks(text, blanksToo), trailing);
    QCOMPARE(StripLineBreaks(text, blanksToo), both);
    // StripLeading and StripTrailing with "\r\n" as the text to strip must agree with the
    // line-break variants.
    QCOMPARE(StripLeading(text, u"\r\n"_s, blanksToo), leading);
    QCOMPARE(StripTrailing(text, u"\r\n"_s, blanksToo), trailing);
}

// ---------------------------------------------------------------------------------------------
// Copying, moving, deleting

void TestSettingsFile::copyFiles()
{
    m_dir.write(u"a.txt"_s, "new");
    m_dir.write(u"b.txt"_s, "old content");
    // Blanks around the destination are trimmed. With false as the third argument, the existing
    // b.txt is still replaced.
    QVERIFY(CopyFiles(path(u"a.txt"_s), u" "_s + path(u"b.txt"_s) + u" "_s, false));
    QCOMPARE(m_dir.read(u"b.txt"_s), QByteArray("new"));
    QCOMPARE(m_dir.read(u"a.txt"_s), QByteArray("new"));

    // A move leaves no a.txt behind, as the entries check on 687 confirms.
    QVERIFY(MoveFiles(path(u"a.txt"_s), path(u"c.txt"_s)));
    QCOMPARE(m_dir.read(u"c.txt"_s), QByteArray("new"));
    QCOMPARE(m_dir.entries(), (QStringList{u"b.txt"_s, u"c.txt"_s}));

    // A missing source fails and creates no destination file.
    QVERIFY(!CopyFiles(path(u"gone.txt"_s), path(u"d.txt"_s), true));
    QCOMPARE(m_dir.entries(), (QStringList{u"b.txt"_s, u"c.txt"_s}));
}

void TestSettingsFile::copyIntoDirectoryKeepsTheName()
{
    m_dir.write(u"a.txt"_s, "content");
    QVERIFY(m_dir.makeFolder(u"sub"_s));
    // A folder as destination means the copy goes inside it, under the source's name.
    QVERIFY(CopyFiles(path(u"a.txt"_s), path(u"sub"_s), false));
    QCOMPARE(m_dir.read(u"sub/a.txt"_s), QByteArray("content"));
}

void TestSettingsFile::failedMoveKeepsTheSource()
{
    m_dir.write(u"a.txt"_s, "only copy");
    // The destination's folder does not exist, so the move fails and the only copy stays where it
    // was.
    QVERIFY(!MoveFiles(path(u"a.txt"_s), path(u"no such folder/a.txt"_s)));
    QCOMPARE(m_dir.read(u"a.txt"_s), QByteArray("only copy"));
}

void TestSettingsFile::moveOntoItselfKeepsTheFile()
{
    m_dir.write(u"a.txt"_s, "only copy");
    // Moving a file onto itself, or into the folder it already sits in, succeeds and keeps exactly
    // one copy.
    QVERIFY(MoveFiles(path(u"a.txt"_s), path(u"a.txt"_s)));
    QVERIFY(MoveFiles(path(u"a.txt"_s), m_dir.path()));
    QCOMPARE(m_dir.read(u"a.txt"_s), QByteArray("only copy"));
    QCOMPARE(m_dir.entries(), QStringList{u"a.txt"_s});
}

void TestSettingsFile::deleteFile()
{
    m_dir.write(u"a.txt"_s, "x");
    // A leading blank in the path is trimmed before deleting.
    QVERIFY(DeleteFile(u" "_s + path(u"a.txt"_s)));
    QVERIFY(m_dir.entries().isEmpty());
    // Deleting a file that is already gone still succeeds, and so does an empty path.
    QVERIFY(DeleteFile(path(u"a.txt"_s)));
    QVERIFY(DeleteFile(QString()));
}

// ---------------------------------------------------------------------------------------------
// Directories

void TestSettingsFile::listDirectory_data()
{
    QTest::addColumn<QString>("directory"); // relative to the temporary directory
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("includeHidden");
    QTest::addColumn<bool>("directoriesOnly");
    QTest::addColumn<QStringList>("names");

    // clang-format off
    const QStringList numbered{u"NODELIST.120"_s, u"NODELIST.127"_s, u"NODELIST.TXT"_s};
    QTest::newRow("files by pattern, sorted") << QString() << u"NODELIST.*"_s << false << false << numbered;
    QTest::newRow("narrower pattern") << QString() << u"NODELIST.1??"_s << false << false
                                      << QStringList{u"NODELIST.120"_s, u"NODELIST.127"_s};
    // When the pattern argument is empty, the first argument carries both the folder and the
    // pattern.
    QTest::newRow("whole search pattern in the first argument") << u"NODELIST.1*"_s << QString() << false
                                                                << false
                                                                << QStringList{u"NODELIST.120"_s, u"NODELIST.127"_s};
    // With directoriesOnly, files are left out, and the hidden .cache is left out too unless
    // includeHidden is set.
    QTest::newRow("directories only") << QString() << u"*"_s << false << true << QStringList{u"NODELIST.DIR"_s};
    QTest::newRow("hidden directories too") << QString() << u"*"_s << true << true
                                            << QStringList{u".cache"_s, u"NODELIST.DIR"_s};
    // ".*" matches only hidden entries, so without includeHidden nothing is listed.
    QTest::newRow("hidden files left out") << QString() << u".*"_s << false << false << QStringList();
    // With includeHidden but not directoriesOnly, only the hidden file is listed and .cache is
    // not, so folders are left out here.
    QTest::newRow("hidden files asked for") << QString() << u".*"_s << true << false
                                            << QStringList{u".hidden"_s};
    // list1.123 also exists and would match if "[1]" were read as a character class; only the
    // literal name may come back.
    QTest::newRow("brackets taken literally") << QString() << literalPattern(u"list[1]"_s) + u".*"_s << false
                                              << false << QStringList{u"list[1].123"_s};
    // A missing folder still returns true, with just the placeholder in the table.
    QTest::newRow("missing directory") << u"nowhere"_s << u"*"_s << false << false << QStringList();
#ifndef Q_OS_WIN
    // On Windows, name matching ignores case, so this row runs elsewhere only.
    QTest::newRow("letter case matters") << QString() << u"nodelist.*"_s << false << false
                                         << QStringList{u"nodelist.130"_s};
#endif
    // clang-format on
}

void TestSettingsFile::listDirectory()
{
    QFETCH(QString, directory);
    QFETCH(QString, pattern);
    QFETCH(bool, includeHidden);
    QFETCH(bool, directoriesOnly);
    QFETCH(QStringList, names);
    // NODELIST, without an extension, and nodelist.130 are decoys that NODELIST.* must not match
    // outside Windows.
    for (const QString &name : {u"NODELIST.120"_s, u"NODELIST.127"_s, u"NODELIST.TXT"_s, u"NODELIST"_s,
                                u"nodelist.130"_s, u".hidden"_s, u"list[1].123"_s, u"list1.123"_s})
        m_dir.write(name, "x");
    QVERIFY(m_dir.makeFolder(u"NODELIST.DIR"_s));
    QVERIFY(m_dir.makeFolder(u".cache"_s));

    TextTable table{u"stale"_s};
    // A blank before the folder path is trimmed, as with the other path arguments.
    QVERIFY(ListDirectory(u" "_s + path(directory), pattern, table, includeHidden, directoriesOnly));
    // The expected table is the empty placeholder followed by the names in sorted order.
    QCOMPARE(table, QStringList{QString()} + names);
}

void TestSettingsFile::directoryOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");

    // clang-format off
    QTest::newRow("full path") << u"/nodes/fido/NODELIST.123"_s << u"/nodes/fido"_s;
    QTest::newRow("blanks around") << u"  /nodes/NODELIST.123 "_s << u"/nodes"_s;
    // A trailing separator is dropped, and the rest of the path is the folder.
    QTest::newRow("ends with a separator") << u"/nodes/"_s << u"/nodes"_s;
    QTest::newRow("bare name") << u"NODELIST.123"_s << QString();
    // A path with only a leading separator yields an empty folder, not "/".
    QTest::newRow("only separator first") << u"/NODELIST.123"_s << QString();
    QTest::newRow("empty") << QString() << QString();
#ifdef Q_OS_WIN
    QTest::newRow("drive and folder") << u"C:\\Nodes\\NODELIST.123"_s << u"C:\\Nodes"_s;
    // A file at a drive root gives the drive without its backslash.
    QTest::newRow("drive root") << u"C:\\NODELIST.123"_s << u"C:"_s;
#endif
    // clang-format on
}

void TestSettingsFile::directoryOf()
{
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QCOMPARE(DirectoryOf(path), directory);
}

void TestSettingsFile::isYes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("yes");

    // clang-format off
    QTest::newRow("1") << u"1"_s << true;
    // Any non-zero number counts as yes, whatever its sign or fraction.
    QTest::newRow("-1") << u"-1"_s << true;
    QTest::newRow("2") << u"2"_s << true;
    QTest::newRow("+0.5") << u"+0.5"_s << true;
    QTest::newRow("blanks around 1") << u"  1 "_s << true;
    QTest::newRow("0") << u"0"_s << false;
    // Numbers that equal zero count as no however they are written, including "-0".
    QTest::newRow("00") << u"00"_s << false;
    QTest::newRow("0.0") << u"0.0"_s << false;
    QTest::newRow("-0") << u"-0"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << u"   "_s << false;
    QTest::newRow("n") << u"n"_s << false;
    QTest::newRow("NO") << u"NO"_s << false;
    QTest::newRow("Off") << u"Off"_s << false;
    // The words y, yes, on and true count as yes whatever their letter case.
    QTest::newRow("y") << u"y"_s << true;
    QTest::newRow("Yes") << u"Yes"_s << true;
    QTest::newRow("ON") << u"ON"_s << true;
    QTest::newRow("True") << u"True"_s << true;
    QTest::newRow("false") << u"false"_s << false;
    QTest::newRow("other word") << u"maybe"_s << false;
    // Text after a number, including a line end, makes the whole string no instead of reading its
    // numeric prefix.
    QTest::newRow("number with text") << u"1x"_s << false;
    QTest::newRow("number with line end") << u"1\nB=2"_s << false;
    QTest::newRow("point without digits") << u"1."_s << false;
    // Only spaces are trimmed, so a leading tab makes the string no.
    QTest::newRow("tab is no blank") << u"\t1"_s << false;
    // A digit string longer than any integer type still counts as yes because it is non-zero.
    QTest::newRow("long number") << u"000000000000000000000000000000000000000001"_s << true;
    // clang-format on
}

void TestSettingsFile::isYes()
{
    QFETCH(QString, text);
    QFETCH(bool, yes);
    QCOMPARE(IsYes(text), yes);
    // BoolToByte maps the result to 1 for yes and 0 for no.
    QCOMPARE(BoolToByte(IsYes(text)), quint8(yes ? 1 : 0));
}

VELMORA_TEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
