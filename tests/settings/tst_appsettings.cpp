/*
 * Tests the settings file VMR.DAT that modVelmora reads and writes. The file lives in the program
 * directory, or in the application config directory when that directory cannot take files or the
 * program runs installed. The tests cover how the five options load, with defaults written only to
 * a missing or empty file, and how their values parse. They also check how SaveSettings keeps the
 * other lines, how LastPath is stored and read back, and how FindNewestMatchingFile picks a file.
 * initTest renews a temporary folder and makes it the program directory, and cleanup clears that
 * setting again.
 */
#include "common/AppInfo.h"
#include "settings/modVelmora.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The exact bytes a first start writes: the five options in file order, each set to 1, with CR LF
// endings.
const QByteArray Defaults = "ShowZoneStation=1\r\nShowRegionStation=1\r\nShowHostStation=1\r\n"
                            "ShowNodeStation=1\r\nLoadLastOnStartup=1\r\n";

// The five option bytes in their file order, as digits.
} // namespace

class TestAppSettings : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void firstStartWritesTheDefaults_data();
    void firstStartWritesTheDefaults();
    void fileWithContentGetsNoDefaults_data();
    void fileWithContentGetsNoDefaults();
    void storedValues_data();
    void storedValues();
    void fileThatGivesNothingLeavesTheDefaults();
    void loneLineFeedFileSurvivesAStartAndAClose();

    void saveSettingsKeepsOrderAndOtherLines();

    void getLastPath_data();
    void getLastPath();
    void saveLastPath();

    void findNewestMatchingFile_data();
    void findNewestMatchingFile();
    void findNewestKeepsTheSeparatorOfThePath();

    void unwritableProgramDirectoryUsesTheConfigDirectory();
    void installedProgramUsesTheConfigDirectory_data();
    void installedProgramUsesTheConfigDirectory();
    void programDirectoryNamedLikeAPattern_data();
    void programDirectoryNamedLikeAPattern();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The file settingsFilePath must name while the temporary folder is the program directory.
    QString settingsPath() const { return path(u"VMR.DAT"_s); }

    TemporaryFolder m_dir;
};

void TestAppSettings::initTestCase()
{
    // Makes QStandardPaths return test locations, so the tests that use the config directory do
    // not touch the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestAppSettings::initTest()
{
    // Each test starts with an empty folder as the program directory.
    QVERIFY(m_dir.renew());
    modVelmora::setProgramDirectory(m_dir.path());
}

void TestAppSettings::cleanup()
{
    // Clears the setting so no later test reads from this temporary folder.
    modVelmora::setProgramDirectory({});
}

// ---------------------------------------------------------------------------------------------
// Options

void TestAppSettings::firstStartWritesTheDefaults_data()
{
    QTest::addColumn<bool>("emptyFileFirst");
    // clang-format off
    QTest::newRow("no settings file") << false;
    // An empty file counts as a first start, just as a missing one does.
    QTest::newRow("empty settings file") << true;
    // clang-format on
}

void TestAppSettings::firstStartWritesTheDefaults()
{
    QFETCH(bool, emptyFileFirst);
    if (emptyFileFirst)
        m_dir.write(u"VMR.DAT"_s, {});
    QCOMPARE(modVelmora::settingsFilePath(), settingsPath());

    // LoadSettings returns all five options on and writes exactly Defaults to the file.
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"11111"));
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), Defaults);
}

void TestAppSettings::fileWithContentGetsNoDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("options");

    // clang-format off
    QTest::newRow("only LastPath") << QByteArray("LastPath=/nodes/NODELIST.123\r\n") << u"00000"_s;
    // Even a lone line break is content, so no defaults are written, and every option missing from
    // the file reads as off.
    QTest::newRow("only CR LF") << QByteArray("\r\n") << u"00000"_s;
    // ShowHostStation is missing, so the third digit is 0: "11011".
    QTest::newRow("one option missing")
        << QByteArray("ShowZoneStation=1\r\nShowRegionStation=1\r\nShowNodeStation=1\r\nLoadLastOnStartup=1\r\n")
        << u"11011"_s;
    // Keys match in any letter case, blanks around "=" are allowed and "yes" reads as on. That
    // gives Zone 0, Region 0, Host 1, Node 0 and Last 1, which is "00101".
    QTest::newRow("hand-edited, any order and case")
        << QByteArray("loadlastonstartup = 1\r\nSHOWHOSTSTATION=yes\r\nShowZoneStation=0\r\n") << u"00101"_s;
    // clang-format on
}

void TestAppSettings::fileWithContentGetsNoDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, options);
    m_dir.write(u"VMR.DAT"_s, content);
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(options));
    // Loading a file that has content never rewrites it.
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), content);
}

void TestAppSettings::storedValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<quint8>("option");

    // clang-format off
    QTest::newRow("1") << u"1"_s << quint8(1);
    QTest::newRow("-1") << u"-1"_s << quint8(1);
    QTest::newRow("0") << u"0"_s << quint8(0);
    QTest::newRow("00") << u"00"_s << quint8(0);
    QTest::newRow("empty") << QString() << quint8(0);
    QTest::newRow("blank") << u"  "_s << quint8(0);
    QTest::newRow("n") << u"n"_s << quint8(0);
    QTest::newRow("No") << u"No"_s << quint8(0);
    QTest::newRow("OFF") << u"OFF"_s << quint8(0);
    QTest::newRow("on") << u"on"_s << quint8(1);
    QTest::newRow("garbage") << u"\x01\x02"_s << quint8(0);
    // clang-format on
}

void TestAppSettings::storedValues()
{
    QFETCH(QString, stored);
    QFETCH(quint8, option);
    // The LastPath line gives the file content, so no defaults are applied and only
    // ShowRegionStation's value changes from row to row.
    m_dir.write(u"VMR.DAT"_s, "LastPath=x\r\nShowRegionStation=" + stored.toUtf8() + "\r\n");
    QCOMPARE(modVelmora::LoadSettings().ShowRegionStation, option != 0);
}

void TestAppSettings::fileThatGivesNothingLeavesTheDefaults()
{
    // A directory where the settings file belongs can be neither read nor replaced.
    QVERIFY(m_dir.makeFolder(u"VMR.DAT"_s));
    const modVelmora::AppOptions options = modVelmora::LoadSettings();
    // When the file cannot be read, the options fall back to all on.
    QCOMPARE(options, optionsOf(u"11111"));
    // The save can neither replace the folder nor add another file beside it.
    modVelmora::SaveSettings(options);
    QVERIFY(QFileInfo(settingsPath()).isDir());
    QCOMPARE(m_dir.entries(), QStringList{u"VMR.DAT"_s});
}

void TestAppSettings::loneLineFeedFileSurvivesAStartAndAClose()
{
    // Lines ending in a bare LF, as a hand-written file might have.
    const QByteArray handWritten = "LoadLastOnStartup=1\nLastPath=/nodes/NODELIST.123\n";
    m_dir.write(u"VMR.DAT"_s, handWritten);
    const modVelmora::AppOptions options = modVelmora::LoadSettings();
    QCOMPARE(options, optionsOf(u"00000")); // one line: its value is no yes
    modVelmora::SaveSettings(options);
    modVelmora::SaveLastPath(u"/nodes/NODELIST.130"_s);

    // The hand-written bytes stay at the start of the file, and the saves add their lines after
    // them.
    QVERIFY(m_dir.read(u"VMR.DAT"_s).startsWith(handWritten));
    // The old LastPath sits inside the single line's value, so the newly written LastPath is the
    // only one read.
    QCOMPARE(modVelmora::GetLastPath(), u"/nodes/NODELIST.130"_s);
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"00000"));
}

void TestAppSettings::saveSettingsKeepsOrderAndOtherLines()
{
    m_dir.write(u"VMR.DAT"_s, "LastPath=/nodes/NODELIST.123\r\n");
    modVelmora::SaveSettings(optionsOf(u"00000")); // all five after the line that was there
    modVelmora::SaveSettings(optionsOf(u"11011")); // as the configuration dialog would leave them
    // The second save rewrites the five lines in place instead of adding five more, and LastPath
    // stays first.
    QCOMPARE(m_dir.read(u"VMR.DAT"_s),
             QByteArray("LastPath=/nodes/NODELIST.123\r\nShowZoneStation=1\r\nShowRegionStation=1\r\n"
                        "ShowHostStation=0\r\nShowNodeStation=1\r\nLoadLastOnStartup=1\r\n"));
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"11011"));
}

// ---------------------------------------------------------------------------------------------
// The last nodelist

void TestAppSettings::getLastPath_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("lastPath"); // empty: the program's directory

    // clang-format off
    QTest::newRow("no settings file") << MissingFile << QString();
    QTest::newRow("no LastPath line") << QByteArray("ShowZoneStation=1\r\n") << QString();
    // A LastPath that is only blanks counts as none, so the program directory is returned.
    QTest::newRow("blank LastPath") << QByteArray("LastPath=   \r\n") << QString();
    // Blanks around the stored path are trimmed.
    QTest::newRow("stored with blanks") << QByteArray("LastPath=  /nodes/NODELIST.123 \r\n")
                                        << u"/nodes/NODELIST.123"_s;
    // clang-format on
}

void TestAppSettings::getLastPath()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, lastPath);
    if (content != MissingFile)
        m_dir.write(u"VMR.DAT"_s, content);
    // An empty expected path means GetLastPath falls back to the program directory.
    QCOMPARE(modVelmora::GetLastPath(), lastPath.isEmpty() ? m_dir.path() : lastPath);
}

void TestAppSettings::saveLastPath()
{
    // Loading first writes Defaults, so the LastPath line lands after them.
    modVelmora::LoadSettings();
    // Stored trimmed, as the file's bytes show.
    modVelmora::SaveLastPath(u"  /nodes/NODELIST.123 "_s);
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), Defaults + "LastPath=/nodes/NODELIST.123\r\n");
    QCOMPARE(modVelmora::GetLastPath(), u"/nodes/NODELIST.123"_s);

    // A relative path means nothing at the next start, which may run elsewhere.
    modVelmora::SaveLastPath(u"NODELIST.130"_s);
    // Resolved against the current directory and returned with native separators.
    QCOMPARE(modVelmora::GetLastPath(), QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"NODELIST.130"_s)));

    // An empty path removes the LastPath line, leaving exactly Defaults, and reading falls back to
    // the program directory.
    modVelmora::SaveLastPath(QString());
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), Defaults);
    QCOMPARE(modVelmora::GetLastPath(), m_dir.path());
}

void TestAppSettings::findNewestMatchingFile_data()
{
    QTest::addColumn<QStringList>("files"); // created in the temporary directory...
    QTest::addColumn<QList<int>>("ages");   // ...this many minutes old
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("newest"); // empty: nothing found

    // clang-format off
    QTest::newRow("newest of three, given file gone")
        << QStringList{u"NODELIST.120"_s, u"NODELIST.127"_s, u"NODELIST.TXT"_s} << QList<int>{30, 10, 20}
        << u"NODELIST.123"_s << u"NODELIST.127"_s;
    // The given NODELIST.123 is gone, so the only file of its base name is picked.
    QTest::newRow("weekly list replaced") << QStringList{u"NODELIST.130"_s} << QList<int>{5}
                                          << u"NODELIST.123"_s << u"NODELIST.130"_s;
    // .127 and .120 are both 10 minutes old; .120 wins by name, and the 40-minute-old .133 loses.
    QTest::newRow("equal times: first by name wins")
        << QStringList{u"NODELIST.127"_s, u"NODELIST.120"_s, u"NODELIST.133"_s} << QList<int>{10, 10, 40}
        << u"NODELIST.123"_s << u"NODELIST.120"_s;
    // The given file takes part when it exists and is the newest.
    QTest::newRow("the given file itself when newest")
        << QStringList{u"NODELIST.123"_s, u"NODELIST.120"_s} << QList<int>{1, 20} << u"NODELIST.123"_s
        << u"NODELIST.123"_s;
    // Only names whose part before the dot equals "NODELIST" count: NODELIST2.999, plain NODELIST
    // and XNODELIST.1 are newer but ignored.
    QTest::newRow("other base names ignored")
        << QStringList{u"NODELIST.120"_s, u"NODELIST2.999"_s, u"NODELIST"_s, u"XNODELIST.1"_s}
        << QList<int>{60, 1, 1, 1} << u"NODELIST.123"_s << u"NODELIST.120"_s;
    // A name with several dots still matches on its first part, so NODELIST.123.bak wins by being
    // newer.
    QTest::newRow("several dots") << QStringList{u"NODELIST.123.bak"_s, u"NODELIST.120"_s} << QList<int>{1, 5}
                                  << u"NODELIST.123"_s << u"NODELIST.123.bak"_s;
    QTest::newRow("no match") << QStringList{u"OTHER.123"_s} << QList<int>{1} << u"NODELIST.123"_s << QString();
    QTest::newRow("nothing in the directory") << QStringList() << QList<int>() << u"NODELIST.123"_s << QString();
    // The brackets are literal: list1.999 would match a bracket pattern but is left out, and the
    // older list[1].120 is picked.
    QTest::newRow("wildcard characters in the name are plain")
        << QStringList{u"list[1].120"_s, u"list1.999"_s} << QList<int>{30, 1} << u"list[1].123"_s
        << u"list[1].120"_s;
#ifndef Q_OS_WIN
    // Outside Windows, names differ by letter case, so nodelist.999 does not match NODELIST.
    QTest::newRow("letter case matters") << QStringList{u"nodelist.999"_s, u"NODELIST.120"_s} << QList<int>{1, 30}
                                         << u"NODELIST.123"_s << u"NODELIST.120"_s;
#endif
    // clang-format on
}

void TestAppSettings::findNewestMatchingFile()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, ages);
    QFETCH(QString, given);
    QFETCH(QString, newest);

    for (qsizetype i = 0; i < files.size(); ++i) {
        // Each file is backdated by its age in minutes, which gives the row's order by time.
        QVERIFY(setMinutesOld(m_dir.write(files.at(i), "Zone,1\r\n"), ages.at(i)));
    }
    // A folder of the matching name is never returned, even though it is the newest entry.
    QVERIFY(m_dir.makeFolder(u"NODELIST.DIR"_s)); // newest of all, but no file

    const QString expected = newest.isEmpty() ? QString() : path(newest);
    QCOMPARE(modVelmora::FindNewestMatchingFile(path(given)), expected);
    // Blanks around the given path are trimmed before matching.
    QCOMPARE(modVelmora::FindNewestMatchingFile(u"  "_s + path(given) + u" "_s), expected);
}

void TestAppSettings::findNewestKeepsTheSeparatorOfThePath()
{
    m_dir.write(u"NODELIST.130"_s, "Zone,1\r\n");
    // The program's directory has no extension, so it matches nothing when no LastPath is stored.
    QCOMPARE(modVelmora::FindNewestMatchingFile(m_dir.path()), QString());
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path(u"NODELIST.123"_s));
    // A path given with backslashes comes back with backslashes.
    QCOMPARE(modVelmora::FindNewestMatchingFile(native), QDir::toNativeSeparators(path(u"NODELIST.130"_s)));
#endif
}

// ---------------------------------------------------------------------------------------------
// Where the settings file lives

void TestAppSettings::unwritableProgramDirectoryUsesTheConfigDirectory()
{
    // A program directory that takes no files: one that does not exist works for every user.
    modVelmora::setProgramDirectory(path(u"not there"_s));
    // Under test mode this is the test config location.
    const QString configFile = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                   .filePath(u"VMR.DAT"_s);
    // Removed first, so a file left by an earlier run cannot decide the outcome.
    QFile::remove(configFile);

    QCOMPARE(modVelmora::settingsFilePath(), configFile);
    modVelmora::LoadSettings();
    // The defaults go to the config file, because the program directory cannot take them.
    QCOMPARE(readFile(configFile), Defaults);

    modVelmora::SaveLastPath(u"/nodes/NODELIST.123"_s);
    QCOMPARE(modVelmora::GetLastPath(), u"/nodes/NODELIST.123"_s); // read where it was written
    // The missing program directory is never created.
    QVERIFY(!QFileInfo::exists(path(u"not there"_s)));
    QVERIFY(QFile::remove(configFile));
}

// Installed by a package or by cmake --install, the program finds its AppStream description beside
// its folder: it never writes there, even when it could (as the superuser can), and a VMR.DAT left
// there is not read. A program without the description keeps its settings beside itself.
void TestAppSettings::installedProgramUsesTheConfigDirectory_data()
{
    QTest::addColumn<bool>("installed");
    // clang-format off
    QTest::newRow("installed") << true;
    QTest::newRow("run from its build folder") << false;
    // clang-format on
}

void TestAppSettings::installedProgramUsesTheConfigDirectory()
{
    QFETCH(bool, installed);
    QVERIFY(m_dir.makeFolder(u"bin"_s));
    const QString programFolder = path(u"bin"_s);
    // The program folder is "bin" inside the temporary folder, so the description belongs in the
    // sibling "share/metainfo".
    modVelmora::setProgramDirectory(programFolder);
    if (installed) {
        QVERIFY(QDir(m_dir.path()).mkpath(u"share/metainfo"_s));
        m_dir.write(u"share/metainfo/"_s + QString::fromUtf16(AppInfo::DesktopId) + u".metainfo.xml"_s, "<component/>");
    }
    // This file turns the zone option off. An installed program ignores it and loads the defaults,
    // so ShowZoneStation equals `installed`.
    writeFile(QDir(programFolder).filePath(u"VMR.DAT"_s), "ShowZoneStation=0\r\n");
    const QString configFile = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                   .filePath(u"VMR.DAT"_s);
    QFile::remove(configFile);

    QCOMPARE(modVelmora::runsInstalled(), installed);
    QCOMPARE(modVelmora::settingsFilePath(), installed ? configFile : QDir(programFolder).filePath(u"VMR.DAT"_s));
    QCOMPARE(modVelmora::LoadSettings().ShowZoneStation, installed);
    modVelmora::SaveLastPath(u"/nodes/NODELIST.123"_s);
    // LastPath lands in the program folder only when the program is not installed, and in the
    // config file only when it is.
    QCOMPARE(readFile(QDir(programFolder).filePath(u"VMR.DAT"_s)).contains("LastPath"), !installed);
    QCOMPARE(QFile::exists(configFile), installed);
    QFile::remove(configFile);
}

void TestAppSettings::programDirectoryNamedLikeAPattern_data()
{
    QTest::addColumn<QString>("folder");
    // clang-format off
    QTest::newRow("question mark") << "what?";
    QTest::newRow("star") << "nodes*";
    // Holds "*", "[]" and "?" together, so no part of the name may be read as a pattern.
    QTest::newRow("both, and a bracket") << "*[1]?";
    // clang-format on
}

void TestAppSettings::programDirectoryNamedLikeAPattern()
{
    QFETCH(QString, folder);
    QVERIFY(m_dir.makeFolder(folder));
    const QString directory = path(folder);
    modVelmora::setProgramDirectory(directory);
    const QString settingsFile = QDir(directory).filePath(u"VMR.DAT"_s);
    QCOMPARE(modVelmora::settingsFilePath(), settingsFile);

    // The user's options and last nodelist are read as stored, not replaced by the defaults.
    const QByteArray stored = "ShowZoneStation=0\r\nShowRegionStation=1\r\nShowHostStation=0\r\n"
                              "ShowNodeStation=1\r\nLoadLastOnStartup=0\r\nLastPath="
        + QFile::encodeName(directory) + "/NODELIST.123\r\n";
    QVERIFY(writeFile(settingsFile, stored));
    // Zone 0, Region 1, Host 0, Node 1, Last 0 reads as "01010", and the file is left untouched.
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"01010"));
    QCOMPARE(readFile(settingsFile), stored);
    // The stored path comes back exactly as written, folder name included.
    QCOMPARE(modVelmora::GetLastPath(), directory + u"/NODELIST.123"_s);

    // A close writes them back unchanged; the newest list of the remembered name is found there.
    modVelmora::SaveSettings(optionsOf(u"01010"));
    // Saving unchanged options rewrites nothing.
    QCOMPARE(readFile(settingsFile), stored);
    QVERIFY(writeFile(QDir(directory).filePath(u"NODELIST.130"_s), "Zone,1\r\n"));
    // NODELIST.123 does not exist, so NODELIST.130 in the same folder is the newest file of its
    // name.
    QCOMPARE(modVelmora::FindNewestMatchingFile(modVelmora::GetLastPath()), directory + u"/NODELIST.130"_s);
    // No other file was made in the directory along the way.
    QCOMPARE(entriesOf(directory), (QStringList{u"NODELIST.130"_s, u"VMR.DAT"_s}));
}

VELMORA_TEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
