/*
 * Tests dropping files on the main window by sending synthetic drag-enter, drag-move and drop
 * events to its top-level QWindow, then checking which document ends up loaded and what drop
 * action was reported. Each test starts the window, runs Form_Load and writes two small nodelist
 * files into the fixture folder. The shared helper dragAndDrop sends move and drop only after an
 * accepted enter, and sends a leave otherwise. It then processes pending events so that the file
 * has opened before the test checks it. The cases cover which URL of a list is used, which drops
 * are refused, the chosen action, refusal during a load, and plain text still reaching the search
 * box.
 */
#include "settings/RecentFiles.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"
#include "ui/frmMain.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one synthetic drag; the defaults describe a drag that was refused at enter, because
// only an accepted enter fills in the drop fields.
struct DropResult
{
    bool dragAccepted = false;
    bool dropAccepted = false;
    // Only set when a drop event was actually sent; stays IgnoreAction after a refused enter.
    Qt::DropAction action = Qt::IgnoreAction;
};

} // namespace

// Files dropped on the real main window, delivered to it as the platform delivers a drag.
class TestFileDrop : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void dropOpensTheFirstLocalFile_data();
    void dropOpensTheFirstLocalFile();
    void dropOpensAsFileOpenDoes();
    void dropDuringALoadIsRefused();
    void textStillDropsOnTheSearchBox();

private:
    // Drags `data` over the middle of `over`, and drops it there when the drag is taken.
    DropResult dragAndDrop(QWidget *over, const QMimeData &data,
                           Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);
    // Returns a heap QMimeData that the caller owns; the tests hand it straight to a
    // std::unique_ptr.
    static QMimeData *urls(const QList<QUrl> &list);

    MainWindowFixture m_main;
    // Path of the file holding SmallNodelist, named NODELIST.123.
    QString m_first;
    // Its name contains a space, and its single record later shows as "Zone 2 - Second".
    QString m_second;
};

void TestFileDrop::initTest()
{
    QVERIFY(m_main.start());
    QVERIFY(m_main->Form_Load());
    m_first = m_main.folder().write(u"NODELIST.123"_s, SmallNodelist);
    m_second = m_main.folder().write(u"second list.txt"_s, "Zone,2,Second\r\n");
}

void TestFileDrop::cleanup()
{
    m_main.stop();
}

DropResult TestFileDrop::dragAndDrop(QWidget *over, const QMimeData &data, Qt::DropActions actions)
{
    DropResult result;
    QWindow *window = m_main->windowHandle();
    // The events go to the QWindow, which routes them to the widget under the point, so the point
    // must be in window coordinates; a 100x40 widget at (10,20) has rect().center() (49,19), which
    // maps to (59,39).
    const QPointF at = over->mapTo(m_main.window(), over->rect().center());
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent is synchronous, so isAccepted() can be read straight after it returns.
    QCoreApplication::sendEvent(window, &enter);
    result.dragAccepted = enter.isAccepted();
    if (result.dragAccepted) {
        QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        result.dropAccepted = drop.isAccepted();
        result.action = drop.dropAction();
    } else {
        // Ends the drag that was entered, so the next drag in the same test starts with no drag in
        // progress.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
    }
    // The file opens once the drop is over.
    QCoreApplication::processEvents();
    return result;
}

QMimeData *TestFileDrop::urls(const QList<QUrl> &list)
{
    auto *data = new QMimeData;
    data->setUrls(list);
    return data;
}

void TestFileDrop::dropOpensTheFirstLocalFile_data()
{
    // Each row drops the listed items in order and names the control under the drop.
    QTest::addColumn<QStringList>("dropped"); // "first", "second", "folder", "missing" or a URL
    QTest::addColumn<QString>("over");        // the control the file is dropped on
    QTest::addColumn<QString>("opened");      // "first", "second" or empty: refused

    // clang-format off
    QTest::newRow("one file on the tree") << QStringList{u"first"_s} << "Nodetree" << "first";
    QTest::newRow("one file on the details") << QStringList{u"second"_s} << "fraNode" << "second";
    QTest::newRow("on the search box") << QStringList{u"first"_s} << "AddressSearch" << "first";
    // The first URL in the list wins, not whichever file sorts or loads first.
    QTest::newRow("several: the first") << QStringList{u"second"_s, u"first"_s} << "Nodetree" << "second";
    QTest::newRow("a web address") << QStringList{u"https://example.org/NODELIST.123"_s} << "Nodetree" << "";
    // A remote URL in first place refuses the whole drop, even though a local file follows it.
    QTest::newRow("a web address first") << QStringList{u"https://example.org/x"_s, u"first"_s} << "Nodetree" << "";
    QTest::newRow("a folder") << QStringList{u"folder"_s} << "Nodetree" << "";
    // A missing file is refused even over the search box, which would otherwise take text.
    QTest::newRow("a file that is gone") << QStringList{u"missing"_s} << "AddressSearch" << "";
    // clang-format on
}

void TestFileDrop::dropOpensTheFirstLocalFile()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, over);
    QFETCH(QString, opened);

    QList<QUrl> list;
    for (const QString &item : dropped) {
        // Turns the row's words into file URLs inside the fixture folder; any other word is parsed
        // verbatim as a URL.
        if (item == u"first")
            list.append(QUrl::fromLocalFile(m_first));
        else if (item == u"second")
            list.append(QUrl::fromLocalFile(m_second));
        else if (item == u"folder")
            list.append(QUrl::fromLocalFile(m_main.folder().path()));
        else if (item == u"missing")
            list.append(QUrl::fromLocalFile(m_main.folder().filePath(u"gone.txt"_s)));
        else
            list.append(QUrl(item));
    }
    const std::unique_ptr<QMimeData> data(urls(list));
    // File managers give the paths as text too.
    data->setText(list.constFirst().toString());
    // A list on display, so that the search box takes text.
    const QString before = m_main.folder().write(u"before.txt"_s, "Zone,9,Before\r\n");
    // A list whose first item starts "Zone 9" is loaded first, so a refused drop can be seen
    // leaving it in place.
    QVERIFY(m_main.load(before));

    const DropResult result = dragAndDrop(m_main.child<QWidget>(qPrintable(over)), *data);
    // Refusal must already happen at drag-enter, so both flags track whether a file should open.
    QCOMPARE(result.dragAccepted, !opened.isEmpty());
    QCOMPARE(result.dropAccepted, !opened.isEmpty());
    // With Copy and Move both offered, an accepted drop must report Copy.
    if (result.dropAccepted)
        QCOMPARE(result.action, Qt::CopyAction);
    // With an empty "opened", the expected path stays the list loaded before the drop.
    const QString expected = opened == u"first" ? m_first : opened == u"second" ? m_second : before;
    QCOMPARE(m_main->document().path(), expected);
    QCOMPARE(m_main->document().store().text(0).startsWith(u"Zone 9"_s), opened.isEmpty());
    QCOMPARE(m_main.child<QLineEdit>("AddressSearch")->text(), QString()); // never taken as text
}

void TestFileDrop::dropOpensAsFileOpenDoes()
{
    // A file is already open, so the drop must replace it the way File Open would.
    QVERIFY(m_main.load(m_first));
    const std::unique_ptr<QMimeData> second(urls({QUrl::fromLocalFile(m_second)}));
    auto *tree = m_main.child<QWidget>("Nodetree");
    // Taken as a copy: a move would have the file manager delete its file.
    DropResult result = dragAndDrop(tree, *second, Qt::MoveAction | Qt::CopyAction);
    QVERIFY(result.dropAccepted);
    QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(m_main->document().path(), m_second);
    // The title is the program name, a dash and the file name without its folder.
    QCOMPARE(m_main->windowTitle(), u"Velmora - second list.txt"_s);
    QCOMPARE(m_main->document().store().text(0), u"Zone 2 - Second"_s);
    // Both the last path and the head of the recent-files list follow the dropped file.
    QCOMPARE(modVelmora::GetLastPath(), m_second);
    QCOMPARE(RecentFiles::read().value(0), m_second);

    // A link where nothing else is offered; a move alone is refused.
    const std::unique_ptr<QMimeData> first(urls({QUrl::fromLocalFile(m_first)}));
    // With Link as the only offer the drop is taken as a link; with Move as the only offer it is
    // refused at enter and the document stays as it was.
    result = dragAndDrop(tree, *first, Qt::LinkAction);
    QVERIFY(result.dropAccepted);
    QCOMPARE(result.action, Qt::LinkAction);
    QCOMPARE(m_main->document().path(), m_first);
    QVERIFY(!dragAndDrop(tree, *second, Qt::MoveAction).dragAccepted);
    QCOMPARE(m_main->document().path(), m_first);
}

void TestFileDrop::dropDuringALoadIsRefused()
{
    const std::unique_ptr<QMimeData> data(urls({QUrl::fromLocalFile(m_second)}));
    // Stays empty if the timer never fired, which the next QVERIFY after the load catches.
    std::optional<DropResult> duringLoad;
    // Runs while the load lets pending events through.
    QTimer::singleShot(0, this, [&] { duringLoad = dragAndDrop(m_main.child<QWidget>("Nodetree"), *data); });
    QVERIFY(m_main.load(m_first));
    QVERIFY(duringLoad);
    QVERIFY(!duringLoad->dragAccepted);
    QCOMPARE(m_main->document().path(), m_first);
    // The first file's content is fully in place, not replaced by the refused drop.
    QCOMPARE(m_main->document().store().text(0), u"Zone 1 - Zone One"_s);

    // Once the load is over, the same drop opens the file.
    QVERIFY(dragAndDrop(m_main.child<QWidget>("Nodetree"), *data).dropAccepted);
    QCOMPARE(m_main->document().path(), m_second);
}

void TestFileDrop::textStillDropsOnTheSearchBox()
{
    QVERIFY(m_main.load(m_first));
    // Carries text only and no URLs, so the window must leave it to the line edit.
    QMimeData text;
    text.setText(u"2:250/13"_s);
    auto *box = m_main.child<QLineEdit>("AddressSearch");
    QVERIFY(dragAndDrop(box, text).dropAccepted);
    QCOMPARE(box->text(), u"2:250/13"_s);
    // The text drop must not load anything or change the open document.
    QCOMPARE(m_main->document().path(), m_first);
}

VELMORA_TEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"
