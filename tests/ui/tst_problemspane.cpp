/*
 * Drives the real main window through Tools > Check List and Tools > Check Segment and reads the
 * Problems pane back through its tree view's model. initTest starts a shown, active window and
 * writes a small list with three known findings, but it does not open that list; each test loads
 * it itself. The helpers check the open list and wait until the run is over, flatten the view's
 * rows into strings to compare with FaultyRows, and activate a row with Enter as a user would.
 * cleanup removes the file-dialog hooks before stopping the window, because some tests install
 * hooks that capture their own locals.
 */
#include "nodelist/check/ProblemsModel.h"
#include "nodelist/published/Crc16.h"
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/PaneSettings.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestCase.h"
#include "ui/ChangesPane.h"
#include "ui/Platform.h"
#include "ui/ProblemsPane.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Tools > Check List and Check Segment..., and the Problems pane, in the real main window.
class TestProblemsPane : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void checkListShowsTheFindings();
    void aFindingChosenShowsItsEntryOrItsLine();
    void filtersAndSorts();
    void copiesAndSavesInTheFormOfVmrCheck();
    void checkSegmentOffersTheChanges();
    void aLargeListIsCheckedOffTheWindowsThread();
    void closingTheListEmptiesThePane();

private:
    // Checks the list open and waits for the findings.
    void checkList();
    // The rows the pane shows, their cells joined by blanks.
    QStringList rows() const;
    // Makes `row` current and presses Enter on it.
    void activate(int row);
    // Both accessors look the widget up by object name on each call instead of keeping a pointer.
    ProblemsPane *pane() const { return m_main.child<ProblemsPane>("ProblemsPane"); }
    QTreeView *view() const { return m_main.child<QTreeView>("Problems"); }

    // The main window under test: started in initTest and stopped in cleanup.
    MainWindowFixture m_main;
    // Full path of the faulty list written by initTest; the expected copy and save texts put it at
    // the start of every finding's line.
    QString m_list;
};

namespace {

// Builds a complete nodelist file from body. The ;A header ends with Crc16::xmodem of the body,
// written in decimal and padded with zeros to five digits, so a CRC of 123 becomes 00123.
QByteArray listOf(QByteArray body)
{
    // This must come before the CRC is taken: the checksum covers the CRLF bytes as stored, so a
    // CRC over the LF text would not match the file.
    body.replace('\n', "\r\n");
    return ";A Test Nodelist for Friday, January 5, 2024 -- Day number 005 : "
        + QByteArray::number(Crc16::xmodem(body)).rightJustified(5, '0') + "\r\n" + body;
}

// Line 4 has a warning at its node, line 5 an error where no entry stands, line 6 an error at a node.
const QByteArray Faulty = "Zone,2,Zone_Two,Paris_FR,Zed_Zero,-Unpublished-,300,CM,IBN\n"
                          "Host,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600,CM,V34\n"
                          ",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,V34,V22\n"
                          "Nope,6,No_Keyword,Berlin_DE,Sysop_Six,49-30-6,9600\n"
                          ",5,Node_Again,Berlin_DE,Sysop_Again,49-30-7,9600\n";

// The expected rows, with cells joined by one blank as rows() joins them: severity, line:column,
// address, rule and message. The line-5 error has no node, so its empty address cell leaves two
// blanks in a row.
const QStringList FaultyRows = {
    u"Warning 4:52 2:240/5 redundant-flag \"V22\" goes without saying: \"V34\" implies it"_s,
    u"Error 5:1  keyword \"Nope\" is no keyword: expected none, Zone, Region, Host, Hub, Pvt, Hold or Down"_s,
    u"Error 6:2 2:240/5 duplicate node 2:240/5 is listed twice; first on line 4"_s,
};

} // namespace

// The list is written here but not loaded, so checkListShowsTheFindings can first see Check List
// disabled while no list is open.
void TestProblemsPane::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Active));
    QVERIFY(m_main->Form_Load());
    m_list = m_main.folder().write(u"NODELIST.005"_s, listOf(Faulty));
}

void TestProblemsPane::cleanup()
{
    // Removes the dialog hooks so that a lambda capturing one test's locals, such as the save hook
    // in copiesAndSavesInTheFormOfVmrCheck, does not outlive that test.
    Platform::setOpenFileDialog({});
    Platform::setSaveFileDialog({});
    m_main.stop();
}

void TestProblemsPane::checkList()
{
    m_main.trigger("mnuToolsCheckList");
    // Waits for both conditions: a result in the model and a hidden progress bar. Tests then read
    // the summary and rows only once the run is fully over.
    QTRY_VERIFY(pane()->model()->checked() && !m_main.child<QProgressBar>("ProblemsProgress")->isVisible());
}

QStringList TestProblemsPane::rows() const
{
    // Reads through the view's model rather than ProblemsModel directly, so the rows come in the
    // order and with the filter that the severity box and the sort indicator produce.
    const QAbstractItemModel *model = view()->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data().toString());
        // A single blank between cells, so an empty cell shows as two blanks.
        shown.append(cells.join(u' '));
    }
    return shown;
}

void TestProblemsPane::activate(int row)
{
    // Focus comes first so the key click reaches the view; Enter on the current index activates
    // the finding.
    view()->setFocus();
    view()->setCurrentIndex(view()->model()->index(row, 0));
    QTest::keyClick(view(), Qt::Key_Return);
}

// The Tools menu holds the commands; the pane opens with the findings, their counts in its caption.
void TestProblemsPane::checkListShowsTheFindings()
{
    QCOMPARE(m_main.child<QMenu>("mnuTools")->title(), u"&Tools"_s);
    // Check List needs an open list; Check Segment reads a file of its own and is enabled without
    // one.
    QVERIFY(!m_main.child<QAction>("mnuToolsCheckList")->isEnabled());
    QVERIFY(m_main.child<QAction>("mnuToolsCheckSegment")->isEnabled());
    QVERIFY(m_main.load(m_list));
    QVERIFY(m_main.child<QAction>("mnuToolsCheckList")->isEnabled());
    checkList();
    QVERIFY(pane()->isShown());
    QVERIFY(m_main.child<QAction>("mnuViewProblems")->isChecked());
    QCOMPARE(pane()->windowTitle(), u"Problems (2 errors, 1 warning)"_s);
    QCOMPARE(m_main.child<QLabel>("ProblemsSummary")->text(), u"NODELIST.005, checked as a nodelist"_s);
    QCOMPARE(rows(), FaultyRows);
}

// Enter on a finding of a node selects its entry in the tree; the line of one where no entry stands
// shows below the findings, the tree's selection left as it was.
void TestProblemsPane::aFindingChosenShowsItsEntryOrItsLine()
{
    QVERIFY(m_main.load(m_list));
    checkList();
    activate(2);
    QCOMPARE(m_main.child<QLabel>("FidoAddress")->text(), u"2:240/5"_s);
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfLine(6));
    QVERIFY(m_main.child<QTextEdit>("ProblemDetail")
                ->toPlainText()
                .endsWith(u",5,Node_Again,Berlin_DE,Sysop_Again,49-30-7,9600"_s));

    activate(1);
    QCOMPARE(m_main->selectedItem(), m_main->document().store().itemOfLine(6));
    QCOMPARE(m_main.child<QTextEdit>("ProblemDetail")->toPlainText(),
             u"Line 5, column 1: \"Nope\" is no keyword: expected none, Zone, Region, Host, Hub, Pvt, Hold or Down "
             "[keyword]\n\nNope,6,No_Keyword,Berlin_DE,Sysop_Six,49-30-6,9600"_s);
}

void TestProblemsPane::filtersAndSorts()
{
    QVERIFY(m_main.load(m_list));
    checkList();
    auto *severity = m_main.child<QComboBox>("ProblemsSeverity");
    // Filtering to Errors drops the warning in row 0; filtering to Warnings keeps only that row.
    severity->setCurrentIndex(severity->findText(u"Errors"_s));
    QCOMPARE(rows(), FaultyRows.mid(1));
    severity->setCurrentIndex(severity->findText(u"Warnings"_s));
    QCOMPARE(rows(), FaultyRows.first(1));
    severity->setCurrentIndex(0);
    // By rule, then back by line, the other way round.
    view()->header()->setSortIndicator(ProblemsModel::Rule, Qt::AscendingOrder);
    // Rule names sort as duplicate, keyword, redundant-flag, which gives rows 2, 1, 0.
    QCOMPARE(rows(), (QStringList{FaultyRows[2], FaultyRows[1], FaultyRows[0]}));
    view()->header()->setSortIndicator(ProblemsModel::Line, Qt::DescendingOrder);
    QCOMPARE(rows(), (QStringList{FaultyRows[2], FaultyRows[1], FaultyRows[0]}));
    view()->header()->setSortIndicator(ProblemsModel::SeverityColumn, Qt::AscendingOrder);
    QCOMPARE(rows(), (QStringList{FaultyRows[1], FaultyRows[2], FaultyRows[0]}));
}

void TestProblemsPane::copiesAndSavesInTheFormOfVmrCheck()
{
    QVERIFY(m_main.load(m_list));
    checkList();
    // Each finding becomes one line of the form path:line:column: severity: message [rule], ending
    // with a newline; the node address is not part of this form.
    const QString expected = m_list
        + u":4:52: warning: \"V22\" goes without saying: \"V34\" implies it [redundant-flag]\n"_s + m_list
        + u":5:1: error: \"Nope\" is no keyword: expected none, Zone, Region, Host, Hub, Pvt, Hold or Down [keyword]\n"_s
        + m_list + u":6:2: error: node 2:240/5 is listed twice; first on line 4 [duplicate]\n"_s;
    QTest::mouseClick(m_main.child<QPushButton>("ProblemsCopyAll"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), expected);

    view()->setFocus();
    view()->setCurrentIndex(view()->model()->index(1, 0));
    // Ctrl+C with row 1 current copies only that finding: the second line of the expected text,
    // plus its newline, which split() removed.
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected.split(u'\n').at(1) + u'\n');

    const QString saved = m_main.folder().path() + u"/problems.txt"_s;
    QString offered;
    // The hook records the suggested path and answers with the file to write; cleanup removes it
    // because it captures these locals by reference.
    Platform::setSaveFileDialog([&](QWidget *, const Platform::SaveFileRequest &request) {
        offered = request.initialPath;
        return saved;
    });
    QTest::mouseClick(m_main.child<QPushButton>("ProblemsSaveAs"), Qt::LeftButton);
    // The suggested name is the list's own path followed by .problems.txt.
    QCOMPARE(offered, m_list + u".problems.txt"_s);
    // The saved file holds exactly what Copy All put on the clipboard.
    QCOMPARE(QString::fromUtf8(readFile(saved)), expected);
}

// A segment's findings show, and the box that offers its changes shows them in the Changes pane.
void TestProblemsPane::checkSegmentOffersTheChanges()
{
    QVERIFY(m_main.load(m_list));
    // A segment for net 240: the Host line, node 5 with another phone number and without V22, and
    // a new node 7 carrying the flag ZZX.
    const QString segment = m_main.folder().write(u"NET240.SEG"_s,
                                                  "Host,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600,CM,V34\r\n"
                                                  ",5,Node_Five,Berlin_DE,Sysop_Five,49-30-9,9600,V34\r\n"
                                                  ",7,Seven,Berlin_DE,Sysop_Seven,49-30-7,9600,ZZX\r\n");
    Platform::setOpenFileDialog([segment](QWidget *, const Platform::OpenFileRequest &) { return segment; });
    MessageBoxRecorder boxes;
    m_main.trigger("mnuToolsCheckSegment");
    // QTRY because the box that offers the changes comes after the check, not while the command is
    // triggered.
    QTRY_COMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).request.objectName, u"compareSegmentBox"_s);
    QCOMPARE(m_main.child<QLabel>("ProblemsSummary")->text(), u"NET240.SEG, checked as a segment"_s);
    // The only finding: a warning with an empty address cell, hence the two blanks.
    QCOMPARE(rows(), QStringList{u"Warning 3:45  unknown-flag unknown flag \"ZZX\": user flags go after U"_s});
    auto *changes = m_main.child<ChangesPane>("ChangesPane");
    QVERIFY(changes->isShown());
    QCOMPARE(changes->windowTitle(), u"Changes (3)"_s);
    // The tree still shows the open list, whose findings were not those shown.
    QCOMPARE(m_main->document().path(), m_list);
}

void TestProblemsPane::aLargeListIsCheckedOffTheWindowsThread()
{
    const QString large = m_main.folder().write(u"NODELIST.012"_s, generateNodelist(300'000, 5));
    QVERIFY(m_main.load(large));
    m_main.trigger("mnuToolsCheckList");
    // The window answers while the check runs: the pane says what it checks.
    QVERIFY(m_main.child<QLabel>("ProblemsSummary")->text().startsWith(u"Checking NODELIST.012"_s));
    // Up to 30 seconds for the large list.
    QTRY_VERIFY_WITH_TIMEOUT(pane()->model()->checked(), 30000);
    // The generated list gives no errors, so any error here would come from the check itself.
    QCOMPARE(pane()->model()->checked()->check.count(Severity::Error), 0);
    QVERIFY(!m_main.child<QProgressBar>("ProblemsProgress")->isVisible());
}

void TestProblemsPane::closingTheListEmptiesThePane()
{
    QVERIFY(m_main.load(m_list));
    checkList();
    m_main.trigger("mnuFileClose");
    // Closing the list drops the result: checked() is null, the caption loses its counts and the
    // view has no rows.
    QVERIFY(!pane()->model()->checked());
    QCOMPARE(pane()->windowTitle(), u"Problems"_s);
    QCOMPARE(rows(), QStringList());
}

VELMORA_TEST_MAIN(TestProblemsPane)
#include "tst_problemspane.moc"
