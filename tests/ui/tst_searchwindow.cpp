#include "MainWindowFixture.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "NodeTreeModel.h"
#include "NodelistSamples.h"
#include "TestCase.h"
#include "frmMain.h"
#include "modVelmora.h"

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
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
    modVelmora::ShowZoneStation = modVelmora::ShowRegionStation = 1;
    modVelmora::ShowHostStation = modVelmora::ShowNodeStation = 1;
    m_main->resize(640, 600);
    QVERIFY(m_main.show(MainWindowFixture::Show::Active));
    m_tree = m_main.child<QTreeView>("Nodetree");
    m_box = m_main.child<QLineEdit>("AddressSearch");
    m_button = m_main.child<QPushButton>("cmdSearch");
    QVERIFY(m_main.load(m_main.folder().write(u"NODELIST.015"_s, SampleList)));
}

void TestSearchWindow::cleanup()
{
    m_main.stop();
}

QList<MessageBoxRecorder::Shown> TestSearchWindow::boxesShownBy(const std::function<void()> &action)
{
    const MessageBoxRecorder boxes;
    action();
    return boxes.shown();
}

void TestSearchWindow::clickItem(const QString &key)
{
    const auto *model = qobject_cast<const NodeTreeModel *>(m_tree->model());
    const QModelIndex index = model->indexOfItem(m_main->nodeTree().itemOfKey(key));
    QVERIFY(index.isValid());
    m_tree->scrollTo(index);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualRect(index).center());
}

QString TestSearchWindow::label(const char *name) const
{
    return m_main.child<QLabel>(name)->text();
}

QString TestSearchWindow::selectedKey() const
{
    const qsizetype item = m_main->selectedItem();
    return item == NodeTree::NoItem ? QString() : m_main->nodeTree().key(item);
}

bool TestSearchWindow::isExpanded(const QString &key) const
{
    const auto *model = qobject_cast<const NodeTreeModel *>(m_tree->model());
    return m_tree->isExpanded(model->indexOfItem(m_main->nodeTree().itemOfKey(key)));
}

void TestSearchWindow::loadShowsItemOne()
{
    QCOMPARE(selectedKey(), QStringLiteral("K2"));
    QCOMPARE(label("FidoAddress"), QStringLiteral("2:2/0  (Zone)"));
    QCOMPARE(label("FidoStation"), QStringLiteral("Europe"));
    QCOMPARE(label("FidoSysop"), QStringLiteral("Ron Dwight"));
    QCOMPARE(label("FidoLocation"), QStringLiteral("Brussels"));
    QCOMPARE(label("FidoPhone"), QStringLiteral("32-2-555-0100"));
    QCOMPARE(label("FidoSpeed"), QStringLiteral("9600"));
    QCOMPARE(label("FidoFlags"), QStringLiteral("CM, XA"));
    QVERIFY(m_box->isEnabled() && m_button->isEnabled());
    QVERIFY(!m_button->isDefault());
}

void TestSearchWindow::clickShowsTheEntry()
{
    clickItem(QStringLiteral("K4"));
    QCOMPARE(selectedKey(), QStringLiteral("K4"));
    QCOMPARE(label("FidoAddress"), QStringLiteral("2:250/0  (Host)"));
    QTest::keyClick(m_tree, Qt::Key_Right); // open the host
    clickItem(QStringLiteral("K6"));
    QCOMPARE(label("FidoAddress"), QStringLiteral("2:250/14"));
    QCOMPARE(label("FidoStation"), QStringLiteral("Joe's & Co")); // one ampersand, shown as it is
    QCOMPARE(label("FidoPhone"), QStringLiteral("-Unpublished-"));
    QCOMPARE(label("FidoFlags"), QString());
}

void TestSearchWindow::searchStepsThroughMatches()
{
    QTest::mouseClick(m_box, Qt::LeftButton);
    QVERIFY(m_button->isDefault());
    QVERIFY(!m_main->continueSearch());
    QTest::keyClicks(m_box, QStringLiteral("sysop:Smith"));

    QTest::keyClick(m_box, Qt::Key_Return);
    QCOMPARE(selectedKey(), QStringLiteral("K3"));
    QCOMPARE(label("FidoSysop"), QStringLiteral("John Smith"));
    QVERIFY(m_tree->hasFocus());
    QVERIFY(m_main->continueSearch());

    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), QStringLiteral("K6"));
    QVERIFY(isExpanded(QStringLiteral("K4"))); // the match's host was collapsed
    QCOMPARE(label("FidoAddress"), QStringLiteral("2:250/14"));

    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), QStringLiteral("K9"));
    QCOMPARE(label("FidoAddress"), QStringLiteral("2:24/7"));

    for (int press = 0; press < 2; ++press) {
        const QList<MessageBoxRecorder::Shown> boxes = boxesShownBy(
            [this] { QTest::mouseClick(m_button, Qt::LeftButton); });
        QCOMPARE(boxes.size(), 1);
        const MessageBoxRecorder::Shown &box = boxes.constFirst();
        QCOMPARE(box.owner, m_main.window());
        QCOMPARE(box.request.title, QStringLiteral("Search"));
        QCOMPARE(box.request.text, QStringLiteral("Search found no more matches."));
        QCOMPARE(box.request.icon, QMessageBox::Information);
        QCOMPARE(box.request.buttons, QMessageBox::Ok);
        QCOMPARE(box.request.defaultButton, QMessageBox::Ok);
        QCOMPARE(selectedKey(), QStringLiteral("K9"));
        QCOMPARE(label("FidoAddress"), QStringLiteral("2:24/7"));
        QVERIFY(m_main->continueSearch());
    }

    // A click in the box starts again from the top.
    QTest::mouseClick(m_box, Qt::LeftButton);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), QStringLiteral("K3"));
}

void TestSearchWindow::clickInTheTreeStartsAgainFromTheTop()
{
    m_box->setText(QStringLiteral("2:250/13"));
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), QStringLiteral("K5"));
    QCOMPARE(label("FidoAddress"), QStringLiteral("2:250/13  (Hub)"));
    QCOMPARE(boxesShownBy([this] { QTest::mouseClick(m_button, Qt::LeftButton); }).size(), 1);

    clickItem(QStringLiteral("K9"));
    QVERIFY(!m_main->continueSearch());
    QVERIFY(!m_button->isDefault());
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), QStringLiteral("K5")); // from the top, not after the clicked item
}

void TestSearchWindow::enterSearchesOnlyAfterAClickInTheBox()
{
    QTest::mouseClick(m_box, Qt::LeftButton);
    clickItem(QStringLiteral("K3"));
    QVERIFY(!m_button->isDefault());
    m_box->setFocus(); // moving into the box with the keyboard changes nothing
    QTest::keyClicks(m_box, QStringLiteral("lyon"));
    const QList<MessageBoxRecorder::Shown> boxes = boxesShownBy([this] { QTest::keyClick(m_box, Qt::Key_Return); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(selectedKey(), QStringLiteral("K3"));
    QVERIFY(!m_main->continueSearch());

    QTest::mouseClick(m_box, Qt::LeftButton);
    QTest::keyClick(m_box, Qt::Key_Enter);
    QCOMPARE(selectedKey(), QStringLiteral("K4"));
}

void TestSearchWindow::matchWithoutItemSelectsNothing()
{
    m_box->setText(QStringLiteral("pat point"));
    for (int press = 0; press < 2; ++press) {
        const QList<MessageBoxRecorder::Shown> boxes = boxesShownBy(
            [this] { QTest::mouseClick(m_button, Qt::LeftButton); });
        QVERIFY(boxes.isEmpty());
        QCOMPARE(selectedKey(), QStringLiteral("K2"));
        QCOMPARE(label("FidoAddress"), QStringLiteral("2:2/0  (Zone)"));
    }
}

// The box itself, with the seam out of the way: modal over the window, OK its default button.
void TestSearchWindow::noMoreMatchesIsAMessageBox()
{
    m_box->setText(QStringLiteral("2:250/13"));
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), QStringLiteral("K5"));
    QVERIFY(driveModal<QMessageBox>([this] { QTest::mouseClick(m_button, Qt::LeftButton); },
                                    [this](QMessageBox *box) {
                                        QCOMPARE(box->windowTitle(), QStringLiteral("Search"));
                                        QCOMPARE(box->text(), QStringLiteral("Search found no more matches."));
                                        QCOMPARE(box->icon(), QMessageBox::Information);
                                        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
                                        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
                                        QCOMPARE(box->parentWidget(), m_main.window());
                                        QVERIFY(box->isModal());
                                        QTest::keyClick(box, Qt::Key_Return);
                                        QVERIFY(!box->isVisible());
                                    }));
    QCOMPARE(selectedKey(), QStringLiteral("K5"));
    QVERIFY(m_main->continueSearch());
}

VELMORA_TEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
