#include "common/ErrorLog.h"
#include "common/modCommonFunctions.h"
#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"
#include "testdata/ForeignLocks.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/PipeTraps.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

// The settings when the file system lets them down: a directory that takes no files, a settings
// file that is no file, a disk that is full or fills up half-way through a write. Whatever
// happens, the settings on the disk stay as they were, no half-written file is left, and the
// program goes on with the values it has.
class TestSettingsFaults : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void readOnlySettingsDirectory_data();
    void readOnlySettingsDirectory();
    void settingsFileThatIsNoFile_data();
    void settingsFileThatIsNoFile();
    void settingsFileSwappedForAPipeWhileRead();
    void plantedLinkAndFrozenSettings_data();
    void plantedLinkAndFrozenSettings();
    void stuckLockHoldsUpNoSave_data();
    void stuckLockHoldsUpNoSave();
    void fullDeviceTakesNothing();
    void diskFillsUpWhileWriting_data();
    void diskFillsUpWhileWriting();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    TemporaryFolder m_configHome;
    TemporaryFolder m_dir;
};

namespace {

const QByteArray StoredSettings = "ShowZoneStation=0\r\nLastPath=/nodes/NODELIST.123\r\n";

#ifdef Q_OS_UNIX
// While it lives, no file of this process may grow beyond `bytes`: a write that would is cut
// short and then fails, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        // Without this the process would be killed instead of seeing the write fail.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};
#endif

} // namespace

void TestSettingsFaults::initTestCase()
{
    // Settings that leave the program's directory go to a configuration directory of the test's own.
    QVERIFY(m_configHome.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
}

void TestSettingsFaults::initTest()
{
    QVERIFY(m_dir.renew());
}

void TestSettingsFaults::cleanup()
{
    modVelmora::setProgramDirectory(QString());
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestSettingsFaults::readOnlySettingsDirectory_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("permission bits") << "permission bits";
    // A directory that takes no new file even from the superuser.
    QTest::newRow("process file system") << "process file system";
    // clang-format on
}

void TestSettingsFaults::readOnlySettingsDirectory()
{
    QFETCH(QString, kind);
    QString directory = m_dir.path();
    QStringList before;
    if (kind == u"permission bits") {
        QVERIFY(writeFile(path(u"VMR.DAT"_s), StoredSettings));
        QVERIFY(QFile::setPermissions(directory, QFile::ReadOwner | QFile::ExeOwner));
        before = entriesOf(directory);
    } else {
        directory = u"/proc/self"_s;
        if (!QFileInfo(directory).isDir())
            QSKIP("No process file system here");
    }
    if (takesNewFiles(directory))
        QSKIP("Running as root: permission bits do not stop the writes");

    const QString settingsFile = QDir(directory).filePath(u"VMR.DAT"_s);
    QVERIFY(!WriteSetting(u"ShowZoneStation"_s, u"1"_s, settingsFile));
    QVERIFY(!WriteSetting(u"NewKey"_s, u"1"_s, settingsFile));
    if (kind == u"permission bits") {
        QCOMPARE(readFile(settingsFile), StoredSettings);
        QCOMPARE(entriesOf(directory), before);
    } else {
        QVERIFY(!QFileInfo::exists(settingsFile));
    }

    // The program keeps its settings in the user's configuration directory instead, and leaves
    // the file in its own directory alone.
    modVelmora::setProgramDirectory(directory);
    const QString configFile = modVelmora::settingsFilePath();
    QVERIFY(configFile.startsWith(m_configHome.path()));
    const modVelmora::AppOptions options = modVelmora::LoadSettings();
    QCOMPARE(options, optionsOf(u"11111"));
    modVelmora::SaveLastPath(u"/nodes/NODELIST.130"_s);
    modVelmora::SaveSettings(options);
    QCOMPARE(modVelmora::GetLastPath(), u"/nodes/NODELIST.130"_s);
    if (kind == u"permission bits") {
        QCOMPARE(readFile(settingsFile), StoredSettings);
        QCOMPARE(entriesOf(directory), before);
    }
    QFile::remove(configFile);
}

void TestSettingsFaults::settingsFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("directory") << "directory";
#ifdef Q_OS_UNIX
    // Opened for reading, a pipe without a writer would wait for ever.
    QTest::newRow("pipe") << "pipe";
#endif
    // clang-format on
}

void TestSettingsFaults::settingsFileThatIsNoFile()
{
    QFETCH(QString, kind);
    const QString settingsFile = path(u"VMR.DAT"_s);
    if (kind == u"directory") {
        QVERIFY(m_dir.makeFolder(u"VMR.DAT"_s));
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(mkfifo(QFile::encodeName(settingsFile).constData(), 0600), 0);
#endif
    }
    const QFileInfo obstacle(settingsFile);

    QCOMPARE(ReadSetting(u"ShowZoneStation"_s, settingsFile), QString());
    QVERIFY(!WriteSetting(u"ShowZoneStation"_s, u"0"_s, settingsFile));

    // The program starts with its defaults and closes without harm.
    modVelmora::setProgramDirectory(m_dir.path());
    QCOMPARE(modVelmora::settingsFilePath(), settingsFile);
    const modVelmora::AppOptions options = modVelmora::LoadSettings();
    QCOMPARE(options, optionsOf(u"11111"));
    modVelmora::SaveLastPath(u"/nodes/NODELIST.130"_s);
    modVelmora::SaveSettings(options);
    QCOMPARE(modVelmora::GetLastPath(), m_dir.path());

    QCOMPARE(entriesOf(m_dir.path()), QStringList{u"VMR.DAT"_s});
    QCOMPARE(QFileInfo(settingsFile).isDir(), obstacle.isDir());
    QCOMPARE(QFileInfo(settingsFile).isFile(), false);
}

void TestSettingsFaults::settingsFileSwappedForAPipeWhileRead()
{
#ifndef Q_OS_LINUX
    QSKIP("Swapping two entries in one step is a Linux matter");
#else
    // Another program swaps the settings file and a pipe, over and over, while the settings are
    // read and the file is copied. A pipe met at the moment of the open is refused, never waited on.
    const QString settingsFile = path(u"VMR.DAT"_s);
    QVERIFY(writeFile(settingsFile, StoredSettings));
    const QString pipe = path(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString copy = path(u"COPY.DAT"_s);
    const SwappedReads reads = readWhileSwappedForAPipe(settingsFile, pipe, [&] {
        const QString value = ReadSetting(u"ShowZoneStation"_s, settingsFile);
        TextTable lines;
        const bool hasLines = ReadFileLines(settingsFile, lines);
        const bool copied = CopyFiles(settingsFile, copy, false);
        if (value.isEmpty() && !hasLines && !copied)
            return SwappedRead::Refused;
        const bool right = (value.isEmpty() || value == u"0"_s)
            && (!hasLines || lines == TextTable{{}, u"ShowZoneStation=0"_s, u"LastPath=/nodes/NODELIST.123"_s, {}})
            && (!copied || readFile(copy) == StoredSettings);
        return right ? SwappedRead::Content : SwappedRead::Other;
    });
    QVERIFY2(!reads.waited, "a read waited on the pipe");
    QCOMPARE(reads.otherReads, 0);
    QVERIFY(reads.contentReads > 0);
#endif
}

void TestSettingsFaults::plantedLinkAndFrozenSettings_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
#ifdef Q_OS_UNIX
    // Anyone who may create files in the program's folder plants a link at the name the
    // temporary file of a save once had, pointing at a file of the user's.
    QTest::newRow("planted link") << "link";
#endif
    // The user made the settings read-only to keep them as they are: for the superuser too.
    QTest::newRow("read-only settings file") << "read-only";
    // clang-format on
}

void TestSettingsFaults::plantedLinkAndFrozenSettings()
{
    QFETCH(QString, kind);
    const QString settingsFile = path(u"VMR.DAT"_s);
    const QString victim = path(u"victim.txt"_s);
    const QByteArray precious = "precious\r\n";
    QFile::Permissions victimPermissions;
    const QByteArray stored = "ShowZoneStation=0\r\nShowRegionStation=1\r\nShowHostStation=1\r\n"
                              "ShowNodeStation=1\r\nLoadLastOnStartup=1\r\nLastPath=/nodes/NODELIST.123\r\n";
    QVERIFY(writeFile(settingsFile, stored));
    if (kind == u"link") {
        QVERIFY(writeFile(victim, precious));
        QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(victim, path(u"VMR.DAT.TMP"_s)));
        victimPermissions = QFile::permissions(victim);
    } else {
        QVERIFY(QFile::setPermissions(settingsFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const QFile::Permissions permissions = QFile::permissions(settingsFile);

    // A start, a load and a close, as the program makes them.
    modVelmora::setProgramDirectory(m_dir.path());
    QCOMPARE(modVelmora::settingsFilePath(), settingsFile);
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"01111"));
    modVelmora::SaveLastPath(u"/nodes/NODELIST.130"_s);
    modVelmora::SaveSettings(optionsOf(u"10111"));

    if (kind == u"link") {
        QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"10111"));
        QCOMPARE(modVelmora::GetLastPath(), u"/nodes/NODELIST.130"_s);
        QCOMPARE(readFile(victim), precious);
        QCOMPARE(QFile::permissions(victim), victimPermissions);
        QCOMPARE(entriesOf(m_dir.path()), (QStringList{u"VMR.DAT"_s, u"VMR.DAT.TMP"_s, u"victim.txt"_s}));
    } else {
        QCOMPARE(readFile(settingsFile), stored);
        QCOMPARE(modVelmora::GetLastPath(), u"/nodes/NODELIST.123"_s);
        QCOMPARE(QFile::permissions(settingsFile), permissions);
        QCOMPARE(entriesOf(m_dir.path()), QStringList{u"VMR.DAT"_s});
    }
}

void TestSettingsFaults::stuckLockHoldsUpNoSave_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<int>("minutesOld"); // how long ago the lock was left; 0: just now
    QTest::addColumn<bool>("lockStays");

    // clang-format off
    QTest::newRow("a directory in the lock's place") << "directory" << 0 << true;
    // A writer killed between making its lock and writing its name into it.
    QTest::newRow("empty lock, just left") << "empty" << 0 << true;
    QTest::newRow("empty lock, left a minute ago") << "empty" << 1 << false;
    QTest::newRow("lock of a writer that is gone") << "dead writer" << 0 << false;
    // Another computer that shares the folder: whether its writer still runs cannot be known.
    QTest::newRow("another host's lock, just written") << "other host" << 0 << true;
    QTest::newRow("another host's lock, a minute old") << "other host" << 1 << false;
    // A writer of this computer that hangs while it holds the lock.
    QTest::newRow("lock held by a writer that hangs") << "held" << 0 << true;
    // clang-format on
}

void TestSettingsFaults::stuckLockHoldsUpNoSave()
{
    QFETCH(QString, lock);
    QFETCH(int, minutesOld);
    QFETCH(bool, lockStays);
    const QString settingsFile = path(u"VMR.DAT"_s);
    const QString lockFile = path(u"VMR.DAT.lock"_s);
    QVERIFY(writeFile(settingsFile,
                      "ShowZoneStation=0\r\nShowRegionStation=1\r\nShowHostStation=1\r\n"
                      "ShowNodeStation=1\r\nLoadLastOnStartup=1\r\nLastPath=/nodes/NODELIST.123\r\n"));
    QTemporaryDir scratch;
    std::unique_ptr<QLockFile> hangingWriter;
    if (lock == u"directory") {
        QVERIFY(m_dir.makeFolder(u"VMR.DAT.lock"_s));
    } else if (lock == u"empty") {
        QVERIFY(writeFile(lockFile, {}));
    } else if (lock == u"dead writer") {
        QVERIFY(writeFile(lockFile, ForeignLocks::lockLeftBy(scratch.path(), ForeignLocks::processIdNotInUse())));
    } else if (lock == u"other host") {
        QVERIFY(writeFile(lockFile,
                          ForeignLocks::lockLeftBy(scratch.path(), QCoreApplication::applicationPid(),
                                                   "elsewhere.example")));
    } else {
        hangingWriter = std::make_unique<QLockFile>(lockFile);
        QVERIFY(hangingWriter->lock());
    }
    if (minutesOld > 0)
        QVERIFY(setMinutesOld(lockFile, minutesOld));
    const QByteArray lockBefore = QFileInfo(lockFile).isFile() ? readFile(lockFile) : QByteArray();

    // A close and a load, as the program makes them: neither waits long, and neither is lost.
    modVelmora::setProgramDirectory(m_dir.path());
    QElapsedTimer timer;
    timer.start();
    modVelmora::SaveSettings(optionsOf(u"10110"));
    modVelmora::SaveLastPath(u"/nodes/NODELIST.130"_s);
    const qint64 elapsed = timer.elapsed();

    QVERIFY2(elapsed < 2000, qPrintable(u"the saves took %1 ms"_s.arg(elapsed)));
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"10110"));
    QCOMPARE(modVelmora::GetLastPath(), u"/nodes/NODELIST.130"_s);
    const QStringList entries = lockStays ? QStringList{u"VMR.DAT"_s, u"VMR.DAT.lock"_s} : QStringList{u"VMR.DAT"_s};
    QCOMPARE(entriesOf(m_dir.path()), entries);
    if (lockStays && lock != u"directory")
        QCOMPARE(readFile(lockFile), lockBefore); // not ours to take
}

void TestSettingsFaults::fullDeviceTakesNothing()
{
    const QString full = u"/dev/full"_s;
    if (!QFileInfo::exists(full))
        QSKIP("No /dev/full here");
    // A device is no file: nothing is written into it, and the answer says so.
    QVERIFY(!WriteText(full, u"ShowZoneStation=1"_s));
    QVERIFY(!WriteText(full, u"ShowZoneStation=1"_s, false, true));
    QVERIFY(!WriteTextFile(full, u"ShowZoneStation=1"_s));
    QVERIFY(!LogError(u"mnuHelpDonate_Click"_s, u"1.4.100101"_s, u"frmMain"_s, u"disk full"_s, full));
}

void TestSettingsFaults::diskFillsUpWhileWriting_data()
{
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("rewrite of a settings file") << "rewrite";
    QTest::newRow("first settings file") << "first";
    QTest::newRow("copy over a file") << "copy";
    QTest::newRow("text written over a file") << "text";
    QTest::newRow("line appended to the error log") << "log";
    // clang-format on
}

void TestSettingsFaults::diskFillsUpWhileWriting()
{
#ifndef Q_OS_UNIX
    QSKIP("File size limits are a POSIX matter");
#else
    QFETCH(QString, kind);
    // Larger than the disk lets grow; the lock file beside the settings is far smaller.
    const QString filler = QString(4000, u'x');
    const QByteArray large = "ShowZoneStation=0\r\nFiller=" + filler.toLatin1() + "\r\n";
    const QString settingsFile = path(u"VMR.DAT"_s);
    QStringList expectedEntries;
    if (kind == u"rewrite") {
        QVERIFY(writeFile(settingsFile, large));
        expectedEntries = QStringList{u"VMR.DAT"_s};
    } else if (kind == u"copy") {
        QVERIFY(writeFile(path(u"NEW.DAT"_s), large));
        QVERIFY(writeFile(settingsFile, StoredSettings));
        expectedEntries = QStringList{u"NEW.DAT"_s, u"VMR.DAT"_s};
    } else if (kind == u"text" || kind == u"log") {
        // What fitted stays: these writes go into the file itself, as they always have.
        expectedEntries = QStringList{u"VMR.DAT"_s};
    }

    bool succeeded = true;
    {
        const FileSizeLimit diskFull(1024);
        QVERIFY(diskFull.isActive());
        if (kind == u"rewrite")
            succeeded = WriteSetting(u"ShowZoneStation"_s, u"1"_s, settingsFile);
        else if (kind == u"first")
            succeeded = WriteSetting(u"Filler"_s, filler, settingsFile);
        else if (kind == u"copy")
            succeeded = MoveFiles(path(u"NEW.DAT"_s), settingsFile);
        else if (kind == u"text")
            succeeded = WriteText(settingsFile, filler);
        else
            succeeded = LogError(u"mnuHelpDonate_Click"_s, u"1.4.100101"_s, u"frmMain"_s, filler, settingsFile);
    }

    QVERIFY(!succeeded);
    QCOMPARE(entriesOf(m_dir.path()), expectedEntries);
    if (kind == u"rewrite")
        QCOMPARE(readFile(settingsFile), large);
    else if (kind == u"copy")
        QCOMPARE(readFile(settingsFile), StoredSettings);
    else if (kind == u"text" || kind == u"log")
        QVERIFY(QFileInfo(settingsFile).size() <= 1024);
#endif
}

VELMORA_TEST_GUILESS_MAIN(TestSettingsFaults)
#include "tst_settingsfaults.moc"
