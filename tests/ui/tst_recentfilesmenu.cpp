/*
 * Drives the real main window through the fixture to check the File > Recent Files submenu: where
 * it sits in the File menu, the order of its entries, the cap of eight, dropping files that are
 * gone, clearing, reopening a list from an item, lists opened at start-up, and greying out during
 * a load. initTest starts the window and cleanup stops it after each test slot. Every check of the
 * items goes through recentItems, which first emits the File menu's aboutToShow and then reads the
 * submenu's actions. The stored list is checked in the raw VMR.DAT bytes.
 */
#include "common/modCommonFunctions.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/ShownToolTip.h"
#include "tests/support/TestCase.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

// File > Recent Files in the real main window.
class TestRecentFilesMenu : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void placedAfterCloseBeforeExit();
    void listsMostRecentFirst();
    void keepsTheLastEight();
    void leavesOutFilesThatAreGone();
    void clearEmptiesIt();
    void anItemOpensItsList();
    void listsOpenedAtStartCount_data();
    void listsOpenedAtStartCount();
    void heldBackDuringALoad();

private:
    // Puts the small sample nodelist under this name in the fixture's folder and returns its full
    // path, ready for m_main.load.
    QString write(const QString &name) const { return m_main.folder().write(name, SmallNodelist); }
    // Menu texts, tooltips and the stored RecentFiles line all use native separators, so every
    // expected path goes through this.
    static QString shown(const QString &path) { return QDir::toNativeSeparators(path); }
    // Opens the File menu as a user does, and answers the Recent Files items it then holds:
    // their texts without the separator, and the Clear item last.
    QStringList recentItems();
    QMenu *recentMenu() const { return m_main.child<QMenu>("mnuFileRecent"); }
    QByteArray settingsFile() const { return m_main.folder().read(u"VMR.DAT"_s); }

    MainWindowFixture m_main;
};

void TestRecentFilesMenu::initTest()
{
    QVERIFY(m_main.start());
}

void TestRecentFilesMenu::cleanup()
{
    m_main.stop();
}

QStringList TestRecentFilesMenu::recentItems()
{
    // What the File menu says just before it shows (the offscreen platform cannot show a menu
    // without a warning).
    Q_EMIT m_main.child<QMenu>("mnuFile")->aboutToShow();
    QStringList texts;
    for (const QAction *action : recentMenu()->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

void TestRecentFilesMenu::placedAfterCloseBeforeExit()
{
    QStringList names;
    // A submenu is named by its QMenu's objectName, so Recent Files appears in the list as
    // mnuFileRecent.
    for (const QAction *action : m_main.child<QMenu>("mnuFile")->actions())
        names.append(action->menu() ? action->menu()->objectName() : action->objectName());
    QCOMPARE(names,
             (QStringList{u"mnuFileOpen"_s, u"mnuFileAddList"_s, u"mnuFileClose"_s, u"mnuFileLists"_s,
                          u"mnuFileRecent"_s, u"mnuFileReopenEncoding"_s, u"mnuFilePublishedSeparator"_s,
                          u"mnuFileSaveAs"_s, u"mnuFileApplyNodediff"_s, u"mnuFileCompareWith"_s,
                          u"mnuFileListInformation"_s, u"mnuFileExportResults"_s, u"mnuFileHistorySeparator"_s,
                          u"mnuFileImportLists"_s, u"mnuFileImportFolder"_s, u"mnuFileSeperator"_s, u"mnuFileExit"_s}));
    QCOMPARE(recentMenu()->title(), u"&Recent Files"_s);
    // Nothing opened yet: greyed out.
    QCOMPARE(recentItems(), QStringList());
    QVERIFY(!recentMenu()->menuAction()->isEnabled());
}

void TestRecentFilesMenu::listsMostRecentFirst()
{
    const QString a = write(u"a.txt"_s);
    const QString b = write(u"b&c.txt"_s);
    const QString c = write(u"NODELIST.123"_s);
    // a is loaded again after c, which moves it back to the top instead of adding a second entry:
    // the result is a, c, b, three items in all.
    for (const QString &path : {a, b, c, a})
        QVERIFY(m_main.load(path));

    // The numbers carry mnemonic ampersands, and the ampersand in b&c.txt is doubled so the menu
    // shows it as a plain character instead of a shortcut.
    QCOMPARE(recentItems(),
             (QStringList{u"&1 "_s + shown(a), u"&2 "_s + shown(c), u"&3 "_s + shown(b).replace(u"&"_s, u"&&"_s),
                          u"&Clear Recent Files"_s}));
    QVERIFY(recentMenu()->menuAction()->isEnabled());
    QCOMPARE(shownToolTip(recentMenu()->actions().constFirst()->toolTip()), shown(a));
    // The stored key keeps the same order, paths joined by '|'; only the first two paths and the
    // separator after them are matched.
    QVERIFY(settingsFile().contains("RecentFiles=" + shown(a).toUtf8() + "|" + shown(c).toUtf8() + "|"));
}

void TestRecentFilesMenu::keepsTheLastEight()
{
    QStringList opened;
    for (int i = 1; i <= 10; ++i) {
        // The number is padded to three digits, so i = 7 gives NODELIST.007; prepending keeps
        // opened newest first, so opened[0] is NODELIST.010.
        opened.prepend(write(u"NODELIST.%1"_s.arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(m_main.load(opened.constFirst()));
    }
    QStringList expected;
    // The expected eight items run from NODELIST.010 down to NODELIST.003, then Clear.
    for (int i = 0; i < 8; ++i)
        expected.append(u"&%1 %2"_s.arg(i + 1).arg(shown(opened.at(i))));
    expected.append(u"&Clear Recent Files"_s);
    QCOMPARE(recentItems(), expected);
    // opened.constLast() is NODELIST.001, the oldest, which has been pushed out of the stored list
    // too.
    QVERIFY(!settingsFile().contains(opened.constLast().toUtf8()));
}

void TestRecentFilesMenu::leavesOutFilesThatAreGone()
{
    const QString a = write(u"a.txt"_s);
    const QString b = write(u"b.txt"_s);
    const QString c = write(u"c.txt"_s);
    for (const QString &path : {a, b, c})
        QVERIFY(m_main.load(path));
    // Gone while the menu shows it: choosing it changes nothing.
    QCOMPARE(recentItems().value(1), u"&2 "_s + shown(b));
    QVERIFY(QFile::remove(b));
    // The file behind item 2 no longer exists, so c stays open with its first entry unchanged.
    m_main.trigger("mnuFileRecent2");
    QCOMPARE(m_main->document().path(), c);
    QCOMPARE(m_main->document().store().text(0), u"Zone 1 - Zone One"_s);

    // The failed open also takes b off the list.
    QCOMPARE(recentItems(), (QStringList{u"&1 "_s + shown(c), u"&2 "_s + shown(a), u"&Clear Recent Files"_s}));

    // A path that names no file is no list opened.
    m_main->document().setPath(b);
    m_main->LoadNodelist();
    QCOMPARE(recentItems(), (QStringList{u"&1 "_s + shown(c), u"&2 "_s + shown(a), u"&Clear Recent Files"_s}));
}

void TestRecentFilesMenu::clearEmptiesIt()
{
    // Options are saved first so the end of the test can show that Clear leaves them untouched.
    modVelmora::SaveSettings(optionsOf(u"10101"));
    for (const QString &name : {u"a.txt"_s, u"b.txt"_s})
        QVERIFY(m_main.load(write(name)));
    // Two files plus the Clear item.
    QCOMPARE(recentItems().size(), 3);

    m_main.trigger("mnuFileRecentClear");
    QCOMPARE(recentItems(), QStringList());
    QVERIFY(!recentMenu()->menuAction()->isEnabled());
    QVERIFY(!settingsFile().contains("RecentFiles"));
    // The other keys stay.
    QCOMPARE(modVelmora::LoadSettings(), optionsOf(u"10101"));
    QCOMPARE(modVelmora::GetLastPath(), m_main.folder().filePath(u"b.txt"_s));
}

void TestRecentFilesMenu::anItemOpensItsList()
{
    // A packed weekly list counts like any other file.
    const QString archive = m_main.folder().filePath(u"NODELIST.Z65"_s);
    // The archive is opened by setting the document's path and calling LoadNodelist, and the plain
    // list is loaded after it, so the archive ends up as item 2.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/published/NODELIST.Z65"), archive));
    const QString plain = write(u"NODELIST.123"_s);
    m_main->document().setPath(archive);
    m_main->LoadNodelist();
    QVERIFY(m_main.load(plain));

    QCOMPARE(recentItems().value(1), u"&2 "_s + shown(archive));
    m_main.trigger("mnuFileRecent2");
    // Choosing the archive makes it current and moves it to item 1, pushing plain down to item 2.
    QCOMPARE(m_main->document().path(), shown(archive));
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.Z65"_s);
    QCOMPARE(modVelmora::GetLastPath(), shown(archive));
    QCOMPARE(recentItems().mid(0, 2), (QStringList{u"&1 "_s + shown(archive), u"&2 "_s + shown(plain)}));

    // The same item, mnuFileRecent2, now names plain, so triggering it again swaps back.
    m_main.trigger("mnuFileRecent2");
    QCOMPARE(m_main->document().path(), shown(plain));
    QCOMPARE(m_main->document().store().text(0), u"Zone 1 - Zone One"_s);
}

void TestRecentFilesMenu::listsOpenedAtStartCount_data()
{
    QTest::addColumn<bool>("fromCommandLine");
    // clang-format off
    QTest::newRow("named on the command line") << true;
    QTest::newRow("the last nodelist") << false;
    // clang-format on
}

void TestRecentFilesMenu::listsOpenedAtStartCount()
{
    QFETCH(bool, fromCommandLine);
    const QString path = write(u"NODELIST.123"_s);
    // With fromCommandLine set the path comes from the command line, otherwise from the stored
    // last path; Form_Load opens it either way.
    modVelmora::SaveSettings(optionsOf(u"11111"));
    if (fromCommandLine)
        modCommonFunctions::setCommandLine({path});
    else
        modVelmora::SaveLastPath(path);
    QVERIFY(m_main->Form_Load());
    QCOMPARE(m_main->document().path(), path);
    // A list opened during start-up counts as opened: one entry plus Clear.
    QCOMPARE(recentItems(), (QStringList{u"&1 "_s + shown(path), u"&Clear Recent Files"_s}));
}

void TestRecentFilesMenu::heldBackDuringALoad()
{
    const QString a = write(u"a.txt"_s);
    QVERIFY(m_main.load(a));
    QVERIFY(m_main.load(write(u"b.txt"_s)));
    QCOMPARE(recentItems().size(), 3);
    // Stays empty if the timer never fires, so that case fails the comparison apart from a menu
    // that was enabled.
    std::optional<bool> enabledDuringLoad;
    // Runs while the load lets pending events through; the File menu opens then too.
    QTimer::singleShot(0, this, [&] {
        recentItems();
        enabledDuringLoad = recentMenu()->menuAction()->isEnabled();
    });
    // After loading a then b, item 2 is a.
    m_main.trigger("mnuFileRecent2");
    QCOMPARE(enabledDuringLoad, std::optional<bool>(false));
    QCOMPARE(m_main->document().path(), shown(a));
    // Once the load has finished, showing the menu again enables the submenu.
    recentItems();
    QVERIFY(recentMenu()->menuAction()->isEnabled());
}

VELMORA_TEST_MAIN(TestRecentFilesMenu)
#include "tst_recentfilesmenu.moc"
