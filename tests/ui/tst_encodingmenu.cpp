#include "common/modCommonFunctions.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/RecentFiles.h"
#include "settings/modVelmora.h"
#include "tests/support/ContextMenu.h"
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
#include <QTreeView>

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
    void accentedNamesReadAsBefore_data();
    void accentedNamesReadAsBefore();
    void eachListHasItsOwn();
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

// A FidoNet list beside Cp866List, whose station of 2:5020/0 is box drawing in 437.
const QByteArray FidoList = ";A FidoNet Nodelist for Friday, January 5, 2024 -- Day number 005 : 00000\r\n"
                            "Zone,2,Europe,Paris,Zone_Two,-Unpublished-,300\r\n"
                            "Host,5020,Box_\xC9\xCD\xBB,Moscow,Host_Moscow,-Unpublished-,300\r\n";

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
    Platform::setOpenFilesDialog({});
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
    // A list of Russia in 866 reads so by itself.
    QVERIFY(m_main.load(m_cp866));
    QCOMPARE(itemText(2), Cyrillic);
    QCOMPARE(items().constFirst(), u"mnuFileEncodingAutomatic*"_s);

    m_main.trigger("mnuFileEncoding1252");
    QCOMPARE(m_main->document().path(), m_cp866);
    QCOMPARE(itemText(2), AsWindows1252);
    QCOMPARE(items(),
             (QStringList{u"mnuFileEncodingAutomatic"_s, u"mnuFileEncoding437"_s, u"mnuFileEncoding866"_s,
                          u"mnuFileEncoding1252*"_s}));
    QVERIFY(settingsFile().contains(keptEncoding(u"1252"_s)));

    m_main.trigger("mnuFileEncoding866");
    QCOMPARE(itemText(1), u"Host 5020 - Москва"_s);
    QCOMPARE(itemText(2), Cyrillic);
    QCOMPARE(items().at(2), u"mnuFileEncoding866*"_s);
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
    QCOMPARE(itemText(2), Cyrillic);
    QVERIFY(!settingsFile().contains("RecentEncodings"));
}

void TestEncodingMenu::accentedNamesReadAsBefore_data()
{
    QTest::addColumn<QByteArray>("names"); // a station and a sysop, as the file writes them

    // clang-format off
    QTest::newRow("437") << QByteArray("M\x81nchen_Caf\x82,Fran\x87ois_M\x81ller,Jos\x82_N\xA3\xA4\x82z,Ni\xA4o_Pe\xA4" "a");
    QTest::newRow("1252") << QByteArray("M\xFCnchen_Caf\xE9,Fran\xE7ois_M\xFCller,Jos\xE9_N\xFA\xF1\xE9z,Ni\xF1o_Pe\xF1" "a");
    // clang-format on
}

// Lists of other code pages than 866 read as they always did: as Windows-1252, byte for byte.
void TestEncodingMenu::accentedNamesReadAsBefore()
{
    QFETCH(QByteArray, names);
    const QByteArray list = "Zone,2,Europe,Paris,Zed,-Unpublished-,300\r\n,1," + names.first(names.indexOf(','))
        + ",Town," + names.sliced(names.indexOf(',') + 1) + ",-Unpublished-,300\r\n";
    QVERIFY(m_main.load(m_main.folder().write(u"NODELIST.001"_s, list)));
    const QString station = TextCodec::decode(names.first(names.indexOf(',')), TextCodec::Encoding::Windows1252);
    QCOMPARE(itemText(1), u"1 - "_s + QString(station).replace(u'_', u' '));
    QCOMPARE(items().constFirst(), u"mnuFileEncodingAutomatic*"_s);
}

// With several lists open, the encoding is the list's of the item selected: chosen from the File
// menu or from the list's own item, it reads that list again, and is kept for its file alone.
void TestEncodingMenu::eachListHasItsOwn()
{
    const QString fido = m_main.folder().write(u"NODELIST.005"_s, FidoList);
    QVERIFY(m_main.load(fido));
    Platform::setOpenFilesDialog([this](QWidget *, const Platform::OpenFilesRequest &) { return QStringList{m_cp866}; });
    m_main.trigger("mnuFileAddList");
    const NodeStore &store = m_main->document().store();
    QCOMPARE(store.listCount(), 2);
    const auto textOf = [&store](const char *key) { return store.text(store.itemOfKey(QLatin1StringView(key))); };
    QCOMPARE(textOf("K2:4"), Cyrillic);

    // The nodelist's entry selected: 437 reads the nodelist again, and the pointlist as it was.
    m_main->showItem(store.itemOfKey(u"K3"_s));
    m_main.trigger("mnuFileEncoding437");
    QCOMPARE(m_main->document().encoding(0), TextCodec::Choice::Cp437);
    QCOMPARE(m_main->document().encoding(1), TextCodec::Choice::Automatic);
    QCOMPARE(textOf("K3"), u"Host 5020 - Box \u2554\u2550\u2557"_s);
    QCOMPARE(textOf("K2:4"), Cyrillic);
    QCOMPARE(items().at(1), u"mnuFileEncoding437*"_s);

    // From the context menu of the other list's item.
    m_main->showItem(store.itemOfKey(u"K2:4"_s));
    QCOMPARE(items().constFirst(), u"mnuFileEncodingAutomatic*"_s);
    auto *tree = m_main.child<QTreeView>("Nodetree");
    const auto *model = qobject_cast<const NodeTreeModel *>(tree->model());
    const OpenedMenu opened = contextMenuOn(tree, model->indexOfItem(store.itemOfKey(u"L2"_s)), QString());
    QVERIFY(opened.items.contains(u"mnuFileReopenEncoding"_s));
    QCOMPARE(m_main->selectedItem(), store.itemOfKey(u"L2"_s));
    m_main.trigger("mnuFileEncoding1252");
    QCOMPARE(textOf("K2:4"), AsWindows1252);
    QCOMPARE(textOf("K3"), u"Host 5020 - Box \u2554\u2550\u2557"_s);
    QCOMPARE(m_main->selectedItem(), store.itemOfKey(u"L2"_s));
    QCOMPARE(items().at(3), u"mnuFileEncoding1252*"_s);

    // Each file keeps its own, whichever way it opens next: the pointlist alone too.
    QCOMPARE(RecentFiles::encodingOf(fido), TextCodec::Choice::Cp437);
    QCOMPARE(RecentFiles::encodingOf(m_cp866), TextCodec::Choice::Windows1252);
    QVERIFY(m_main.load(m_cp866));
    QCOMPARE(itemText(2), AsWindows1252);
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
    m_main.trigger("mnuFileEncoding1252");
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
    QCOMPARE(itemText(2), AsWindows1252);
    QCOMPARE(items().at(3), u"mnuFileEncoding1252*"_s);
}

void TestEncodingMenu::forgottenWithTheRecentFiles()
{
    QVERIFY(m_main.load(m_cp866));
    m_main.trigger("mnuFileEncoding1252");
    QVERIFY(settingsFile().contains(keptEncoding(u"1252"_s)));
    Q_EMIT m_main.child<QMenu>("mnuFile")->aboutToShow();
    m_main.trigger("mnuFileRecentClear");
    QVERIFY(!settingsFile().contains("RecentEncodings"));
    // The list on display stays as it reads; opened again, it reads automatically.
    QCOMPARE(itemText(2), AsWindows1252);
    QVERIFY(m_main.load(m_cp866));
    QCOMPARE(itemText(2), Cyrillic);
}

VELMORA_TEST_MAIN(TestEncodingMenu)
#include "tst_encodingmenu.moc"
