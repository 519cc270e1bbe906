/*
 * Checks that a folder whose name holds "?" is used as a plain name, both for a nodelist inside it
 * and as the program directory. The nodelist is tried by each way a list can open: File > Open,
 * the command line, the last list at start, the newest list of the last list's name, and the vmr
 * tree command. initTest starts a hidden main window and makes the "what?" folder that every test
 * writes into. writeSettings builds the settings file before Form_Load reads it. cleanup stops the
 * window and clears the command line so the next data row starts with no argument.
 */
#include "common/modCommonFunctions.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

// Folders whose names hold "*" or "?", which are plain characters in names here: a nodelist in
// such a folder opens by every way a list opens, and a program directory so named keeps its
// settings. The folder's name is taken for what it is, never for a pattern.
class TestWildcardNames : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void nodelistInFolderNamedLikeAPattern_data();
    void nodelistInFolderNamedLikeAPattern();
    void programDirectoryNamedLikeAPattern();

private:
    // The settings file of the program's directory with these options and, when not empty, LastPath.
    void writeSettings(const QString &options, const QString &lastPath);

    // Started hidden in initTest and stopped in cleanup; its folder is the parent of m_folder.
    MainWindowFixture m_main;
    // The full path of the "what?" folder, set anew by initTest for each test.
    QString m_folder;
};

namespace {

// A zone line and two node lines, each ending in CR LF; the tests expect three records in the
// store and three lines from vmr tree.
const QByteArray ZoneWithTwoNodes = "Zone,1,Zone_One,Town,Zed,1-555,9600,CM\r\n"
                                    ",1,Node_One,Town,Sysop,1-555,9600,CM\r\n"
                                    ",2,Node_Two,Town,Sysop,1-555,9600,CM\r\n";

} // namespace

void TestWildcardNames::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
    QVERIFY(m_main.folder().makeFolder(u"what?"_s));
    // Every list and settings file of the tests goes under this path, so the "?" is part of each
    // path they use.
    m_folder = m_main.folder().filePath(u"what?"_s);
}

void TestWildcardNames::cleanup()
{
    // The window is stopped before the command line is cleared, so nothing reads an empty command
    // line while the window is still running.
    m_main.stop();
    setCommandLine({});
}

void TestWildcardNames::writeSettings(const QString &options, const QString &lastPath)
{
    // The key order matches the digit order of `options`: "01101" writes ShowZoneStation=0,
    // ShowRegionStation=1, ShowHostStation=1, ShowNodeStation=0 and LoadLastOnStartup=1. `options`
    // must hold at least five characters.
    static const char *const Keys[] = {"ShowZoneStation", "ShowRegionStation", "ShowHostStation", "ShowNodeStation",
                                       "LoadLastOnStartup"};
    QByteArray settings;
    for (int i = 0; i < 5; ++i)
        settings += QByteArray(Keys[i]) + '=' + options.at(i).toLatin1() + "\r\n";
    if (!lastPath.isEmpty())
        settings += "LastPath=" + lastPath.toUtf8() + "\r\n";
    // The file goes wherever settingsFilePath points at the time of the call, so a test that moves
    // the program directory must do so first.
    QVERIFY(writeFile(modVelmora::settingsFilePath(), settings));
}

void TestWildcardNames::nodelistInFolderNamedLikeAPattern_data()
{
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("File > Open") << "open";
    QTest::newRow("named on the command line") << "command line";
    QTest::newRow("the last list, at start") << "last";
    QTest::newRow("the newest of the last list's name, at start") << "newest";
    QTest::newRow("vmr tree") << "vmr";
    // clang-format on
}

void TestWildcardNames::nodelistInFolderNamedLikeAPattern()
{
    QFETCH(QString, how);
    const QString list = QDir(m_folder).filePath(u"NODELIST.130"_s);
    QVERIFY(writeFile(list, ZoneWithTwoNodes));

    if (how == u"vmr") {
        // vmr runs in this process with the list's full path, so the "?" reaches its own file
        // handling; the tree must print one line per record.
        const VmrResult result = vmrInProcess({u"tree"_s, list});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out.count(u'\n'), 3);
        return;
    }

    frmMain &window = *m_main.window();
    if (how == u"open") {
        // The form loads with no list first, so that the fixture's load is the one that opens the
        // file.
        QVERIFY(window.Form_Load());
        QVERIFY(m_main.load(list));
    } else {
        // "last" stores the list itself as LastPath; "newest" stores the missing NODELIST.123, so
        // the start must pick NODELIST.130 as the newest file of that base name in the same
        // folder.
        if (how == u"command line")
            setCommandLine({list});
        else if (how == u"last")
            writeSettings(u"11111"_s, list);
        else
            writeSettings(u"11111"_s, QDir(m_folder).filePath(u"NODELIST.123"_s));
        QVERIFY(window.Form_Load());
    }
    // By every route the list is fully loaded, the title names the file, and LastPath now holds
    // the list's full path.
    QVERIFY(!window.document().isBusy());
    QCOMPARE(window.document().store().count(), 3);
    QCOMPARE(window.windowTitle(), u"Velmora - NODELIST.130"_s);
    QCOMPARE(modVelmora::GetLastPath(), list);
}

void TestWildcardNames::programDirectoryNamedLikeAPattern()
{
    // The settings file then lives inside the "?" folder, next to the list.
    modVelmora::setProgramDirectory(m_folder);
    const QString settingsFile = QDir(m_folder).filePath(u"VMR.DAT"_s);
    QCOMPARE(modVelmora::settingsFilePath(), settingsFile);
    const QString list = QDir(m_folder).filePath(u"NODELIST.130"_s);
    QVERIFY(writeFile(list, ZoneWithTwoNodes));
    // LoadLastOnStartup is the fifth digit and is on, so the start opens `list`.
    writeSettings(u"01101"_s, list);
    // Read before the start, so the close can be compared against these exact bytes.
    const QByteArray stored = readFile(settingsFile);

    // The start reads the user's options and opens the last list, which joins the recent files;
    // the close writes the options back unchanged.
    frmMain &window = *m_main.window();
    QVERIFY(window.Form_Load());
    QCOMPARE(window.options(), optionsOf(u"01101"));
    QCOMPARE(window.document().store().count(), 3);
    // Taken before close, because the close stores this geometry in the settings file.
    const QRect geometry = window.geometry();
    QVERIFY(window.close());
    const QByteArray windowGeometry = QStringLiteral("WindowGeometry=%1,%2,%3,%4,0\r\n")
                                          .arg(geometry.x())
                                          .arg(geometry.y())
                                          .arg(geometry.width())
                                          .arg(geometry.height())
                                          .toUtf8();
    // The close leaves the stored lines byte for byte and appends RecentFiles and then
    // WindowGeometry after them.
    QCOMPARE(readFile(settingsFile), stored + "RecentFiles=" + QFile::encodeName(list) + "\r\n" + windowGeometry);
}

VELMORA_TEST_MAIN(TestWildcardNames)
#include "tst_wildcardnames.moc"
