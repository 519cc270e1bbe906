#include "common/modCommonFunctions.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/TestCase.h"
#include "ui/Platform.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// File > Reopen with Encoding in the real main window, and the encoding kept for each file.
class TestEncodingMenu : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void placedAfterRecentFiles();
    void waitsForAList();
    void reopensTheListInTheEncoding();
    void keptForTheFileAcrossARestart_data();
    void keptForTheFileAcrossARestart();
    void forgottenWithTheRecentFiles();

private:
    // The encoding items' names, the checked one marked with "*".
    QStringList items() const;
    QString itemText(qsizetype item) const { return m_main->document().store().text(item); }
    QByteArray settingsFile() const { return m_main.folder().read(u"VMR.DAT"_s); }
    QByteArray keptEncoding(const QString &name) const
    {
        return "RecentEncodings=" + QDir::toNativeSeparators(m_cp866).toUtf8() + "=" + name.toUtf8() + "\r\n";
    }

    MainWindowFixture m_main;
    QString m_cp866;
};

namespace {

// Item 2 of Cp866List, as each encoding reads it.
const QString Cyrillic = u"101 - Станция Ёлка"_s;
const QString AsWindows1252 = u"101 - \u2018\u00E2\u00A0\u00AD\u00E6\u00A8\u00EF \u00F0\u00AB\u00AA\u00A0"_s;

} // namespace

void TestEncodingMenu::initTest()
{
    QVERIFY(m_main.start());
    m_cp866 = m_main.folder().write(u"R50PNT.002"_s, Cp866List);
}

void TestEncodingMenu::cleanup()
{
    Platform::setOpenFileDialog({});
    modCommonFunctions::setCommandLine({});
    m_main.stop();
}

QStringList TestEncodingMenu::items() const
{
    QStringList names;
    for (const QAction *item : m_main.child<QMenu>("mnuFileReopenEncoding")->actions())
        names.append(item->objectName() + (item->isChecked() ? u"*"_s : QString()));
    return names;
}

void TestEncodingMenu::placedAfterRecentFiles()
{
    QStringList names;
    for (const QAction *action : m_main.child<QMenu>("mnuFile")->actions())
        names.append(action->menu() ? action->menu()->objectName() : action->objectName());
    QCOMPARE(names.mid(0, 7),
             (QStringList{u"mnuFileOpen"_s, u"mnuFileAddList"_s, u"mnuFileClose"_s, u"mnuFileLists"_s,
                          u"mnuFileRecent"_s, u"mnuFileReopenEncoding"_s, u"mnuFilePublishedSeparator"_s}));
    auto *menu = m_main.child<QMenu>("mnuFileReopenEncoding");
    QCOMPARE(menu->title(), u"Reopen with E&ncoding"_s);
    QStringList texts;
    for (const QAction *item : menu->actions()) {
        texts.append(item->text());
        QVERIFY(item->isCheckable());
        QVERIFY(item->actionGroup() && item->actionGroup()->isExclusive());
    }
    QCOMPARE(texts,
             (QStringList{u"&Automatic"_s, u"&437 (DOS Latin US)"_s, u"&866 (DOS Cyrillic)"_s,
                          u"&1252 (Windows Western)"_s}));
}

void TestEncodingMenu::waitsForAList()
{
    QAction *menu = m_main.child<QMenu>("mnuFileReopenEncoding")->menuAction();
    QVERIFY(!menu->isEnabled());
    QVERIFY(m_main.load(m_cp866));
    QVERIFY(menu->isEnabled());
    QCOMPARE(items(),
             (QStringList{u"mnuFileEncodingAutomatic*"_s, u"mnuFileEncoding437"_s, u"mnuFileEncoding866"_s,
                          u"mnuFileEncoding1252"_s}));
    m_main.trigger("mnuFileClose");
    QVERIFY(!menu->isEnabled());
}

void TestEncodingMenu::reopensTheListInTheEncoding()
{
    QVERIFY(m_main.load(m_cp866));
    QCOMPARE(itemText(2), AsWindows1252);

    m_main.trigger("mnuFileEncoding866");
    QCOMPARE(m_main->document().path(), m_cp866);
    QCOMPARE(itemText(1), u"Host 5020 - Москва"_s);
    QCOMPARE(itemText(2), Cyrillic);
    QCOMPARE(items(),
             (QStringList{u"mnuFileEncodingAutomatic"_s, u"mnuFileEncoding437"_s, u"mnuFileEncoding866*"_s,
                          u"mnuFileEncoding1252"_s}));
    QVERIFY(settingsFile().contains(keptEncoding(u"866"_s)));

    // The search and the entry read the list as the tree does.
    m_main.child<QLineEdit>("AddressSearch")->setText(u"ёжиков"_s);
    m_main.child<QPushButton>("cmdSearch")->click();
    QCOMPARE(m_main->selectedItem(), 2);
    QCOMPARE(m_main.child<QLabel>("FidoSysop")->text(), u"Пётр Ёжиков"_s);
    QCOMPARE(m_main.child<QLabel>("FidoLocation")->text(), u"Москва"_s);

    m_main.trigger("mnuFileEncoding437");
    QCOMPARE(itemText(3), u"102 - Box ╔═╗"_s);
    QVERIFY(settingsFile().contains(keptEncoding(u"437"_s)));

    // Automatic keeps nothing: the list reads as it did at first.
    m_main.trigger("mnuFileEncodingAutomatic");
    QCOMPARE(itemText(2), AsWindows1252);
    QVERIFY(!settingsFile().contains("RecentEncodings"));
}

void TestEncodingMenu::keptForTheFileAcrossARestart_data()
{
    QTest::addColumn<QString>("way");

    // clang-format off
    QTest::newRow("named on the command line") << "command line";
    QTest::newRow("the last list at start") << "last list";
    QTest::newRow("from Recent Files") << "recent files";
    QTest::newRow("from the Open dialog") << "open dialog";
    // clang-format on
}

void TestEncodingMenu::keptForTheFileAcrossARestart()
{
    QFETCH(QString, way);
    const QString other = m_main.folder().write(u"NODELIST.001"_s, SmallNodelist);
    QVERIFY(m_main.load(m_cp866));
    m_main.trigger("mnuFileEncoding866");
    // Another file reads automatically, whatever was chosen for the one before.
    QVERIFY(m_main.load(other));
    QCOMPARE(items().constFirst(), u"mnuFileEncodingAutomatic*"_s);
    if (way != u"last list"_s)
        QVERIFY(m_main.load(m_cp866));

    modVelmora::SaveSettings(optionsOf(way == u"last list"_s ? u"11111" : u"11110"));
    modVelmora::SaveLastPath(way == u"last list"_s ? m_cp866 : QString());
    modCommonFunctions::setCommandLine(way == u"command line"_s ? QStringList{m_cp866} : QStringList());
    QVERIFY(m_main.restart());
    QVERIFY(m_main->Form_Load());
    if (way == u"recent files"_s) {
        Q_EMIT m_main.child<QMenu>("mnuFile")->aboutToShow();
        m_main.trigger("mnuFileRecent1");
    } else if (way == u"open dialog"_s) {
        Platform::setOpenFileDialog([this](QWidget *, const Platform::OpenFileRequest &) { return m_cp866; });
        m_main.trigger("mnuFileOpen");
    }
    QCOMPARE(m_main->document().path(), m_cp866);
    QCOMPARE(itemText(2), Cyrillic);
    QCOMPARE(items().at(2), u"mnuFileEncoding866*"_s);
}

void TestEncodingMenu::forgottenWithTheRecentFiles()
{
    QVERIFY(m_main.load(m_cp866));
    m_main.trigger("mnuFileEncoding866");
    QVERIFY(settingsFile().contains(keptEncoding(u"866"_s)));
    Q_EMIT m_main.child<QMenu>("mnuFile")->aboutToShow();
    m_main.trigger("mnuFileRecentClear");
    QVERIFY(!settingsFile().contains("RecentEncodings"));
    // The list on display stays as it reads; opened again, it reads automatically.
    QCOMPARE(itemText(2), Cyrillic);
    QVERIFY(m_main.load(m_cp866));
    QCOMPARE(itemText(2), AsWindows1252);
}

VELMORA_TEST_MAIN(TestEncodingMenu)
#include "tst_encodingmenu.moc"
