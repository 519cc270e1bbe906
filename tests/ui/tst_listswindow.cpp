#include "nodelist/search/FindResultsModel.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/ListSession.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ShownToolTip.h"
#include "tests/support/TestCase.h"
#include "ui/ChangesPane.h"
#include "ui/EntryPane.h"
#include "ui/FindResultsPane.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Several lists open at once in the window: File > Add List..., File > Lists, Close List on a
// list's item, File > Close; the searches across the lists; Compare With on the list of the item
// selected; the lists and the default zone kept for the next start.
class TestListsWindow : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void addAndCloseLists();
    void closingTheFirstList();
    void searchAcrossLists();
    void aListsOwnItemShowsTheList();
    void listsKeptForTheNextStart();
    void listsGivenOnTheCommandLine();
    void defaultZoneAskedOnce();
    void refusedListLeftOut();
    void compareWithTheSelectedList_data();
    void compareWithTheSelectedList();

private:
    void initTest() override;
    // Copies the fixture `name` (under the test data) into the window's folder; answers its path.
    QString fixture(const QString &name) const;
    // Adds the lists at `paths` as File > Add List... does when they are chosen.
    void addLists(const QStringList &paths);
    // The texts of the tree's top-level items.
    QStringList topLevelTexts() const;
    QStringList listsMenuTexts() const;
    QString selectedKey() const;
    // Presses Search for `query`; answers the message boxes it showed.
    QList<MessageBoxRecorder::Shown> search(const QString &query);

    MainWindowFixture m_main;
    QString m_fido;
    QString m_fsxnet;
    QString m_points;
};

QString TestListsWindow::fixture(const QString &name) const
{
    QFile file(QString::fromUtf8(VELMORA_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return m_main.folder().write(QFileInfo(name).fileName(), file.readAll());
}

void TestListsWindow::initTest()
{
    QVERIFY(m_main.start());
    m_fido = fixture(u"lists/fido.ndl"_s);
    m_fsxnet = fixture(u"lists/fsxnet.ndl"_s);
    m_points = fixture(u"points/boss-zone.pnt"_s);
    QVERIFY(m_main.load(m_fido));
}

void TestListsWindow::cleanup()
{
    Platform::setOpenFilesDialog({});
    m_main.stop();
}

void TestListsWindow::addLists(const QStringList &paths)
{
    Platform::setOpenFilesDialog([paths](QWidget *, const Platform::OpenFilesRequest &request) {
        return request.title == u"Add List"_s ? paths : QStringList();
    });
    m_main.trigger("mnuFileAddList");
}

QStringList TestListsWindow::topLevelTexts() const
{
    const QAbstractItemModel *model = m_main.child<QTreeView>("Nodetree")->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

QStringList TestListsWindow::listsMenuTexts() const
{
    auto *menu = m_main.child<QMenu>("mnuFileLists");
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible())
            texts.append(action->text());
    }
    return texts;
}

QString TestListsWindow::selectedKey() const
{
    const qsizetype item = m_main->selectedItem();
    return item == NodeStore::NoItem ? QString() : m_main->document().store().key(item);
}

QList<MessageBoxRecorder::Shown> TestListsWindow::search(const QString &query)
{
    const MessageBoxRecorder boxes;
    auto *box = m_main.child<QLineEdit>("AddressSearch");
    if (box->text() != query)
        box->setText(query);
    m_main.child<QPushButton>("cmdSearch")->click();
    return boxes.shown();
}

// Each list added gets an item at the top, named by its network; File > Lists and Close List on a
// list's item close one; with one list left the tree is that list's alone; File > Close closes all.
void TestListsWindow::addAndCloseLists()
{
    QCOMPARE(topLevelTexts(), (QStringList{u"Zone 2 - Europe"_s, u"Zone 21 - Far Zone"_s}));
    QVERIFY(!m_main.child<QMenu>("mnuFileLists")->menuAction()->isEnabled());

    addLists({m_fsxnet, m_points});
    QCOMPARE(topLevelTexts(), (QStringList{u"FidoNet (fido.ndl)"_s, u"fsxNet"_s, u"Fidonet (boss-zone.pnt)"_s}));
    QCOMPARE(m_main->document().paths(), (QStringList{m_fido, m_fsxnet, m_points}));
    QCOMPARE(m_main->windowTitle(), u"Velmora - fido.ndl"_s);
    QVERIFY(m_main.child<QMenu>("mnuFileLists")->menuAction()->isEnabled());
    QCOMPARE(listsMenuTexts(),
             (QStringList{u"Close FidoNet (fido.ndl)"_s, u"Close fsxNet"_s, u"Close Fidonet (boss-zone.pnt)"_s}));

    m_main.trigger("mnuFileListsClose2");
    QCOMPARE(topLevelTexts(), (QStringList{u"FidoNet (fido.ndl)"_s, u"Fidonet (boss-zone.pnt)"_s}));
    QCOMPARE(listsMenuTexts(), (QStringList{u"Close FidoNet (fido.ndl)"_s, u"Close Fidonet (boss-zone.pnt)"_s}));

    // Close List, from the context menu of the pointlist's item.
    const NodeStore &store = m_main->document().store();
    auto *tree = m_main.child<QTreeView>("Nodetree");
    const QModelIndex pointlistItem = tree->model()->index(1, 0);
    QVERIFY(store.isListItem(qobject_cast<const NodeTreeModel *>(tree->model())->itemOfIndex(pointlistItem)));
    const OpenedMenu opened = contextMenuOn(tree, pointlistItem, u"mnuCloseList"_s);
    QCOMPARE(opened.name, u"NodetreeContextMenu"_s);
    QCOMPARE(opened.items, (QStringList{u"mnuFileReopenEncoding"_s, u"mnuCloseList"_s}));
    QCOMPARE(topLevelTexts(), (QStringList{u"Zone 2 - Europe"_s, u"Zone 21 - Far Zone"_s}));
    QCOMPARE(m_main->document().paths(), QStringList{m_fido});
    QCOMPARE(listsMenuTexts(), QStringList());
    QVERIFY(!m_main.child<QMenu>("mnuFileLists")->menuAction()->isEnabled());

    addLists({m_fsxnet});
    QCOMPARE(topLevelTexts().size(), 2);
    m_main.trigger("mnuFileClose");
    QCOMPARE(m_main->document().store().count(), 0);
    QCOMPARE(m_main->document().paths(), QStringList());
    // File > Open... afterwards opens one list, as ever.
    QVERIFY(m_main.load(m_fsxnet));
    QCOMPARE(topLevelTexts(), QStringList{u"Zone 21 - fsxNet"_s});
}

// Closing the first list makes the next one the first: its path is the window's.
void TestListsWindow::closingTheFirstList()
{
    addLists({m_fsxnet});
    m_main.trigger("mnuFileListsClose1");
    QCOMPARE(m_main->document().path(), m_fsxnet);
    QCOMPARE(m_main->windowTitle(), u"Velmora - fsxnet.ndl"_s);
    QCOMPARE(topLevelTexts(), QStringList{u"Zone 21 - fsxNet"_s});
}

// Search and Continue go through the lists in tree order, a point's address and a domain count, and
// Find All and the Entry pane tell each item's network.
void TestListsWindow::searchAcrossLists()
{
    addLists({m_fsxnet, m_points});
    m_main.child<QLineEdit>("AddressSearch")->setText(u"21:1/100"_s);
    QVERIFY(search(u"21:1/100"_s).isEmpty());
    QCOMPARE(selectedKey(), u"K9"_s);
    QVERIFY(search(u"21:1/100"_s).isEmpty());
    QCOMPARE(selectedKey(), u"K2:4"_s);
    const QList<MessageBoxRecorder::Shown> last = search(u"21:1/100"_s);
    QCOMPARE(last.size(), 1);
    QCOMPARE(last.constFirst().request.text, u"Search found no more matches."_s);

    QTest::mouseClick(m_main.child<QLineEdit>("AddressSearch"), Qt::LeftButton);
    QVERIFY(search(u"21:1/100@fsxnet"_s).isEmpty());
    QCOMPARE(selectedKey(), u"K2:4"_s);
    QCOMPARE(m_main.child<QLabel>("FidoStation")->text(), u"Agency BBS"_s);
    QTest::mouseClick(m_main.child<QLineEdit>("AddressSearch"), Qt::LeftButton);
    QVERIFY(search(u"2:240/2188.2"_s).isEmpty());
    QCOMPARE(selectedKey(), u"K3:5"_s);
    QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), u"2:240/2188.2  (Pvt)"_s);
    m_main.trigger("mnuEditCopyAddress");
    QCOMPARE(QGuiApplication::clipboard()->text(), u"2:240/2188.2"_s);

    m_main.child<QLineEdit>("AddressSearch")->setText(u"anna_alpha"_s);
    m_main.trigger("mnuEditFindAll");
    const FindResultsModel *results = m_main.child<FindResultsPane>("FindResultsPane")->model();
    QCOMPARE(results->columnCount(), int(FindResultsModel::ColumnCount));
    QCOMPARE(results->headerData(FindResultsModel::Network, Qt::Horizontal).toString(), u"Network"_s);
    QStringList rows;
    for (int row = 0; row < results->rowCount(); ++row) {
        rows.append(results->index(row, FindResultsModel::Address).data().toString() + u' '
                    + results->index(row, FindResultsModel::Network).data().toString());
    }
    QCOMPARE(rows, (QStringList{u"2:240/2188 FidoNet"_s, u"2:240/2188.1 Fidonet"_s, u"21:1/101 fsxNet"_s}));

    m_main.trigger("mnuViewEntryDetails");
    m_main->showItem(m_main->document().store().itemOfKey(u"K2:5"_s));
    const QStringList lines = m_main.child<EntryPane>("EntryPane")->text().split(u'\n');
    const qsizetype routing = lines.indexOf(u"Routing"_s);
    QVERIFY(routing >= 0);
    QCOMPARE(lines.value(routing + 1), u"  network fsxNet"_s);
}

// A list's own item is no entry: it shows nothing of the entry shown before it, the Entry pane
// tells what the list says about itself, there is nothing to copy and no history; the frame names
// the lists.
void TestListsWindow::aListsOwnItemShowsTheList()
{
    addLists({m_fsxnet, m_points});
    QCOMPARE(m_main.child<QGroupBox>("fraNodelist")->title(), u"Nodelist Tree (3 lists)"_s);
    m_main.trigger("mnuViewEntryDetails");
    m_main.trigger("mnuViewHistory");
    const NodeStore &store = m_main->document().store();
    m_main->showItem(store.itemOfKey(u"K2:5"_s));
    QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), u"21:1/101"_s);
    QVERIFY(m_main.child<QAction>("mnuEditCopyAddress")->isEnabled());

    m_main->showItem(store.itemOfKey(u"L1"_s));
    for (const char *label : {"FidoAddress", "FidoStation", "FidoSysop", "FidoLocation", "FidoFlags"})
        QVERIFY2(m_main.child<QLabel>(label)->text().isEmpty(), label);
    const QString entryText = m_main.child<EntryPane>("EntryPane")->text();
    QVERIFY2(entryText.startsWith(u"FidoNet (fido.ndl)\n  File: "_s + m_fido
                                  + u"\n  Network: FidoNet\n  Date: Friday, January 5, 2024\n  Day number: 005\n"
                                    "  Kind: Nodelist\n  Records: 8\nKeywords\n  Zone: 2\n  Host: 3\n"_s),
             qPrintable(entryText));
    QTRY_COMPARE(m_main.child<QLabel>("HistoryCaption")->text(),
                 u"FidoNet (fido.ndl) is a list: select one of its entries to see the entry's history."_s);
    for (const char *copy : {"mnuEditCopyAddress", "mnuCopyLine"})
        QVERIFY2(!m_main.child<QAction>(copy)->isEnabled(), copy);
    // Ctrl+C in the tree copies what the item reads, never an address.
    m_main.child<QTreeView>("Nodetree")->setFocus();
    QTest::keyClick(m_main.child<QTreeView>("Nodetree"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"FidoNet (fido.ndl)"_s);

    // The pointlist's points stand under their bosses in the nodelist where it has them.
    m_main->showItem(store.itemOfKey(u"L3"_s));
    QVERIFY2(m_main.child<EntryPane>("EntryPane")
                 ->text()
                 .contains(u"  Kind: Boss pointlist: 5 points under 2 bosses\n"
                           "  Records: 7\nPoints\n  2 points stand under their bosses in FidoNet (fido.ndl).\n"_s),
             qPrintable(m_main.child<EntryPane>("EntryPane")->text()));
    // Its item's tooltip says so too.
    auto *tree = m_main.child<QTreeView>("Nodetree");
    const auto *model = qobject_cast<const NodeTreeModel *>(tree->model());
    const QPoint at = tree->visualRect(model->indexOfItem(store.itemOfKey(u"L3"_s))).center();
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    // The offscreen platform cannot raise the tooltip, and says so.
    if (QGuiApplication::platformName() == u"offscreen")
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    QApplication::sendEvent(tree->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(shownToolTip(QToolTip::text()), u"2 points stand under their bosses in FidoNet (fido.ndl)."_s);
    QToolTip::hideText();

    m_main->showItem(store.itemOfKey(u"K3:5"_s));
    QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), u"2:240/2188.2  (Pvt)"_s);
    QVERIFY(m_main.child<QAction>("mnuEditCopyAddress")->isEnabled());
}

// The lists beside the first are kept at exit and open again with it at the next start.
void TestListsWindow::listsKeptForTheNextStart()
{
    addLists({m_fsxnet, m_points});
    m_main->close();
    QCOMPARE(ListSession::listsBeside(), (QStringList{m_fsxnet, m_points}));
    QVERIFY(writeFile(modVelmora::settingsFilePath(),
                      readFile(modVelmora::settingsFilePath()) + "LoadLastOnStartup=1\r\n"));

    QVERIFY(m_main.restart());
    QVERIFY(m_main->Form_Load());
    QCOMPARE(topLevelTexts(), (QStringList{u"FidoNet (fido.ndl)"_s, u"fsxNet"_s, u"Fidonet (boss-zone.pnt)"_s}));

    // Closed with one list, the next start opens one.
    m_main.trigger("mnuFileListsClose3");
    m_main.trigger("mnuFileListsClose2");
    m_main->close();
    QCOMPARE(ListSession::listsBeside(), QStringList());
}

// velmora FILE --with LIST...: the lists given open beside the file given.
void TestListsWindow::listsGivenOnTheCommandLine()
{
    QVERIFY(m_main.restart());
    modCommonFunctions::setCommandLine({m_fsxnet});
    m_main->setListsGiven({m_fido, m_main.folder().path() + u"/gone.ndl"_s});
    const QSignalSpy phases(&m_main->document(), &NodelistDocument::phaseChanged);
    QVERIFY(m_main->Form_Load());
    QCOMPARE(topLevelTexts(), (QStringList{u"fsxNet"_s, u"FidoNet"_s}));
    QCOMPARE(m_main->document().path(), m_fsxnet);
    // Read together in one load, not the first alone and then all of them again.
    QCOMPARE(std::count_if(phases.cbegin(), phases.cend(),
                           [](const QList<QVariant> &phase) {
                               return phase.front().value<NodelistDocument::Phase>() == NodelistDocument::Phase::Loaded;
                           }),
             1);
}

// A pointlist whose bosses lack a zone asks for the default zone once; the answer is kept, and a
// refusal leaves the pointlist out.
void TestListsWindow::defaultZoneAskedOnce()
{
    const QString zoneless = fixture(u"points/boss-nozone.pnt"_s);
    QVERIFY(driveModal<QInputDialog>([&] { addLists({zoneless}); },
                                     [](QInputDialog *dialog) {
                                         QCOMPARE(dialog->objectName(), u"defaultZoneDialog"_s);
                                         QVERIFY(dialog->labelText().contains(u"Line 7: the zone of net 9999"_s));
                                         dialog->reject();
                                     }));
    QCOMPARE(m_main->document().paths(), QStringList{m_fido});
    QCOMPARE(topLevelTexts(), (QStringList{u"Zone 2 - Europe"_s, u"Zone 21 - Far Zone"_s}));

    QVERIFY(driveModal<QInputDialog>([&] { addLists({zoneless}); },
                                     [](QInputDialog *dialog) {
                                         dialog->setIntValue(3);
                                         dialog->accept();
                                     }));
    QCOMPARE(m_main->document().paths(), (QStringList{m_fido, zoneless}));
    QCOMPARE(ListSession::defaultZone(), std::optional<qint32>(3));
    const NodeStore &store = m_main->document().store();
    // Net 240 stands in zone 2 in the FidoNet list; net 9999 in none, so in the zone given.
    QVERIFY(store.itemOfKey(u"L2:2:240"_s) != NodeStore::NoItem);
    QVERIFY(store.itemOfKey(u"L2:3:9999"_s) != NodeStore::NoItem);

    // The next start knows the zone.
    m_main->close();
    QVERIFY(m_main.restart());
    QVERIFY(!driveModal<QInputDialog>([&] { QVERIFY(m_main->Form_Load()); }, [](QInputDialog *) {},
                                      std::chrono::milliseconds(300)));
    QCOMPARE(m_main->document().paths(), (QStringList{m_fido, zoneless}));
    // Opening the first list again opens it alone.
    QVERIFY(m_main.load(m_fido));
    QCOMPARE(m_main->document().paths(), QStringList{m_fido});
}

// A pointlist that mixes formats is refused with the line named, and a NODEDIFF is not added; the
// lists open stay.
void TestListsWindow::refusedListLeftOut()
{
    addLists({m_fsxnet});
    const QString conflict = fixture(u"points/conflict.pnt"_s);
    const MessageBoxRecorder boxes;
    addLists({conflict});
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().constFirst().request.objectName, u"listRefusedBox"_s);
    QVERIFY(boxes.shown().constFirst().request.text.startsWith(u"conflict.pnt\n\nLine 4: "_s));
    QCOMPARE(m_main->document().paths(), (QStringList{m_fido, m_fsxnet}));
    QCOMPARE(topLevelTexts(), (QStringList{u"FidoNet"_s, u"fsxNet"_s}));

    // A NODEDIFF is no list to add.
    const QString diff = fixture(u"published/NODEDIFF.365"_s);
    addLists({diff});
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown().constLast().request.objectName, u"nodediffAddedBox"_s);
    QCOMPARE(m_main->document().paths(), (QStringList{m_fido, m_fsxnet}));
    QCOMPARE(topLevelTexts(), (QStringList{u"FidoNet"_s, u"fsxNet"_s}));
}

void TestListsWindow::compareWithTheSelectedList_data()
{
    // clang-format off
    QTest::addColumn<QString>("selected");      // the key of the item selected before Compare With
    QTest::addColumn<QString>("fixture");       // the list that holds it, as opened
    QTest::addColumn<QByteArray>("record");     // a record of that list...
    QTest::addColumn<QByteArray>("nextRecord"); // ...as the next week's list has it
    QTest::addColumn<QString>("caption");       // the Changes pane's
    QTest::addColumn<QString>("changed");       // its one row
    QTest::addColumn<QString>("changedKey");    // the item a double-click on the row selects
    QTest::addColumn<QString>("otherKey");      // an item of the other list

    QTest::newRow("an item of the second list")
        << "K2:4" << "fsxnet.ndl" << QByteArray(",101,Berlin_Mirror,Berlin") << QByteArray(",101,Berlin_Mirror,Hamburg")
        << "Changes (1) in fsxNet" << "Changed 21:1/101 Berlin Mirror Anna Alpha location Berlin → Hamburg" << "K2:5" << "K4";
    QTest::newRow("an item of the first list")
        << "K4" << "fido.ndl" << QByteArray(",100,Fido_Far_BBS,Sydney") << QByteArray(",100,Fido_Far_BBS,Perth")
        << "Changes (1) in FidoNet" << "Changed 21:1/100 Fido Far BBS Fred Fido location Sydney → Perth" << "K9" << "K2:4";
    // clang-format on
}

// With several lists open, Compare With compares the list that holds the item selected, names it
// in the pane's caption, and a change chosen selects its item in that list; an item of another list
// limits the rows to no part of it.
void TestListsWindow::compareWithTheSelectedList()
{
    QFETCH(QString, selected);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, nextRecord);
    QFETCH(QString, caption);
    QFETCH(QString, changed);
    QFETCH(QString, changedKey);
    QFETCH(QString, otherKey);

    addLists({m_fsxnet});
    const QString open = m_main.folder().filePath(fixture);
    QByteArray nextWeek = readFile(open);
    nextWeek.replace("January 5, 2024 -- Day number 005", "January 12, 2024 -- Day number 012");
    nextWeek.replace(record, nextRecord);
    const QString next = m_main.folder().write(u"next-"_s + fixture, nextWeek);

    const NodeStore &store = m_main->document().store();
    m_main->showItem(store.itemOfKey(selected));
    Platform::setOpenFileDialog([next](QWidget *, const Platform::OpenFileRequest &) { return next; });
    m_main.trigger("mnuFileCompareWith");
    Platform::setOpenFileDialog({});

    auto *pane = m_main.child<ChangesPane>("ChangesPane");
    QCOMPARE(pane->windowTitle(), caption);
    QCOMPARE(m_main.child<QLabel>("ChangesSummary")->text(),
             u"Old: "_s + fixture + u", Friday, January 5, 2024, day 005\nNew: next-"_s + fixture
                 + u", Friday, January 12, 2024, day 012\n0 added, 0 removed, 1 changed"_s);
    const QAbstractItemModel *rows = pane->view()->model();
    QCOMPARE(rows->rowCount(), 1);
    QStringList cells;
    for (int column = 0; column < rows->columnCount(); ++column)
        cells.append(rows->index(0, column).data().toString());
    QCOMPARE(cells.join(u' '), changed);

    const QModelIndex row = rows->index(0, 0);
    pane->view()->setCurrentIndex(row);
    Q_EMIT pane->view()->activated(row);
    QCOMPARE(selectedKey(), changedKey);

    m_main.child<QCheckBox>("ChangesInSelection")->setChecked(true);
    QCOMPARE(rows->rowCount(), 1);
    m_main->showItem(store.itemOfKey(otherKey));
    QCOMPARE(rows->rowCount(), 1);
}

VELMORA_TEST_MAIN(TestListsWindow)
#include "tst_listswindow.moc"
