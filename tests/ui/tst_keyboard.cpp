#include "nodelist/tree/NodeTreeModel.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"
#include "ui/Platform.h"
#include "ui/StandardKeys.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

// The keys of a desktop program in the real main window: the menu items' standard keys, Ctrl+F
// and F3 for the search, and Enter on the search button and in the tree.
class TestKeyboard : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void menuItemsShowTheirKeys_data();
    void menuItemsShowTheirKeys();
    void documentedKeyComesFirst();
    void fileKeys();
    void findStartsFromTheTopAsAClickInTheBox();
    void enterInTheTreeFollowsTheDefaultButton();
    void enterOnTheFocusedButtonPressesIt();
    void searchKeysWaitForAList();
    void keysOfTheirOwn_data();
    void keysOfTheirOwn();

private:
    // Presses the key where the input focus is, as the keyboard does.
    static void press(QKeyCombination key);
    void clickItem(const QString &key);
    QString selectedKey() const;
    // Presses `key` and answers how many message boxes it brought up.
    qsizetype boxesAfter(QKeyCombination key);

    MainWindowFixture m_main;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_box = nullptr;
    QPushButton *m_button = nullptr;
};

void TestKeyboard::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
    m_main->resize(640, 600);
    // Shortcuts reach only the active window.
    QVERIFY(m_main.show(MainWindowFixture::Show::Active));
    m_tree = m_main.child<QTreeView>("Nodetree");
    m_box = m_main.child<QLineEdit>("AddressSearch");
    m_button = m_main.child<QPushButton>("cmdSearch");
    QVERIFY(m_main.load(m_main.folder().write(u"NODELIST.015"_s, SampleList)));
    m_tree->setFocus();
}

void TestKeyboard::cleanup()
{
    m_main.stop();
    Platform::setOpenFileDialog({});
    Platform::setUrlOpener({});
}

void TestKeyboard::press(QKeyCombination key)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

void TestKeyboard::clickItem(const QString &key)
{
    const auto *model = qobject_cast<const NodeTreeModel *>(m_tree->model());
    const QModelIndex index = model->indexOfItem(m_main->document().store().itemOfKey(key));
    QVERIFY(index.isValid());
    m_tree->scrollTo(index);
    QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, m_tree->visualRect(index).center());
}

QString TestKeyboard::selectedKey() const
{
    const qsizetype item = m_main->selectedItem();
    return item == NodeStore::NoItem ? QString() : m_main->document().store().key(item);
}

qsizetype TestKeyboard::boxesAfter(QKeyCombination key)
{
    const MessageBoxRecorder boxes;
    press(key);
    return boxes.shown().size();
}

void TestKeyboard::menuItemsShowTheirKeys_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("standardKey");
    QTest::addColumn<QString>("key");

    // clang-format off
    QTest::newRow("Open")      << "mnuFileOpen"     << "&Open..."  << int(QKeySequence::Open)     << "Ctrl+O";
    QTest::newRow("Close")     << "mnuFileClose"    << "&Close"    << int(QKeySequence::Close)    << "Ctrl+W";
    QTest::newRow("Exit")      << "mnuFileExit"     << "E&xit"     << int(QKeySequence::Quit)     << "Ctrl+Q";
    QTest::newRow("Find")      << "mnuEditFind"     << "&Find"     << int(QKeySequence::Find)     << "Ctrl+F";
    QTest::newRow("Find Next") << "mnuEditFindNext" << "Find &Next" << int(QKeySequence::FindNext) << "F3";
    QTest::newRow("Save As")   << "mnuFileSaveAs"   << "Save &As..." << int(QKeySequence::SaveAs) << "Ctrl+Shift+S";
    // clang-format on
}

void TestKeyboard::menuItemsShowTheirKeys()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(int, standardKey);
    QFETCH(QString, key);

    const auto *action = m_main.child<QAction>(qPrintable(item));
    QCOMPARE(action->text(), caption); // the access key stays
    const QList<QKeySequence> platformKeys = QKeySequence::keyBindings(QKeySequence::StandardKey(standardKey));
    // The menu shows the key the program documents, whatever the platform binds first; the
    // platform's own keys work too.
    QCOMPARE(action->shortcut(), QKeySequence(key));
    for (const QKeySequence &platformKey : platformKeys)
        QVERIFY(action->shortcuts().contains(platformKey));
    QCOMPARE(action->shortcuts().count(QKeySequence(key)), 1);
}

// Ctrl+C comes first of Copy's keys on every platform; a key wanted before it still comes first.
void TestKeyboard::documentedKeyComesFirst()
{
    const QKeySequence wanted(Qt::CTRL | Qt::Key_Insert);
    const QList<QKeySequence> keys = StandardKeys::withKey(QKeySequence::Copy, wanted);
    QCOMPARE(keys.value(0), wanted);
    QCOMPARE(keys.count(wanted), 1);
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_C)));
}

void TestKeyboard::fileKeys()
{
    int dialogs = 0;
    const QString nodelist = m_main->document().path();
    Platform::setOpenFileDialog([&](QWidget *, const Platform::OpenFileRequest &) {
        ++dialogs;
        return nodelist;
    });
    clickItem(u"K9"_s);
    press(Qt::CTRL | Qt::Key_O);
    QCOMPARE(dialogs, 1);
    QCOMPARE(selectedKey(), u"K2"_s); // loaded again: item 1 is selected

    press(Qt::CTRL | Qt::Key_W);
    QVERIFY(m_main->document().store().isEmpty());
    QCOMPARE(m_main->document().path(), QString());

    press(Qt::CTRL | Qt::Key_Q);
    QVERIFY(!m_main->isVisible());
}

void TestKeyboard::findStartsFromTheTopAsAClickInTheBox()
{
    m_box->setText(u"smith"_s);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(selectedKey(), u"K6"_s);
    clickItem(u"K9"_s);
    QVERIFY(!m_button->isDefault());

    press(Qt::CTRL | Qt::Key_F);
    QVERIFY(m_box->hasFocus());
    QCOMPARE(m_box->selectedText(), u"smith"_s); // typing replaces the query
    QVERIFY(m_button->isDefault());
    QVERIFY(!m_main->document().search().ContinueSearch());

    press(Qt::Key_Return);
    QCOMPARE(selectedKey(), u"K3"_s); // from the top, not after the item clicked
    QVERIFY(m_tree->hasFocus());

    // F3 continues, whatever the default button.
    press(Qt::Key_F3);
    QCOMPARE(selectedKey(), u"K6"_s);
    clickItem(u"K2"_s);
    press(Qt::Key_F3);
    QCOMPARE(selectedKey(), u"K3"_s); // a click in the tree starts from the top again
    press(Qt::Key_F3);
    QCOMPARE(selectedKey(), u"K6"_s);
}

void TestKeyboard::enterInTheTreeFollowsTheDefaultButton()
{
    QTest::mouseClick(m_box, Qt::LeftButton);
    QTest::keyClicks(m_box, u"smith"_s);
    press(Qt::Key_Return);
    QCOMPARE(selectedKey(), u"K3"_s);
    QVERIFY(m_tree->hasFocus());

    // Enter steps through the matches while Search is the default button.
    press(Qt::Key_Return);
    QCOMPARE(selectedKey(), u"K6"_s);
    press(Qt::Key_Enter);
    QCOMPARE(selectedKey(), u"K9"_s);
    QCOMPARE(boxesAfter(Qt::Key_Return), 1); // "Search found no more matches."
    QCOMPARE(selectedKey(), u"K9"_s);

    // Moving with the keys keeps the default button: the next Enter continues after the new item.
    press(Qt::Key_Home);
    QCOMPARE(selectedKey(), u"K2"_s);
    press(Qt::Key_Return);
    QCOMPARE(selectedKey(), u"K3"_s);

    // After a click in the tree, Enter there is the tree's own again.
    clickItem(u"K6"_s);
    QVERIFY(!m_button->isDefault());
    QCOMPARE(boxesAfter(Qt::Key_Return), 0);
    QCOMPARE(selectedKey(), u"K6"_s);
    QVERIFY(!m_main->document().search().ContinueSearch());
}

void TestKeyboard::enterOnTheFocusedButtonPressesIt()
{
    m_box->setText(u"smith"_s);
    QVERIFY(!m_button->isDefault());
    m_button->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QCOMPARE(selectedKey(), u"K3"_s);
    m_button->setFocus(Qt::TabFocusReason);
    press(Qt::KeypadModifier | Qt::Key_Enter);
    QCOMPARE(selectedKey(), u"K6"_s);

    // Focus alone never makes it the default button, nor takes that from it.
    QVERIFY(!m_button->isDefault());
    QTest::mouseClick(m_box, Qt::LeftButton);
    m_button->setFocus(Qt::TabFocusReason);
    m_box->setFocus(Qt::BacktabFocusReason);
    QVERIFY(m_button->isDefault());
}

void TestKeyboard::searchKeysWaitForAList()
{
    m_main.trigger("mnuFileClose");
    QVERIFY(!m_main.child<QAction>("mnuEditFind")->isEnabled());
    QVERIFY(!m_main.child<QAction>("mnuEditFindNext")->isEnabled());
    m_tree->setFocus();
    QCOMPARE(boxesAfter(Qt::CTRL | Qt::Key_F), 0);
    QVERIFY(!m_box->hasFocus());
    QVERIFY(!m_button->isDefault());
    QCOMPARE(boxesAfter(Qt::Key_F3), 0);
    QVERIFY(!m_main->document().search().ContinueSearch());
}

void TestKeyboard::keysOfTheirOwn_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("ownStandardKey"); // the platform's key for the command, -1 for none

    // clang-format off
    QTest::newRow("Compare With") << "mnuFileCompareWith" << "Ctrl+Shift+D" << -1;
    QTest::newRow("View > History") << "mnuViewHistory" << "Ctrl+Shift+H" << -1;
    QTest::newRow("Help > Manual") << "mnuHelpManual" << "F1" << int(QKeySequence::HelpContents);
    QTest::newRow("Previous Week") << "mnuViewPreviousWeek" << "Alt+PgUp" << -1;
    QTest::newRow("Next Week") << "mnuViewNextWeek" << "Alt+PgDown" << -1;
    // clang-format on
}

// The keys of these commands do what the menus say and nothing else: no other item of the window
// has them, and no platform binds them to another command (the search box's editing keys among
// them).
void TestKeyboard::keysOfTheirOwn()
{
    QFETCH(QString, item);
    QFETCH(QString, key);
    QFETCH(int, ownStandardKey);
    const QKeySequence sequence(key);
    QCOMPARE(m_main.child<QAction>(qPrintable(item))->shortcut(), sequence);
    QStringList holders;
    for (const QAction *action : m_main->findChildren<QAction *>()) {
        if (action->shortcuts().contains(sequence))
            holders.append(action->objectName());
    }
    QCOMPARE(holders, QStringList{item});
    for (int standard = QKeySequence::HelpContents; standard <= QKeySequence::Cancel; ++standard) {
        if (standard != ownStandardKey)
            QVERIFY2(!QKeySequence::keyBindings(QKeySequence::StandardKey(standard)).contains(sequence),
                     qPrintable(QString::number(standard)));
    }

    // The key runs the command from the tree, and from the search box.
    Platform::setUrlOpener([](const QUrl &) { return true; });
    int dialogs = 0;
    Platform::setOpenFileDialog([&](QWidget *, const Platform::OpenFileRequest &) {
        ++dialogs;
        return QString();
    });
    for (QWidget *focus : {static_cast<QWidget *>(m_tree), static_cast<QWidget *>(m_box)}) {
        focus->setFocus();
        const bool checked = m_main.child<QAction>("mnuViewHistory")->isChecked();
        const MessageBoxRecorder boxes;
        press(sequence[0]);
        if (item == u"mnuFileCompareWith"_s)
            QCOMPARE(dialogs, focus == m_tree ? 1 : 2);
        else if (item == u"mnuViewHistory"_s)
            QCOMPARE(m_main.child<QAction>("mnuViewHistory")->isChecked(), !checked);
    }
}

VELMORA_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
