/*
 * Drives the real main window with a sample nodelist, through mouse clicks and key presses as a
 * user makes them, to check tree selection, the detail labels and the address search. initTest
 * starts the window hidden, sizes it, shows it active, keeps the tree, search box and button, and
 * loads SampleList as NODELIST.015. Tree items are named by store keys such as "K3"; clickItem
 * finds each one's index through NodeTreeModel and clicks the centre of its rectangle.
 * boxesShownBy records the message boxes an action shows, so none of them blocks the test.
 * noMoreMatchesIsAMessageBox instead drives the real modal box. Search state is read through
 * ContinueSearch and whether the button is the default.
 */
#include "nodelist/tree/NodeTreeModel.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"
#include "ui/frmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Clicking, searching and the details in the real main window, as a user does it.
class TestSearchWindow : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void loadShowsItemOne();
    void clickShowsTheEntry();
    void searchStepsThroughMatches();
    void clickInTheTreeStartsAgainFromTheTop();
    void enterSearchesOnlyAfterAClickInTheBox();
    void clickOnTheGreyedBoxDoesNothing();
    void matchWithoutItemSelectsNothing();
    void noMoreMatchesIsAMessageBox();

private:
    // Runs `action` and answers the message boxes it shows as Enter would.
    QList<MessageBoxRecorder::Shown> boxesShownBy(const std::function<void()> &action);

    void clickItem(const QString &key);
    QString label(const char *name) const;
    QString selectedKey() const;
    bool isExpanded(const QString &key) const;

    MainWindowFixture m_main;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_box = nullptr;
    QPushButton *m_button = nullptr;
};

void TestSearchWindow::initTest()
{
    // Started hidden so the size is set before the first show; the mouse clicks that follow land
    // on item rectangles laid out at this size.
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
    m_main->resize(640, 600);
    QVERIFY(m_main.show(MainWindowFixture::Show::Active));
    m_tree = m_main.child<QTreeView>("Nodetree");
    m_box = m_main.child<QLineEdit>("AddressSearch");
    m_button = m_main.child<QPushButton>("cmdSearch");
    // Each test begins with this list loaded and the first item, K2, selected.
    QVERIFY(m_main.load(m_main.folder().write(u"NODELIST.015"_s, SampleList)));
}

void TestSearchWindow::cleanup()
{
    m_main.stop();
}

QList<MessageBoxRecorder::Shown> TestSearchWindow::boxesShownBy(const std::function<void()> &action)
{
    // The recorder lives only for the call to action, so only boxes shown by that action are
    // returned.
    const MessageBoxRecorder boxes;
    action();
    return boxes.shown();
}

void TestSearchWindow::clickItem(const QString &key)
{
    const auto *model = qobject_cast<const NodeTreeModel *>(m_tree->model());
    // A failing QVERIFY here returns only from this helper; the calling test goes on and fails at
    // its next check.
    const QModelIndex index = model->indexOfItem(m_main->document().store().itemOfKey(key));
    QVERIFY(index.isValid());
    // Scrolling first keeps the item's visualRect inside the viewport, so the click lands on it.
    m_tree->scrollTo(index);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the view.
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualRect(index).center());
}

QString TestSearchWindow::label(const char *name) const
{
    return m_main.child<QLabel>(name)->text();
}

QString TestSearchWindow::selectedKey() const
{
    const qsizetype item = m_main->selectedItem();
    // No selection maps to an empty key, which tests compare with QString().
    return item == NodeStore::NoItem ? QString() : m_main->document().store().key(item);
}

bool TestSearchWindow::isExpanded(const QString &key) const
{
    const auto *model = qobject_cast<const NodeTreeModel *>(m_tree->model());
    return m_tree->isExpanded(model->indexOfItem(m_main->document().store().itemOfKey(key)));
}

void TestSearchWindow::loadShowsItemOne()
{
    QCOMPARE(selectedKey(), u"K2"_s);
    QCOMPARE(label("FidoAddress"), u"2:2/0  (Zone)"_s);
    QCOMPARE(label("FidoStation"), u"Europe"_s);
    QCOMPARE(label("FidoSysop"), u"Ron Dwight"_s);
    QCOMPARE(label("FidoLocation"), u"Brussels"_s);
    QCOMPARE(label("FidoPhone"), u"32-2-555-0100"_s);
    QCOMPARE(label("FidoSpeed"), u"9600"_s);
    QCOMPARE(label("FidoFlags"), u"CM, XA"_s);
    QVERIFY(m_box->isEnabled() && m_button->isEnabled());
    // The button becomes the default only after a mouse click in the box, which has not happened
    // yet.
    QVERIFY(!m_button->isDefault());
}

void TestSearchWindow::clickShowsTheEntry()
{
    clickItem(u"K4"_s);
    QCOMPARE(selectedKey(), u"K4"_s);
    QCOMPARE(label("FidoAddress"), u"2:250/0  (Host)"_s);
    // K4 starts collapsed; K6 inside it has no visible rectangle to click until the host is
    // opened.
    QTest::keyClick(m_tree, Qt::Key_Right); // open the host
    clickItem(u"K6"_s);
    QCOMPARE(label("FidoAddress"), u"2:250/14"_s);
    QCOMPARE(label("FidoStation"), u"Joe's & Co"_s); // one ampersand, shown as it is
    QCOMPARE(label("FidoPhone"), u"-Unpublished-"_s);
    QCOMPARE(label("FidoFlags"), QString());
}

void TestSearchWindow::searchStepsThroughMatches()
{
    QTest::mouseClick(m_box, Qt::LeftButton);
    // The mouse click makes the button the default, but no search has run yet, so there is nothing
    // to continue.
    QVERIFY(m_button->isDefault());
    QVERIFY(!m_main->document().search().ContinueSearch());
    QTest::keyClicks(m_box, u"sysop:Smith"_s);

    // Return searches because the box was clicked: the first Smith is K3, and focus moves to the
    // tree.
    QTest::keyClick(m_box, Qt::Key_Return);
    QCOMPARE(selectedKey(), u"K3"_s);
    QCOMPARE(label("FidoSysop"), u"John Smith"_s);
    QVERIFY(m_tree->hasFocus());
    QVERIFY(m_main->document().search().ContinueSearch());

    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), u"K6"_s);
    QVERIFY(isExpanded(u"K4"_s)); // the match's host was collapsed
    QCOMPARE(label("FidoAddress"), u"2:250/14"_s);

    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), u"K9"_s);
    QCOMPARE(label("FidoAddress"), u"2:24/7"_s);

    // Two presses past the last match each show exactly one "no more matches" box, leave K9
    // selected and keep ContinueSearch set, so repeated presses keep reporting and never wrap
    // around.
    for (int press = 0; press < 2; ++press) {
        const QList<MessageBoxRecorder::Shown> boxes = boxesShownBy(
            [this] { QTest::mouseClick(m_button, Qt::LeftButton); });
        QCOMPARE(boxes.size(), 1);
        const MessageBoxRecorder::Shown &box = boxes.constFirst();
        QCOMPARE(box.owner, m_main.window());
        QCOMPARE(box.request.title, u"Search"_s);
        QCOMPARE(box.request.text, u"Search found no more matches."_s);
        QCOMPARE(box.request.icon, QMessageBox::Information);
        QCOMPARE(box.request.buttons, QMessageBox::Ok);
        QCOMPARE(box.request.defaultButton, QMessageBox::Ok);
        QCOMPARE(selectedKey(), u"K9"_s);
        QCOMPARE(label("FidoAddress"), u"2:24/7"_s);
        QVERIFY(m_main->document().search().ContinueSearch());
    }

    // A click in the box starts again from the top.
    QTest::mouseClick(m_box, Qt::LeftButton);
    // After the click in the box, the same query finds K3 again.
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), u"K3"_s);
}

void TestSearchWindow::clickInTheTreeStartsAgainFromTheTop()
{
    // setText with no click in the box; the button click still searches.
    m_box->setText(u"2:250/13"_s);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), u"K5"_s);
    QCOMPARE(label("FidoAddress"), u"2:250/13  (Hub)"_s);
    // 2:250/13 matches only K5, so the next press shows one box.
    QCOMPARE(boxesShownBy([this] { QTest::mouseClick(m_button, Qt::LeftButton); }).size(), 1);

    clickItem(u"K9"_s);
    // A click in the tree drops the continued search and the default button, so the next search
    // starts from the top.
    QVERIFY(!m_main->document().search().ContinueSearch());
    QVERIFY(!m_button->isDefault());
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), u"K5"_s); // from the top, not after the clicked item
}

void TestSearchWindow::enterSearchesOnlyAfterAClickInTheBox()
{
    QTest::mouseClick(m_box, Qt::LeftButton);
    clickItem(u"K3"_s);
    QVERIFY(!m_button->isDefault());
    m_box->setFocus(); // moving into the box with the keyboard changes nothing
    QTest::keyClicks(m_box, u"lyon"_s);
    // No box, the selection stays on K3 and no search is set to continue: the keyboard-focused box
    // does not search on Enter.
    const QList<MessageBoxRecorder::Shown> boxes = boxesShownBy([this] { QTest::keyClick(m_box, Qt::Key_Return); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(selectedKey(), u"K3"_s);
    QVERIFY(!m_main->document().search().ContinueSearch());

    QTest::mouseClick(m_box, Qt::LeftButton);
    // Enter on the keypad searches just as Return does once the box has been clicked; "lyon" first
    // matches K4 from the top.
    QTest::keyClick(m_box, Qt::Key_Enter);
    QCOMPARE(selectedKey(), u"K4"_s);
}

void TestSearchWindow::clickOnTheGreyedBoxDoesNothing()
{
    // With no list open the box is greyed, and a click in it does not make the button the default.
    m_main.trigger("mnuFileClose");
    QVERIFY(!m_box->isEnabled());
    QTest::mouseClick(m_box, Qt::LeftButton);
    QVERIFY(!m_button->isDefault());

    // Without a click in the box after the load, Enter in it still searches nothing.
    QVERIFY(m_main.load(m_main.folder().write(u"NODELIST.016"_s, SampleList)));
    m_box->setFocus();
    QTest::keyClicks(m_box, u"lyon"_s);
    const QList<MessageBoxRecorder::Shown> boxes = boxesShownBy([this] { QTest::keyClick(m_box, Qt::Key_Return); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(selectedKey(), u"K2"_s); // the first item, as the load left it
    QVERIFY(!m_button->isDefault());
}

void TestSearchWindow::matchWithoutItemSelectsNothing()
{
    // Neither of two presses shows a box or moves the selection off K2.
    m_box->setText(u"pat point"_s);
    for (int press = 0; press < 2; ++press) {
        const QList<MessageBoxRecorder::Shown> boxes = boxesShownBy(
            [this] { QTest::mouseClick(m_button, Qt::LeftButton); });
        QVERIFY(boxes.isEmpty());
        QCOMPARE(selectedKey(), u"K2"_s);
        QCOMPARE(label("FidoAddress"), u"2:2/0  (Zone)"_s);
    }
}

// The box itself, with the seam out of the way: modal over the window, OK its default button.
void TestSearchWindow::noMoreMatchesIsAMessageBox()
{
    // Only K5 matches, so the second press below reaches the end.
    m_box->setText(u"2:250/13"_s);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), u"K5"_s);
    // driveModal clicks the button, then checks the modal box it opens and closes it with Return.
    QVERIFY(driveModal<QMessageBox>([this] { QTest::mouseClick(m_button, Qt::LeftButton); },
                                    [this](QMessageBox *box) {
                                        QCOMPARE(box->windowTitle(), u"Search"_s);
                                        QCOMPARE(box->text(), u"Search found no more matches."_s);
                                        QCOMPARE(box->icon(), QMessageBox::Information);
                                        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
                                        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
                                        QCOMPARE(box->parentWidget(), m_main.window());
                                        QVERIFY(box->isModal());
                                        QTest::keyClick(box, Qt::Key_Return);
                                        QVERIFY(!box->isVisible());
                                    }));
    // Closing the box leaves K5 selected, and the search can still continue.
    QCOMPARE(selectedKey(), u"K5"_s);
    QVERIFY(m_main->document().search().ContinueSearch());
}

VELMORA_TEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
