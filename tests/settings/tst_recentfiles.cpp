/*
 * Tests RecentFiles, the list of the last nodelists opened, and the per-file encoding choices kept
 * with it in the settings file. withOpened builds the new list from the stored paths and one
 * opened path; write and read keep that list under the RecentFiles key, joined by "|" with "%"
 * escapes. noteOpened changes the stored list only when it needs to. noteEncoding and encodingOf
 * keep each file's encoding under RecentEncodings, up to MaxEncodings entries. initTest makes the
 * files "a" to "i", "NODELIST.Z65" and a folder "sub" in a fresh program directory, so the checks
 * for existing files meet real files.
 */
#include "settings/RecentFiles.h"
#include "settings/modVelmora.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// The list of the nodelists opened last and its keys in the settings file.
class TestRecentFiles : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void withOpened_data();
    void withOpened();
    void relativePathsAreMadeAbsolute();
    void keptInTheSettingsFile();
    void namesWithTheSeparatorAndTheEscape();
    void readLeavesOutBlanksRepeatsAndTheNinth();
    void reopeningTheFirstWritesNothing();
    void missingFileChangesNothing();
    void encodingsKeptForEachFile();
    void encodingsOfTheLatestFilesKept();
    void encodingsReadFromTheFile_data();
    void encodingsReadFromTheFile();

private:
    // The full path of a name in the folder, as the list keeps it.
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    // Maps each name through path, in the given order.
    QStringList paths(const QStringList &names) const;

    TemporaryFolder m_dir;
};

void TestRecentFiles::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestRecentFiles::initTest()
{
    // The names "x", "y" and "gone" are never created, so they stand for files that are gone.
    QVERIFY(m_dir.renew());
    modVelmora::setProgramDirectory(m_dir.path());
    for (const char *name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "NODELIST.Z65"})
        m_dir.write(QLatin1StringView(name), "Zone,1\r\n");
    QVERIFY(m_dir.makeFolder(u"sub"_s));
}

void TestRecentFiles::cleanup()
{
    // Clears the setting so no later test reads from this temporary folder.
    modVelmora::setProgramDirectory({});
}

QStringList TestRecentFiles::paths(const QStringList &names) const
{
    QStringList result;
    for (const QString &name : names)
        result.append(path(name));
    return result;
}

void TestRecentFiles::withOpened_data()
{
    QTest::addColumn<QStringList>("stored"); // names in the folder; "x" and "y" do not exist
    QTest::addColumn<QString>("opened");     // a path relative to the folder
    QTest::addColumn<QStringList>("expected");

    // clang-format off
    QTest::newRow("first list") << QStringList{} << "a" << QStringList{u"a"_s};
    // The opened path goes first, ahead of those stored.
    QTest::newRow("most recent first") << QStringList{u"a"_s, u"b"_s} << "c" << QStringList{u"c"_s, u"a"_s, u"b"_s};
    // Reopening a stored path moves it to the front instead of repeating it.
    QTest::newRow("the same path once") << QStringList{u"a"_s, u"b"_s, u"c"_s} << "b"
                                        << QStringList{u"b"_s, u"a"_s, u"c"_s};
    // "sub/../b" is normalized to b's path, so it replaces b instead of standing beside it.
    QTest::newRow("two spellings of one path") << QStringList{u"a"_s, u"b"_s} << "sub/../b"
                                               << QStringList{u"b"_s, u"a"_s};
    // A ninth path pushes out the oldest one, "h".
    QTest::newRow("at most eight") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s} << "i"
                                   << QStringList{u"i"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s};
    // Stored paths whose files are gone are dropped.
    QTest::newRow("files gone are left out") << QStringList{u"a"_s, u"x"_s, u"b"_s} << "c"
                                             << QStringList{u"c"_s, u"a"_s, u"b"_s};
    // A missing opened file leaves the list as it was.
    QTest::newRow("a missing file is not put in") << QStringList{u"a"_s, u"b"_s} << "y"
                                                  << QStringList{u"a"_s, u"b"_s};
    // A folder is never added.
    QTest::newRow("a folder is no file") << QStringList{u"a"_s} << "sub" << QStringList{u"a"_s};
    QTest::newRow("an archive counts as a list") << QStringList{u"a"_s} << "NODELIST.Z65"
                                                 << QStringList{u"NODELIST.Z65"_s, u"a"_s};
    // clang-format on
}

void TestRecentFiles::withOpened()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, opened);
    QFETCH(QStringList, expected);
    // The opened path has forward slashes, while the result must hold native ones.
    QCOMPARE(RecentFiles::withOpened(paths(stored), m_dir.filePath(opened)), paths(expected));
}

void TestRecentFiles::relativePathsAreMadeAbsolute()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Blanks are trimmed, and the relative name is resolved against the current directory.
    const QStringList result = RecentFiles::withOpened({}, u"  a "_s);
    // The directory is restored before the comparison, so a failing check cannot leave it changed.
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(result, paths({u"a"_s}));
}

void TestRecentFiles::keptInTheSettingsFile()
{
    // Holds a key this code does not know, which must survive every write.
    const QByteArray before = "ShowZoneStation=1\r\nKeyOfALaterVersion=kept\r\nLastPath=/nodes/NODELIST.123\r\n";
    m_dir.write(u"VMR.DAT"_s, before);

    RecentFiles::write(paths({u"a"_s, u"b"_s, u"c"_s}));
    // The key is appended after the existing lines, in list order.
    QCOMPARE(m_dir.read(u"VMR.DAT"_s),
             before + "RecentFiles=" + path(u"a"_s).toUtf8() + "|" + path(u"b"_s).toUtf8() + "|" + path(u"c"_s).toUtf8()
                 + "\r\n");
    QCOMPARE(RecentFiles::read(), paths({u"a"_s, u"b"_s, u"c"_s}));

    RecentFiles::write(paths({u"c"_s}));
    // A later write replaces the value in place instead of adding a second key.
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), before + "RecentFiles=" + path(u"c"_s).toUtf8() + "\r\n");
    // No paths: no key.
    RecentFiles::write({});
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), before);
    QCOMPARE(RecentFiles::read(), QStringList());
}

void TestRecentFiles::namesWithTheSeparatorAndTheEscape()
{
    // "|" cannot stand in a name on Windows; "%" can anywhere.
#ifdef Q_OS_WIN
    const QStringList names{u"50% off"_s, u"%7C"_s};
#else
    // Names holding both the separator and the escape must survive the round trip.
    const QStringList names{u"50% off"_s, u"a|b"_s, u"%7C"_s, u"|"_s};
#endif
    RecentFiles::write(paths(names));
    QCOMPARE(RecentFiles::read(), paths(names));
    // "%" is written as "%25", so it cannot be taken for an escape on reading.
    QVERIFY(m_dir.read(u"VMR.DAT"_s).contains("50%25 off|"));
}

void TestRecentFiles::readLeavesOutBlanksRepeatsAndTheNinth()
{
    // Starts with a blank entry, then "a" twice, then "b" padded with blanks, then an empty entry.
    QByteArray value = "  |" + path(u"a"_s).toUtf8() + "|" + path(u"a"_s).toUtf8() + "| " + path(u"b"_s).toUtf8()
        + " ||";
    for (const char *name : {"c", "d", "e", "f", "g", "h", "i", "x"})
        value += "|" + path(QLatin1StringView(name)).toUtf8();
    // A "%" that is none of the two escapes is a character of the path.
    value += "|/nodes/100%.txt";
    // The key is read in any letter case.
    m_dir.write(u"VMR.DAT"_s, "recentfiles=" + value + "\r\n");
    // Blanks, empty entries and repeats drop out, and only the first eight remain, so "i", "x" and
    // the last path are cut.
    QCOMPARE(RecentFiles::read(), paths({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s}));
    m_dir.write(u"VMR.DAT"_s, "RecentFiles=/nodes/100%.txt|/nodes/%7c|/nodes/%41\r\n");
    // "%7c" decodes in lower case too, while "%41" is no escape and stays as it is; read keeps
    // paths whose files do not exist.
    QCOMPARE(RecentFiles::read(), (QStringList{u"/nodes/100%.txt"_s, u"/nodes/|"_s, u"/nodes/%41"_s}));
}

void TestRecentFiles::reopeningTheFirstWritesNothing()
{
    RecentFiles::noteOpened(path(u"b"_s));
    RecentFiles::noteOpened(path(u"a"_s));
    // A blank line, which any write drops, shows that the file was not rewritten.
    const QByteArray stored = m_dir.read(u"VMR.DAT"_s) + "\r\n";
    m_dir.write(u"VMR.DAT"_s, stored);
    // "a" is already first, so noteOpened leaves the file as it is.
    RecentFiles::noteOpened(path(u"a"_s));
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), stored);
    QCOMPARE(RecentFiles::read(), paths({u"a"_s, u"b"_s}));
}

void TestRecentFiles::missingFileChangesNothing()
{
    RecentFiles::noteOpened(path(u"a"_s));
    RecentFiles::noteOpened(path(u"b"_s));
    QVERIFY(QFile::remove(path(u"a"_s)));
    const QByteArray stored = m_dir.read(u"VMR.DAT"_s);
    // A file that is gone stays stored until the next list is opened.
    RecentFiles::noteOpened(path(u"x"_s));
    QCOMPARE(m_dir.read(u"VMR.DAT"_s), stored);
    // Opening "c" drops the gone "a", which gives c, b.
    RecentFiles::noteOpened(path(u"c"_s));
    QCOMPARE(RecentFiles::read(), paths({u"c"_s, u"b"_s}));
}

void TestRecentFiles::encodingsKeptForEachFile()
{
    using TextCodec::Choice;
    RecentFiles::write(paths({u"a"_s, u"b"_s}));
    RecentFiles::noteEncoding(path(u"a"_s), Choice::Cp866);
    // The choice is stored as the path, "=", and the code page number on its own key.
    QVERIFY(m_dir.read(u"VMR.DAT"_s).endsWith("\r\nRecentEncodings=" + path(u"a"_s).toUtf8() + "=866\r\n"));
    QCOMPARE(RecentFiles::encodingOf(path(u"a"_s)), Choice::Cp866);
    // Lookups normalize the path, so another spelling finds the same entry.
    QCOMPARE(RecentFiles::encodingOf(m_dir.filePath(u"sub/../a"_s)), Choice::Cp866);
    // A file with no stored choice reads as Automatic.
    QCOMPARE(RecentFiles::encodingOf(path(u"b"_s)), Choice::Automatic);

    // A file outside Recent Files keeps one too (a list opened beside others); a path that names
    // no file keeps none.
    RecentFiles::noteEncoding(path(u"c"_s), Choice::Cp437);
    // A file that is not in Recent Files keeps its choice too, while a path to no file keeps none.
    QCOMPARE(RecentFiles::encodingOf(path(u"c"_s)), Choice::Cp437);
    RecentFiles::noteEncoding(path(u"gone"_s), Choice::Cp437);
    QCOMPARE(RecentFiles::encodingOf(path(u"gone"_s)), Choice::Automatic);

    RecentFiles::noteEncoding(path(u"b"_s), Choice::Utf8);
    RecentFiles::noteEncoding(path(u"a"_s), Choice::Windows1252);
    // A new choice replaces a file's earlier one.
    QCOMPARE(RecentFiles::encodingOf(path(u"a"_s)), Choice::Windows1252);
    QCOMPARE(RecentFiles::encodingOf(path(u"b"_s)), Choice::Utf8);

    // Opening files, and files leaving Recent Files, leave each file's encoding as it was.
    RecentFiles::noteOpened(path(u"d"_s));
    // Neither opening a file nor rewriting the list removes any stored choice.
    RecentFiles::write(paths({u"d"_s, u"c"_s}));
    QCOMPARE(RecentFiles::encodingOf(path(u"a"_s)), Choice::Windows1252);
    QCOMPARE(RecentFiles::encodingOf(path(u"b"_s)), Choice::Utf8);
    QCOMPARE(RecentFiles::encodingOf(path(u"c"_s)), Choice::Cp437);

    // A file that is gone takes its own along with the next choice.
    QVERIFY(QFile::remove(path(u"b"_s)));
    // Noting a choice for "e" also drops the entry of "b", whose file is gone.
    RecentFiles::noteEncoding(path(u"e"_s), Choice::Cp866);
    QVERIFY(!m_dir.read(u"VMR.DAT"_s).contains(path(u"b"_s).toUtf8() + '='));

    // Automatic keeps nothing; with nothing kept, the key goes.
    for (const QString &name : {u"a"_s, u"c"_s, u"e"_s})
        RecentFiles::noteEncoding(path(name), Choice::Automatic);
    // Setting Automatic removes the entry, and once all are removed the key goes too.
    QCOMPARE(RecentFiles::encodingOf(path(u"a"_s)), Choice::Automatic);
    QVERIFY(!m_dir.read(u"VMR.DAT"_s).contains("RecentEncodings"));

    // Clearing Recent Files forgets how the files were read, too.
    RecentFiles::noteEncoding(path(u"a"_s), Choice::Cp866);
    // Clearing the list removes the RecentEncodings key as well.
    RecentFiles::write({});
    QVERIFY(!m_dir.read(u"VMR.DAT"_s).contains("RecentEncodings"));
}

// The latest choices are kept, each file's once.
void TestRecentFiles::encodingsOfTheLatestFilesKept()
{
    using TextCodec::Choice;
    QStringList names;
    for (int file = 0; file <= RecentFiles::MaxEncodings; ++file)
        names.append(m_dir.write(u"list%1"_s.arg(file), "Zone,1\r\n"));
    for (const QString &name : names)
        RecentFiles::noteEncoding(name, Choice::Cp866);
    // A changed choice replaces the file's entry, so there is still one entry per file.
    RecentFiles::noteEncoding(names.last(), Choice::Cp437);
    // The first file noted is the one pushed out when the cap is passed.
    QCOMPARE(RecentFiles::encodingOf(names.first()), Choice::Automatic);
    QCOMPARE(RecentFiles::encodingOf(names.at(1)), Choice::Cp866);
    QCOMPARE(RecentFiles::encodingOf(names.last()), Choice::Cp437);
    // MaxEncodings entries remain, one of them 437, so one fewer hold 866.
    QCOMPARE(m_dir.read(u"VMR.DAT"_s).count("=866"), RecentFiles::MaxEncodings - 1);
}

void TestRecentFiles::encodingsReadFromTheFile_data()
{
    QTest::addColumn<QByteArray>("value"); // "@" stands for the path of a file of the list
    QTest::addColumn<TextCodec::Choice>("encoding");

    // clang-format off
    QTest::newRow("a name") << QByteArray("@=437") << TextCodec::Choice::Cp437;
    // Encoding names match in any letter case.
    QTest::newRow("a name in any case") << QByteArray("@=UTF-8") << TextCodec::Choice::Utf8;
    // Entries for other paths do not affect this one.
    QTest::newRow("among others") << QByteArray("/x=866|@=1252|/y=437") << TextCodec::Choice::Windows1252;
    QTest::newRow("an unknown name") << QByteArray("@=850") << TextCodec::Choice::Automatic;
    // An entry with no "=" gives Automatic.
    QTest::newRow("no name") << QByteArray("@") << TextCodec::Choice::Automatic;
    // The first of two entries for one path wins.
    QTest::newRow("the first of two counts") << QByteArray("@=866|@=437") << TextCodec::Choice::Cp866;
    // clang-format on
}

void TestRecentFiles::encodingsReadFromTheFile()
{
    QFETCH(QByteArray, value);
    QFETCH(TextCodec::Choice, encoding);
    // The separator and the escape stand in names too, and a path may hold "=".
#ifdef Q_OS_WIN
    const QString name = u"50%=off"_s;
#else
    // A name holding "=", "%" and "|", which must still be found on reading.
    const QString name = u"50%=a|b"_s;
#endif
    m_dir.write(name, "Zone,1\r\n");
    RecentFiles::write(paths({name}));
    RecentFiles::noteEncoding(path(name), TextCodec::Choice::Cp866);
    // The round trip through noteEncoding shows the name survives the escapes before the key is
    // hand-written.
    QCOMPARE(RecentFiles::encodingOf(path(name)), TextCodec::Choice::Cp866);

    // "%" must be replaced before "|"; the other order would turn the "%7C" just written into
    // "%257C".
    const QByteArray escaped = path(name).toUtf8().replace("%", "%25").replace("|", "%7C");
    // Each "@" becomes the escaped path, and the row's value is copied before it is changed.
    m_dir.write(u"VMR.DAT"_s, "RecentEncodings=" + QByteArray(value).replace("@", escaped) + "\r\n");
    QCOMPARE(RecentFiles::encodingOf(path(name)), encoding);
}

VELMORA_TEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
