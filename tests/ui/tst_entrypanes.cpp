/*
 * Tests of the Entry pane, the Find All results pane, copying, the shared context menu, exporting
 * results to CSV and the eliding Flags label, all driven through the real main window. initTest
 * brings the window up and loads PaneList, whose lines carry the item keys marked beside them;
 * each test then triggers actions and presses keys by object name and checks widgets, the
 * clipboard, settings or written files. The helpers tie keys to views: indexOfKey and selectKey go
 * through the document's store and the tree model, findAll fills the search box and runs Find All,
 * resultOfKey scans the results model for an item, and entrySection reads one section of the
 * pane's text. cleanup stops the fixture after every test function.
 */
#include "nodelist/search/FindResultsModel.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/PaneSettings.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestCase.h"
#include "ui/ElidingLabel.h"
#include "ui/EntryCommands.h"
#include "ui/EntryPane.h"
#include "ui/FindResultsPane.h"
#include "ui/FormDesign.h"
#include "ui/Platform.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <optional>

using namespace Qt::StringLiterals;

// The Entry pane, Find All with its results pane, copying an entry and the Flags label that ends
// in "…", in the real main window.
class TestEntryPanes : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    // Qt Test calls this after each test function; stopping the fixture here lets the next test
    // start from a fresh window.
    void cleanup();
    void panesHiddenAtFirstStart();
    void panesGrowTheWindowAndShrinkItBack_data();
    void panesGrowTheWindowAndShrinkItBack();
    // Reuses the rows of the growing test, so the edge case is checked for all three panes.
    void panesStopAtTheScreensEdge_data() { panesGrowTheWindowAndShrinkItBack_data(); }
    void panesStopAtTheScreensEdge();
    void entryPaneShowsTheSelectedEntry();
    void entryPaneShowsLocalTimesApartFromUtc_data();
    void entryPaneShowsLocalTimesApartFromUtc();
    void entryPaneSetsItsSectionsApart();
    void entryPaneIsPlainText();
    void doubleClickOnALeafOpensTheEntryPane();
    void panesAreRemembered();
    void findAllListsEveryMatch();
    void resultsCountOnlyAfterASearch();
    void resultsColumns();
    void resultsTooltipsArePlainText();
    void choosingAResultShowsItsItem();
    void findAllLeavesSearchAsItWas();
    void copyAddress();
    void contextMenu_data();
    void contextMenu();
    void exportResultsMenuItem();
    void exportResults();
    void flagsLabelEndsInAnEllipsis();
    void flagsTooltipIsPlainText();

private:
    // Makes the item of `key` the tree's current index and checks that the window's selection
    // followed it.
    void selectKey(const QString &key);
    QModelIndex indexOfKey(const QString &key) const;
    // Runs Find All for `query` and answers the results view.
    QTreeView *findAll(const QString &query);
    // The index of the result row of `key` in column `column`; invalid when none shows it.
    QModelIndex resultOfKey(const QString &key, int column = 0) const;
    // The lines of the Entry pane's section `heading`, without their indent.
    QStringList entrySection(const QString &heading) const;

    // Owns the main window under test and the folder its files are written to.
    MainWindowFixture m_main;
    // The "Nodetree" view, found in initTest; null until then.
    QTreeView *m_tree = nullptr;
};

namespace {

// Six entries. K5 has markup among its flags and an IPv6 binkp host. K6 repeats "V34,XA," sixty
// times, so its flags never fit the Flags label. The literal is split after "\xC3\xAD" because a
// hex escape would otherwise also take in the following "a" as a hex digit.
const QByteArray PaneList
    = "Zone,2,Europe,Brussels,Ron,-Unpublished-,300,CM,IBN:zc.example.org\r\n"                        // K1
      "Host,250,Lyon_Net,Lyon,Marie,33-4-555-0102,9600,XA,V34\r\n"                                    // K2
      "Hub,13,Lyon_Hub,Lyon,Anne,-Unpublished-,300,CM,INA:hub.example.net,IBN,ITN:2323,U,NEC,QQ7\r\n" // K3
      ",14,Plain,Lyon,Joe,33-4-555-0104,300,V34,XA,TuB\r\n"                                           // K4
      ",15,Markup,Lyon,P\xC3\xAD"
      "a,-Unpublished-,300,<b>bold</b>,IBN:[2001:db8::7]:24555\r\n" // K5
      ",16,Long_Flags,Lyon,Lou,-Unpublished-,300,"
    + QByteArray("V34,XA,").repeated(60) + "IBN:far.example\r\n"; // K6

} // namespace

void TestEntryPanes::initTest()
{
    // Started unshown, then Form_Load runs the window's start-up as at launch.
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
    QVERIFY(m_main->Form_Load());
    // The key presses below go to the active window, so the tests wait for it to be active before
    // going on.
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.window()));
    m_tree = m_main.child<QTreeView>("Nodetree");
    // Written into the fixture's folder and loaded, so the store knows the keys K1 to K6.
    QVERIFY(m_main.load(m_main.folder().write(u"NODELIST.001"_s, PaneList)));
}

void TestEntryPanes::cleanup()
{
    m_main.stop();
}

QModelIndex TestEntryPanes::indexOfKey(const QString &key) const
{
    // The tree's model maps a store item to its row, so a key turns into an index through the
    // store first.
    const auto *model = qobject_cast<const NodeTreeModel *>(m_tree->model());
    return model->indexOfItem(m_main->document().store().itemOfKey(key));
}

void TestEntryPanes::selectKey(const QString &key)
{
    const QModelIndex index = indexOfKey(key);
    QVERIFY(index.isValid());
    // QTreeView::scrollTo also expands collapsed parents, so a node under its net shows before it
    // becomes current.
    m_tree->scrollTo(index);
    m_tree->setCurrentIndex(index);
    // The tree's current index drives the window's selected item; this checks that link, not only
    // the view.
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfKey(key));
}

QTreeView *TestEntryPanes::findAll(const QString &query)
{
    // Find All reads the query from the same box that Search uses.
    m_main.child<QLineEdit>("AddressSearch")->setText(query);
    m_main.trigger("mnuEditFindAll");
    // The results view is answered whether or not any row matched.
    return m_main.child<QTreeView>("FindResults");
}

QModelIndex TestEntryPanes::resultOfKey(const QString &key, int column) const
{
    // Rows are compared one by one with the store item of `key`; the first row showing it wins.
    auto *model = m_main.child<FindResultsPane>("FindResultsPane")->model();
    const qsizetype item = m_main->document().store().itemOfKey(key);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->itemOfRow(row) == item)
            return model->index(row, column);
    }
    return {};
}

QStringList TestEntryPanes::entrySection(const QString &heading) const
{
    // The pane's text is split on newlines; body lines start with two spaces and headings do not.
    const QStringList lines = m_main.child<EntryPane>("EntryPane")->text().split(u'\n');
    QStringList section;
    // When the heading is missing, indexOf gives -1, `at` starts at 0 and the loop adds nothing.
    // Example: for "Status\n  Hub\nReach\n  none" and heading "Reach", `at` starts at 3 and the
    // section is {"none"}; the loop stops at the first line not indented, the next heading.
    for (qsizetype at = lines.indexOf(heading) + 1; at > 0 && at < lines.size() && lines[at].startsWith(u"  "_s); ++at)
        section.append(lines[at].mid(2));
    return section;
}

void TestEntryPanes::panesHiddenAtFirstStart()
{
    QVERIFY(m_main.child<EntryPane>("EntryPane")->isHidden());
    QVERIFY(m_main.child<FindResultsPane>("FindResultsPane")->isHidden());
    QVERIFY(!m_main.child<QAction>("mnuViewEntryDetails")->isChecked());
    QVERIFY(!m_main.child<QAction>("mnuViewFindResults")->isChecked());
    QCOMPARE(m_main.child<QAction>("mnuViewEntryDetails")->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(m_main.child<QAction>("mnuEditFindAll")->shortcut(), QKeySequence(u"Ctrl+Shift+F"_s));
    // Nothing of the panes is written while they keep their first state.
    m_main->close();
    QFile settings(modVelmora::settingsFilePath());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains("Pane"));
}

void TestEntryPanes::panesGrowTheWindowAndShrinkItBack_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("paneName");
    QTest::newRow("entry pane, beside") << u"mnuViewEntryDetails"_s << u"EntryPane"_s;
    QTest::newRow("results pane, below") << u"mnuViewFindResults"_s << u"FindResultsPane"_s;
    QTest::newRow("changes pane, below") << u"mnuViewChanges"_s << u"ChangesPane"_s;
}

void TestEntryPanes::panesGrowTheWindowAndShrinkItBack()
{
    QFETCH(QString, action);
    QFETCH(QString, paneName);
    // Only the Entry pane sits beside the contents and widens the window; the other two sit below
    // and make it taller.
    const bool beside = action == u"mnuViewEntryDetails";
    // Each of the three panes is a GrowingPane, so one test body serves them all.
    auto *pane = m_main.child<GrowingPane>(paneName.toLatin1().constData());
    QWidget *inner = m_main->centralWidget();
    // In the screen's top left corner, with room to grow.
    m_main->move(m_main->screen()->availableGeometry().topLeft());
    const QSize window = m_main->size();
    const QSize contents = inner->size();

    // The action toggles: this first trigger shows the pane, the second one below hides it.
    m_main.trigger(action.toLatin1().constData());
    QVERIFY(pane->isShown());
    QVERIFY(m_main.child<QAction>(action.toLatin1().constData())->isChecked());
    // Resizes reach the window asynchronously, so the QTRY forms retry until the size has settled.
    QTRY_VERIFY(beside ? m_main->width() > window.width() : m_main->height() > window.height());
    // The contents keep their size: all the growth goes to the pane.
    QTRY_COMPARE(inner->size(), contents);
    QVERIFY(beside ? pane->x() >= inner->geometry().right() : pane->y() >= inner->geometry().bottom());

    m_main.trigger(action.toLatin1().constData());
    QVERIFY(pane->isHidden());
    // Hiding gives back exactly the size from before, not only roughly.
    QTRY_COMPARE(m_main->size(), window);
    QTRY_COMPARE(inner->size(), contents);
}

// Near the screen's edge the window grows only as far as the edge, and the pane takes the rest
// from the window's contents; hiding the pane gives back what showing it took.
void TestEntryPanes::panesStopAtTheScreensEdge()
{
    QFETCH(QString, action);
    QFETCH(QString, paneName);
    const bool beside = action == u"mnuViewEntryDetails";
    auto *pane = m_main.child<GrowingPane>(paneName.toLatin1().constData());
    const QRect available = m_main->screen()->availableGeometry();
    // Pixels left between the window's frame and the screen's edge along the side the pane grows.
    const int room = 20;
    // The +1 comes from QRect::right() being left + width - 1. Example: available right 1919,
    // frame width 800, room 20 gives x = 1919 - 800 + 1 - 20 = 1100, so the frame's right is 1899.
    // The other axis is placed flush against its edge.
    m_main->move(available.right() - m_main->frameGeometry().width() + 1 - (beside ? room : 0),
                 available.bottom() - m_main->frameGeometry().height() + 1 - (beside ? 0 : room));
    // The move is applied by the window system later, so the test waits for it before measuring.
    QTRY_COMPARE(beside ? m_main->frameGeometry().right() : m_main->frameGeometry().bottom(),
                 (beside ? available.right() : available.bottom()) - room);
    const QSize window = m_main->size();
    const QSize contents = m_main->centralWidget()->size();

    m_main.trigger(action.toLatin1().constData());
    QVERIFY(pane->isShown());
    // The window grows by just the room there was, and no more.
    QTRY_COMPARE(m_main->size(), beside ? window + QSize(room, 0) : window + QSize(0, room));
    QVERIFY(available.contains(m_main->frameGeometry()));
    // The rest of the pane's extent is taken from the contents.
    QTRY_VERIFY(beside ? m_main->centralWidget()->width() < contents.width()
                       : m_main->centralWidget()->height() < contents.height());
    // A pane wider than the room proves that the contents had to give something up.
    QVERIFY(pane->extent() > room);

    m_main.trigger(action.toLatin1().constData());
    QTRY_COMPARE(m_main->size(), window);
    QTRY_COMPARE(m_main->centralWidget()->size(), contents);
}

void TestEntryPanes::entryPaneShowsTheSelectedEntry()
{
    selectKey(u"K3"_s);
    // F9 is the Entry Details shortcut checked in panesHiddenAtFirstStart.
    QTest::keyClick(m_main.window(), Qt::Key_F9);
    QVERIFY(m_main.child<EntryPane>("EntryPane")->isShown());
    auto *text = m_main.child<QTextEdit>("EntryText");
    QVERIFY(text->isReadOnly());
    const QString shown = text->toPlainText();
    // From K3's record: INA gives the binkp host, which takes port 24554 as its IBN has none, and
    // ITN:2323 gives the telnet port. QQ7 is kept as an unknown flag, and a hub shows both its own
    // address and its net's.
    for (const QString &part :
         {u"Status\n  Hub"_s, u"binkp  hub.example.net:24554"_s, u"telnet  hub.example.net:2323"_s,
          u"mail around the clock (CM)"_s, u"NEC: "_s, u"unknown: QQ7"_s, u"hub 2:250/13"_s, u"net 2:250/0"_s})
        QVERIFY2(shown.contains(part), qPrintable(part + u" in:\n"_s + shown));

    // The pane follows the selection; an entry with times shows them in UTC.
    selectKey(u"K4"_s);
    // K4 has no internet flag, hence "none" under Reach, and its TuB shows as UTC hours.
    QVERIFY(text->toPlainText().contains(u"online (TuB): 20:30-01:00 UTC"_s));
    QVERIFY(text->toPlainText().contains(u"Reach\n  none"_s));

    // F9 again hides it.
    QTest::keyClick(m_main.window(), Qt::Key_F9);
    QVERIFY(m_main.child<EntryPane>("EntryPane")->isHidden());
}

void TestEntryPanes::entryPaneShowsLocalTimesApartFromUtc_data()
{
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QStringList>("when");
    QTest::addColumn<QString>("flagMeaning");

    // The zone's name, "%1", is the one the system gives it ("UTC+01:00", "UTC+01").
    // clang-format off
    QTest::newRow("UTC") << QTimeZone::utc()
        << QStringList{u"online (TuB): 20:30-01:00 UTC"_s, u"zone mail hour: 02:30-03:30 UTC"_s}
        << "TuB: Online 20:30-01:00 UTC";
    // A fixed offset of one hour east of UTC, so every local time shows one hour later than its
    // UTC time.
    QTest::newRow("an hour ahead") << QTimeZone(3600)
        << QStringList{u"online (TuB): 20:30-01:00 UTC (21:30-02:00 %1)"_s,
                       u"zone mail hour: 02:30-03:30 UTC (03:30-04:30 %1)"_s}
        << "TuB: Online 20:30-01:00 UTC (21:30-02:00 %1)";
    // clang-format on
}

// The pane and the flags' meanings give the local times by one rule: only where they differ.
void TestEntryPanes::entryPaneShowsLocalTimesApartFromUtc()
{
    QFETCH(QTimeZone, zone);
    QFETCH(QStringList, when);
    QFETCH(QString, flagMeaning);
    // A fixed instant, so the zone's abbreviation and the local hours do not depend on the day the
    // test runs.
    const QDateTime now(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    const QString zoneName = zone.abbreviation(now);
    for (QString &line : when)
        line.replace(u"%1"_s, zoneName);
    flagMeaning.replace(u"%1"_s, zoneName);
    // The Entry commands read time through this clock; replacing it fixes both the zone and the
    // instant the local times are computed from.
    m_main.child<EntryCommands>("EntryCommands")->setClock([zone, now] { return LocalClock{zone, now}; });
    m_main.trigger("mnuViewEntryDetails");
    selectKey(u"K4"_s);
    // The whole When section is compared line by line and in order, so an extra or missing line
    // fails too.
    QCOMPARE(entrySection(u"When"_s), when);
    // The flags' tooltip gives each meaning between a "<br>" and the paragraph's end, by the same
    // rule as the pane.
    QVERIFY2(m_main.child<QLabel>("FidoFlags")->toolTip().contains(u"<br>"_s + flagMeaning + u"</p>"_s),
             qPrintable(m_main.child<QLabel>("FidoFlags")->toolTip()));
}

// Each heading is bold with space above it; a line that wraps goes on further in than it began.
void TestEntryPanes::entryPaneSetsItsSectionsApart()
{
    m_main.trigger("mnuViewEntryDetails");
    // Narrow enough that some lines of K3 have to wrap.
    m_main.child<EntryPane>("EntryPane")->setExtent(220);
    selectKey(u"K3"_s);
    auto *text = m_main.child<QTextEdit>("EntryText");
    // The viewport resizes asynchronously; the checks below need the narrow layout in place first.
    QTRY_VERIFY(text->viewport()->width() < 230);
    QTextDocument *document = text->document();

    QStringList headings;
    int wrapped = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The weight of a block's first fragment stands for the whole line.
        const bool isBold = block.begin().fragment().charFormat().fontWeight() == QFont::Bold;
        if (!block.text().startsWith(u"  "_s)) {
            headings.append(block.text());
            QVERIFY2(isBold, qPrintable(block.text()));
            // Space above every heading but the first.
            if (const QTextBlock previous = block.previous(); previous.isValid()) {
                const QTextLayout *above = previous.layout();
                // The bottom of the previous block's last line, in document coordinates: the
                // layout's position plus that line's rectangle.
                const qreal aboveBottom = above->position().y() + above->lineAt(above->lineCount() - 1).rect().bottom();
                const qreal top = block.layout()->position().y() + block.layout()->lineAt(0).y();
                // More than 2 pixels between a heading and the block above counts as space above
                // it.
                QVERIFY2(top - aboveBottom > 2, qPrintable(block.text()));
            }
            continue;
        }
        QVERIFY2(!isBold, qPrintable(block.text()));
        if (block.layout()->lineCount() < 2)
            continue;
        ++wrapped;
        // Skips the two-space indent, so this is where the line's text begins.
        const int textStart = block.position() + 2;
        // lineAt(1).textStart() is an offset inside the block, hence the block's position is
        // added.
        const int secondLine = block.position() + block.layout()->lineAt(1).textStart();
        QTextCursor cursor(document);
        cursor.setPosition(textStart);
        const int firstX = text->cursorRect(cursor).x();
        cursor.setPosition(secondLine);
        // The second visual line must start to the right of the text's start: a hanging indent.
        QVERIFY2(text->cursorRect(cursor).x() > firstX, qPrintable(block.text()));
    }
    QCOMPARE(headings, (QStringList{u"Status"_s, u"Reach"_s, u"When"_s, u"Capabilities"_s, u"Routing"_s}));
    // At least one line wrapped, so the indent check above ran at least once.
    QVERIFY(wrapped > 0);
}

// Markup in a record is text; a copy of a selection is plain text alone.
void TestEntryPanes::entryPaneIsPlainText()
{
    m_main.trigger("mnuViewEntryDetails");
    selectKey(u"K5"_s);
    auto *text = m_main.child<QTextEdit>("EntryText");
    // With rich text refused, pasted or set markup stays characters.
    QVERIFY(!text->acceptRichText());
    QVERIFY(entrySection(u"Capabilities"_s).contains(u"unknown: <b>bold</b>"_s));
    // find answers a cursor at the match; its block is the line that holds it.
    const QTextBlock unknown = text->document()->find(u"<b>bold</b>"_s).block();
    QVERIFY(unknown.isValid());
    // Every fragment of that line is normal weight, so "<b>" was not read as markup.
    for (auto fragment = unknown.begin(); !fragment.atEnd(); ++fragment)
        QCOMPARE(fragment.fragment().charFormat().fontWeight(), int(QFont::Normal));

    text->selectAll();
    text->setFocus();
    // Ctrl+C on the focused text edit copies its selection.
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    // Only plain text is offered to the clipboard, no HTML form of the selection.
    QCOMPARE(copied->formats(), QStringList{u"text/plain"_s});
    QCOMPARE(copied->text(), text->toPlainText());
    QVERIFY(copied->text().startsWith(u"Status\n  "_s));
}

void TestEntryPanes::doubleClickOnALeafOpensTheEntryPane()
{
    // A zone has children: a double-click expands or collapses it, nothing more.
    const QModelIndex zone = indexOfKey(u"K1"_s);
    // The first click selects the zone; only then is the double-click sent on it.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualRect(zone).center());
    QTest::mouseDClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualRect(zone).center());
    QVERIFY(m_main.child<EntryPane>("EntryPane")->isHidden());
    // Waiting past the double-click interval keeps the next clicks from pairing with these into
    // another double-click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);

    // Expanded so the leaf K4 has a row on screen to click.
    m_tree->expandAll();
    const QModelIndex leaf = indexOfKey(u"K4"_s);
    m_tree->scrollTo(leaf);
    // A double-click as the platform delivers it: a click, then the second press as a double-click.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualRect(leaf).center());
    QTest::mouseDClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualRect(leaf).center());
    QVERIFY(m_main.child<EntryPane>("EntryPane")->isShown());
    QVERIFY(m_main.child<QTextEdit>("EntryText")->toPlainText().contains(u"TuB"_s));
}

void TestEntryPanes::panesAreRemembered()
{
    m_main.trigger("mnuViewEntryDetails");
    // Set to 300 pixels, then the test waits until the layout has applied it.
    m_main.child<EntryPane>("EntryPane")->setExtent(300);
    QTRY_COMPARE(m_main.child<EntryPane>("EntryPane")->width(), 300);
    // Closing writes the pane settings read back just below.
    m_main->close();
    const PaneSettings::Pane entry = PaneSettings::read(PaneSettings::EntryPane);
    QVERIFY(entry.visible);
    QVERIFY(!PaneSettings::read(PaneSettings::FindResults).visible);
    // The saved size is in design units, not pixels; converted back for this window it gives 300
    // again.
    QCOMPARE(FormDesign::pixelsX(m_main.window(), float(entry.size)), 300);

    // The next start opens the pane at that width.
    frmMain next;
    QVERIFY(next.Form_Load());
    // The width is compared only once the window is on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QVERIFY(requireChild<EntryPane>(&next, "EntryPane")->isShown());
    QTRY_COMPARE(requireChild<EntryPane>(&next, "EntryPane")->width(), 300);
    QVERIFY(requireChild<FindResultsPane>(&next, "FindResultsPane")->isHidden());
}

void TestEntryPanes::findAllListsEveryMatch()
{
    auto *box = m_main.child<QLineEdit>("AddressSearch");
    box->setText(u"flag:ibn"_s);
    // Ctrl+Shift+F runs Find All just as the menu item does.
    QTest::keyClick(m_main.window(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    FindResultsPane *pane = m_main.child<FindResultsPane>("FindResultsPane");
    QVERIFY(pane->isShown());
    // flag:ibn matches K1, K3, K5 and K6; K1 is the zone itself, hence 2:2/0.
    QCOMPARE(pane->windowTitle(), u"Find Results (4)"_s);
    auto *view = m_main.child<QTreeView>("FindResults");
    QCOMPARE(view->model()->rowCount(), 4);
    QStringList addresses;
    for (int row = 0; row < 4; ++row)
        addresses.append(view->model()->index(row, FindResultsModel::Address).data().toString());
    QCOMPARE(addresses, (QStringList{u"2:2/0"_s, u"2:250/13"_s, u"2:250/15"_s, u"2:250/16"_s}));
    QCOMPARE(view->model()->index(1, FindResultsModel::Status).data().toString(), u"Hub"_s);

    // Each new Find All replaces the results; the caption counts only the latest.
    box->setText(u"status:hub"_s);
    m_main.trigger("mnuEditFindAll");
    QCOMPARE(pane->windowTitle(), u"Find Results (1)"_s);
    box->setText(u"nowhere"_s);
    m_main.trigger("mnuEditFindAll");
    QCOMPARE(pane->windowTitle(), u"Find Results (0)"_s);

    // Closing the list takes the results away with it.
    box->setText(u"lyon"_s);
    m_main.trigger("mnuEditFindAll");
    QVERIFY(view->model()->rowCount() > 0);
    // Closing the list empties the model and disables Find All until another list loads.
    m_main.trigger("mnuFileClose");
    QCOMPARE(view->model()->rowCount(), 0);
    QVERIFY(!m_main.child<QAction>("mnuEditFindAll")->isEnabled());
}

// The caption counts the results of a search; before one, after a load, it shows no count.
void TestEntryPanes::resultsCountOnlyAfterASearch()
{
    FindResultsPane *pane = m_main.child<FindResultsPane>("FindResultsPane");
    QCOMPARE(pane->windowTitle(), u"Find Results"_s);
    findAll(u"nowhere"_s);
    QCOMPARE(pane->windowTitle(), u"Find Results (0)"_s);
    findAll(u"lyon"_s);
    // Five entries lie in Lyon: K2 to K6.
    QCOMPARE(pane->windowTitle(), u"Find Results (5)"_s);
    // Reloading the list drops the results, and with them the count.
    QVERIFY(m_main.load(m_main->document().path()));
    QCOMPARE(pane->windowTitle(), u"Find Results"_s);
    m_main.trigger("mnuFileClose");
    QCOMPARE(pane->windowTitle(), u"Find Results"_s);
}

void TestEntryPanes::resultsColumns()
{
    QTreeView *view = m_main.child<QTreeView>("FindResults");
    QHeaderView *header = view->header();
    QStringList titles;
    QList<int> widths;
    // Titles and widths are taken before any search, to compare the widths with afterwards.
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        titles.append(view->model()->headerData(column, Qt::Horizontal).toString());
        widths.append(header->sectionSize(column));
    }
    QCOMPARE(titles,
             (QStringList{u"Address"_s, u"Station"_s, u"Sysop"_s, u"Location"_s, u"Status"_s, u"binkp Host"_s,
                          u"Flags"_s}));

    findAll(u"location:lyon"_s);
    const auto row = [this](const QString &key) {
        QStringList texts;
        // Collects the cells of one result row up to, but not including, column
        // FindResultsModel::Network.
        for (int column = 0; column < FindResultsModel::Network; ++column)
            texts.append(resultOfKey(key, column).data().toString());
        return texts;
    };
    // Underscores become spaces in the station, the binkp host comes from INA with its port, and
    // the flags are joined by ", ".
    QCOMPARE(row(u"K3"_s),
             (QStringList{u"2:250/13"_s, u"Lyon Hub"_s, u"Anne"_s, u"Lyon"_s, u"Hub"_s, u"hub.example.net:24554"_s,
                          u"CM, INA:hub.example.net, IBN, ITN:2323, U, NEC, QQ7"_s}));
    // K4 has no status and no internet host, so those two cells are empty.
    QCOMPARE(row(u"K4"_s),
             (QStringList{u"2:250/14"_s, u"Plain"_s, u"Joe"_s, u"Lyon"_s, u""_s, u""_s, u"V34, XA, TuB"_s}));
    // An IPv6 host keeps its brackets, so the port stays apart from the address.
    QCOMPARE(resultOfKey(u"K5"_s, FindResultsModel::BinkpHost).data().toString(), u"[2001:db8::7]:24555"_s);
    // The widths stay as they were, whatever the results hold.
    for (int column = 0; column < header->count() - 1; ++column)
        QCOMPARE(header->sectionSize(column), widths.at(column));
}

void TestEntryPanes::resultsTooltipsArePlainText()
{
    QTreeView *view = findAll(u"markup"_s);
    // The Flags cell of K5, which holds the markup.
    const QModelIndex flags = resultOfKey(u"K5"_s, FindResultsModel::Flags);
    view->scrollTo(flags);
    const QPoint at = view->visualRect(flags).center();
    // A tooltip request at the cell's centre, given both in viewport and in global coordinates as
    // a real one would be.
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    // The offscreen platform cannot raise the tooltip, and says so.
    if (QGuiApplication::platformName() == u"offscreen")
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    // sendEvent delivers the event at once, to the viewport where item views handle tooltips.
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(u"&lt;b&gt;bold&lt;/b&gt;, IBN:[2001:db8::7]:24555"_s),
             qPrintable(QToolTip::text()));
    // Hidden again so that no later test sees this tooltip.
    QToolTip::hideText();
}

void TestEntryPanes::choosingAResultShowsItsItem()
{
    m_main.child<QLineEdit>("AddressSearch")->setText(u"location:lyon"_s);
    m_main.trigger("mnuEditFindAll");
    auto *view = m_main.child<QTreeView>("FindResults");
    QCOMPARE(view->model()->rowCount(), 5);

    // A click on a result.
    const QModelIndex third = view->model()->index(2, 1);
    view->scrollTo(third);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(third).center());
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfKey(u"K4"_s));
    QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), u"2:250/14"_s);
    // Choosing a result expands its net in the tree, so the item is shown as well as selected.
    QVERIFY(m_tree->isExpanded(indexOfKey(u"K2"_s)));

    // Enter on another.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(1, 0));
    // Return on the current row chooses it as a click does.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfKey(u"K3"_s));
    // The address label adds the status of a hub in brackets.
    QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), u"2:250/13  (Hub)"_s);
}

// Find All moves nothing of Search: the next press still starts where it would have.
void TestEntryPanes::findAllLeavesSearchAsItWas()
{
    m_main.child<QLineEdit>("AddressSearch")->setText(u"lyon"_s);
    QVERIFY(!m_main->document().search().ContinueSearch());
    m_main.trigger("mnuEditFindAll");
    QVERIFY(!m_main->document().search().ContinueSearch());
    // The selection stays where the load left it.
    QCOMPARE(m_main->selectedItem(), 0);
}

void TestEntryPanes::copyAddress()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    selectKey(u"K3"_s);
    // The menu command copies the address of the item selected in the tree.
    m_main.trigger("mnuEditCopyAddress");
    QCOMPARE(clipboard->text(), u"2:250/13"_s);
    selectKey(u"K2"_s);
    // Cleared first, so that a value left over from the command cannot pass the check.
    clipboard->clear();
    m_tree->setFocus();
    // In the tree Ctrl+C copies the selected entry's address; K2 is a host, so its address ends in
    // /0.
    QTest::keyClick(m_tree, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), u"2:250/0"_s);

    // Elsewhere Ctrl+C copies the text selected there: a host:port of the Entry pane.
    selectKey(u"K3"_s);
    m_main.trigger("mnuViewEntryDetails");
    auto *text = m_main.child<QTextEdit>("EntryText");
    const qsizetype at = text->toPlainText().indexOf(u"hub.example.net:2323"_s);
    QVERIFY(at > 0);
    QTextCursor cursor(text->document());
    cursor.setPosition(int(at));
    // 20 characters is the length of "hub.example.net:2323", so just the host and port are
    // selected.
    cursor.setPosition(int(at + 20), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), u"hub.example.net:2323"_s);
}

void TestEntryPanes::contextMenu_data()
{
    QTest::addColumn<bool>("inResults");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("copied");

    // Every copy command; noHost drops the binkp host for an entry without one, such as K4.
    const QStringList all{u"mnuEditCopyAddress"_s, u"mnuCopyLine"_s, u"mnuCopyBinkpHost"_s};
    const QStringList noHost = all.mid(0, 2);
    // After a separator, the tests of the entry: a hub's net too.
    const QStringList node{QString(), u"mnuTestNode"_s};
    const QStringList hub{QString(), u"mnuTestNode"_s, u"mnuTestNet"_s};
    // The tree's menu and the results' are one.
    for (const bool inResults : {false, true}) {
        // Names the row after the view and puts `inResults` in its first column; the address is
        // returned so each case can go on adding its columns through it.
        const auto row = [inResults](const char *name) {
            return &(QTest::newRow(qPrintable((inResults ? u"results, "_s : u"tree, "_s) + QLatin1StringView(name)))
                     << inResults);
        };
        // clang-format off
        *row("address") << "K3" << "mnuEditCopyAddress" << all + hub << "2:250/13";
        *row("line as written") << "K4" << "mnuCopyLine" << noHost + node << ",14,Plain,Lyon,Joe,33-4-555-0104,300,V34,XA,TuB";
        *row("binkp host from INA") << "K3" << "mnuCopyBinkpHost" << all + hub << "hub.example.net:24554";
        *row("binkp host, IPv6") << "K5" << "mnuCopyBinkpHost" << all + node << "[2001:db8::7]:24555";
        // clang-format on
    }
}

void TestEntryPanes::contextMenu()
{
    QFETCH(bool, inResults);
    QFETCH(QString, key);
    QFETCH(QString, trigger);
    QFETCH(QStringList, items);
    QFETCH(QString, copied);
    QAbstractItemView *view = m_tree;
    QModelIndex index = indexOfKey(key);
    if (inResults) {
        // The tree shows another item.
        selectKey(u"K2"_s);
        view = findAll(u"location:lyon"_s);
        // The row of `key` in the results, taken in its Location column.
        index = resultOfKey(key, FindResultsModel::Location);
    } else {
        // Expanded so that any key has a visible row for the menu to open on.
        m_tree->expandAll();
    }
    QVERIFY(index.isValid());
    QGuiApplication::clipboard()->clear();
    // Opens the view's context menu on `index`, triggers the item named `trigger`, and answers the
    // menu's name and its item names.
    const OpenedMenu opened = contextMenuOn(view, index, trigger);
    QCOMPARE(opened.name, inResults ? u"FindResultsContextMenu"_s : u"NodetreeContextMenu"_s);
    QCOMPARE(opened.items, items);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // The menu's item is the one shown.
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfKey(key));
    // In the results, the current row also moves to the row the menu was opened on.
    if (inResults)
        QCOMPARE(view->currentIndex().row(), index.row());
}

void TestEntryPanes::exportResultsMenuItem()
{
    // With the commands on the open list, before Exit.
    const QList<QAction *> fileItems = m_main.child<QMenu>("mnuFile")->actions();
    // Its place among the File menu's items, read by object name.
    const qsizetype at = fileItems.indexOf(m_main.child<QAction>("mnuFileExportResults"));
    QVERIFY(at > 0);
    QCOMPARE(fileItems.at(at - 1)->objectName(), u"mnuFileListInformation"_s);
    QCOMPARE(fileItems.at(at + 1)->objectName(), u"mnuFileHistorySeparator"_s);

    // Only while results show.
    QAction *item = m_main.child<QAction>("mnuFileExportResults");
    // Disabled before any Find All has run.
    QVERIFY(!item->isEnabled());
    findAll(u"lyon"_s);
    QVERIFY(item->isEnabled());
    // Hiding the results pane disables the item, and showing it again enables it.
    m_main.trigger("mnuViewFindResults");
    QVERIFY(!item->isEnabled());
    m_main.trigger("mnuViewFindResults");
    QVERIFY(item->isEnabled());
    // A search without results also leaves nothing to export.
    findAll(u"nowhere"_s);
    QVERIFY(!item->isEnabled());
    findAll(u"lyon"_s);
    m_main.trigger("mnuFileClose");
    QVERIFY(!item->isEnabled());
}

void TestEntryPanes::exportResults()
{
    // The request the save dialog was given, kept to check the name it proposed.
    std::optional<Platform::SaveFileRequest> asked;
    QString answer = m_main.folder().filePath(u"found.csv"_s);
    // Stands in for the save dialog. `answer` is captured by reference, so clearing it later makes
    // the dialog look cancelled.
    Platform::setSaveFileDialog([&](QWidget *, const Platform::SaveFileRequest &request) {
        asked = request;
        return answer;
    });
    // Puts the real dialog back even when a check fails partway.
    const auto restoreDialog = qScopeGuard([] { Platform::setSaveFileDialog({}); });
    // Message boxes are recorded and answered here instead of being shown.
    MessageBoxRecorder boxes;

    findAll(u"markup"_s);
    m_main.trigger("mnuFileExportResults");
    QVERIFY(asked);
    // The proposed name is results.csv in the folder of the open list.
    QCOMPARE(asked->initialPath, m_main.folder().filePath(u"results.csv"_s));
    // The file does not exist yet, so nothing is asked before writing it.
    QCOMPARE(boxes.shown().size(), 0);
    // UTF-8 without a byte order mark, CR LF line ends, fields with a comma quoted.
    QCOMPARE(readFile(answer),
             QByteArray("Address,Station,Sysop,Location,Status,binkp Host,Flags\r\n"
                        "2:250/15,Markup,P\xC3\xAD"
                        "a,Lyon,,[2001:db8::7]:24555,"
                        "\"<b>bold</b>, IBN:[2001:db8::7]:24555\"\r\n"));

    // Asked before a file is replaced.
    findAll(u"status:hub"_s);
    // With No the old file stays, as the check for "Markup" shows.
    boxes.setNextAnswer(QMessageBox::No);
    m_main.trigger("mnuFileExportResults");
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).request.text, u"found.csv already exists.\nDo you want to replace it?"_s);
    QCOMPARE(boxes.shown().at(0).request.defaultButton, QMessageBox::No);
    QVERIFY(readFile(answer).contains("Markup"));
    boxes.setNextAnswer(QMessageBox::Yes);
    m_main.trigger("mnuFileExportResults");
    // With Yes the file is replaced by the hub's one result.
    QVERIFY(readFile(answer).endsWith("\r\n2:250/13,Lyon Hub,Anne,Lyon,Hub,hub.example.net:24554,"
                                      "\"CM, INA:hub.example.net, IBN, ITN:2323, U, NEC, QQ7\"\r\n"));

    // A file that cannot be written: a message, and the file stays.
    const QByteArray before = readFile(answer);
    // Read-only for its owner, so writing it fails.
    QVERIFY(QFile::setPermissions(answer, QFileDevice::ReadOwner));
    boxes.clear();
    findAll(u"lyon"_s);
    boxes.setNextAnswer(QMessageBox::Yes);
    m_main.trigger("mnuFileExportResults");
    // Two boxes: the question before replacing the file, then the failure.
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.shown().at(1).request.objectName, u"saveFailedBox"_s);
    QCOMPARE(boxes.shown().at(1).request.text, u"found.csv could not be written. The file is left as it was."_s);
    QCOMPARE(readFile(answer), before);

    // Cancelled: nothing written, nothing said.
    answer.clear();
    boxes.clear();
    m_main.trigger("mnuFileExportResults");
    QCOMPARE(boxes.shown().size(), 0);
}

void TestEntryPanes::flagsLabelEndsInAnEllipsis()
{
    auto *flags = m_main.child<ElidingLabel>("FidoFlags");
    selectKey(u"K4"_s);
    QCOMPARE(flags->text(), u"V34, XA, TuB"_s);
    // A text that fits is shown whole, with no ellipsis.
    QCOMPARE(flags->shownText(), flags->text());

    selectKey(u"K6"_s);
    QVERIFY(flags->text().endsWith(u"IBN:far.example"_s));
    // U+2026 is the single-character ellipsis "…".
    QVERIFY(flags->shownText().endsWith(QChar(0x2026)));
    QVERIFY(flags->shownText().size() < flags->text().size());
    // What shows is the start of the text, up to the ellipsis.
    QVERIFY(flags->text().startsWith(flags->shownText().chopped(1)));

    // Wider, more of it shows.
    const qsizetype before = flags->shownText().size();
    // A wider window gives the label more room, and it elides again after its resize, hence the
    // retry.
    m_main->resize(m_main->width() + 300, m_main->height());
    QTRY_VERIFY(flags->shownText().size() > before);
}

void TestEntryPanes::flagsTooltipIsPlainText()
{
    auto *flags = m_main.child<QLabel>("FidoFlags");
    selectKey(u"K3"_s);
    const QString tooltip = flags->toolTip();
    // The tooltip shows the flags as in the record, then one line of meaning for each flag.
    QVERIFY(tooltip.contains(u"CM, INA:hub.example.net, IBN, ITN:2323, U, NEC, QQ7<br>"_s));
    QVERIFY(tooltip.contains(u"<br>IBN: binkp"_s));
    QVERIFY(tooltip.contains(u"<br>QQ7: unknown"_s));

    // Markup in a record reaches the tooltip as text.
    selectKey(u"K5"_s);
    // The record's markup is escaped in the tooltip.
    QVERIFY(flags->toolTip().contains(u"&lt;b&gt;bold&lt;/b&gt;"_s));
    QVERIFY(!flags->toolTip().contains(u"<b>"_s));
}

VELMORA_TEST_MAIN(TestEntryPanes)
#include "tst_entrypanes.moc"
