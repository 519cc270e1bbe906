#include "settings/WindowGeometrySetting.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "ui/frmMain.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The line that tells of a newer list beside the open one, in the real main window, with files
// made in a temporary folder while the window watches it.
class TestNewerListNotice : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void newerListAppearingIsShownAndOpensOnRequest();
    void filesThatAreNoNewerListSayNothing_data();
    void filesThatAreNoNewerListSayNothing();
    void newerListAlreadyThereAtStart();
    void theWindowKeepsItsSizeStartAfterStart();
    void dismissedUntilAnotherIsNewest();
    void closeStopsWatching();

private:
    QStatusBar *notice() const { return m_main.child<QStatusBar>("NewerListNotice"); }
    QString noticeText() const { return m_main.child<QLabel>("NewerListText")->text(); }
    QWidget *innerArea() const { return m_main.child<QWidget>("innerArea"); }
    // Writes a list `minutes` old into the folder.
    QString writeList(const QString &name, int minutes);
    // Runs `change` in the watched folder and waits until the window has heard of it.
    void changeFolder(const std::function<void()> &change);

    MainWindowFixture m_main;
    QString m_open;
};

void TestNewerListNotice::initTest()
{
    QVERIFY(m_main.start());
    QVERIFY(m_main->Form_Load());
    m_open = writeList(u"NODELIST.123"_s, 7 * 24 * 60);
}

void TestNewerListNotice::cleanup()
{
    m_main.stop();
}

QString TestNewerListNotice::writeList(const QString &name, int minutes)
{
    const QString path = m_main.folder().write(name, SmallNodelist);
    if (!setMinutesOld(path, minutes))
        QTest::qFail("cannot date the file", __FILE__, __LINE__);
    return path;
}

void TestNewerListNotice::changeFolder(const std::function<void()> &change)
{
    auto *watcher = notice()->findChild<QFileSystemWatcher *>();
    QVERIFY(watcher);
    QSignalSpy heard(watcher, &QFileSystemWatcher::directoryChanged);
    change();
    // The line looks again on the same signal, before the spy hears it.
    QTRY_VERIFY(heard.count() > 0);
}

void TestNewerListNotice::newerListAppearingIsShownAndOpensOnRequest()
{
    QVERIFY(m_main.load(m_open));
    QVERIFY(notice()->isHidden());
    // Hidden, the line takes no room: the design's controls have the whole window below the menus.
    QCOMPARE(innerArea()->height(), m_main->height() - m_main->menuBar()->height());
    const QSize inner = innerArea()->size();
    const int windowHeight = m_main->height();

    QString newer;
    changeFolder([&] { newer = writeList(u"NODELIST.130"_s, 0); });
    QVERIFY(notice()->isVisible());
    QCOMPARE(noticeText(), u"A newer list lies beside this one: NODELIST.130"_s);
    QCOMPARE(m_main.child<QLabel>("NewerListText")->textFormat(), Qt::PlainText);
    // Nothing opens by itself, and the window grows rather than squeeze the design's controls.
    QCOMPARE(m_main->document().path(), m_open);
    QTRY_COMPARE(innerArea()->size(), inner);
    QTRY_COMPARE(m_main->height(), windowHeight + notice()->height());

    QTest::mouseClick(m_main.child<QPushButton>("NewerListOpen"), Qt::LeftButton);
    QCOMPARE(m_main->document().path(), newer);
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST.130"_s);
    QCOMPARE(modVelmora::GetLastPath(), newer);
    QVERIFY(notice()->isHidden());
    QTRY_COMPARE(m_main->height(), windowHeight);
    QTRY_COMPARE(innerArea()->size(), inner);
}

void TestNewerListNotice::filesThatAreNoNewerListSayNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minutesOld");

    // clang-format off
    QTest::newRow("an older list") << "NODELIST.116" << 14 * 24 * 60;
    QTest::newRow("another base name") << "NODEDIFF.130" << 0;
    QTest::newRow("a longer base name") << "NODELIST1.130" << 0;
    // clang-format on
}

void TestNewerListNotice::filesThatAreNoNewerListSayNothing()
{
    QFETCH(QString, name);
    QFETCH(int, minutesOld);
    QVERIFY(m_main.load(m_open));
    changeFolder([&] { writeList(name, minutesOld); });
    QVERIFY(notice()->isHidden());
    QCOMPARE(m_main->document().path(), m_open);

    // A folder of the list's name is no list either.
    changeFolder([&] { QVERIFY(m_main.folder().makeFolder(u"NODELIST.131"_s)); });
    QVERIFY(notice()->isHidden());
}

void TestNewerListNotice::newerListAlreadyThereAtStart()
{
    // The last list opens at start even with a newer one beside it; the line tells of that one.
    const QString newer = writeList(u"NODELIST.130"_s, 60);
    modVelmora::SaveSettings(optionsOf(u"11111"));
    modVelmora::SaveLastPath(m_open);
    QVERIFY(m_main->Form_Load());
    QCOMPARE(m_main->document().path(), m_open);
    QVERIFY(notice()->isVisible());
    QCOMPARE(noticeText(), u"A newer list lies beside this one: NODELIST.130"_s);
    QVERIFY(m_main.child<QPushButton>("NewerListOpen")->isEnabled());

    // Opened, the newest says nothing of itself or of the older one.
    QTest::mouseClick(m_main.child<QPushButton>("NewerListOpen"), Qt::LeftButton);
    QCOMPARE(m_main->document().path(), newer);
    QVERIFY(notice()->isHidden());
}

// The line grows the window while it shows, and the size kept for the next start leaves it out:
// start after start, the window comes back as it was.
void TestNewerListNotice::theWindowKeepsItsSizeStartAfterStart()
{
    writeList(u"NODELIST.130"_s, 60);
    modVelmora::SaveSettings(optionsOf(u"11111"));
    modVelmora::SaveLastPath(m_open);
    QVERIFY(m_main->Form_Load());
    QVERIFY(notice()->isVisible());
    const QSize shown = m_main->size();
    QVERIFY(m_main->close());
    const std::optional<WindowGeometrySetting::Geometry> kept = WindowGeometrySetting::read();
    QVERIFY(kept);
    QCOMPARE(kept->normal.height(), shown.height() - notice()->height());
    for (int start = 0; start < 3; ++start) {
        QVERIFY(m_main.restart());
        QVERIFY(m_main->Form_Load());
        QVERIFY(notice()->isVisible());
        QTRY_COMPARE(m_main->size(), shown);
        QVERIFY(m_main->close());
        QCOMPARE(WindowGeometrySetting::read()->normal, kept->normal);
    }
}

void TestNewerListNotice::dismissedUntilAnotherIsNewest()
{
    QVERIFY(m_main.load(m_open));
    changeFolder([&] { writeList(u"NODELIST.130"_s, 60); });
    QVERIFY(notice()->isVisible());
    QTest::mouseClick(m_main.child<QPushButton>("NewerListDismiss"), Qt::LeftButton);
    QVERIFY(notice()->isHidden());

    // Other changes in the folder do not bring it back; a still newer list does.
    changeFolder([&] { m_main.folder().write(u"readme.txt"_s, "x"); });
    QVERIFY(notice()->isHidden());
    changeFolder([&] { writeList(u"NODELIST.137"_s, 0); });
    QVERIFY(notice()->isVisible());
    QCOMPARE(noticeText(), u"A newer list lies beside this one: NODELIST.137"_s);
}

void TestNewerListNotice::closeStopsWatching()
{
    QVERIFY(m_main.load(m_open));
    changeFolder([&] { writeList(u"NODELIST.130"_s, 60); });
    QVERIFY(notice()->isVisible());
    m_main.trigger("mnuFileClose");
    QVERIFY(notice()->isHidden());
    QCOMPARE(notice()->findChild<QFileSystemWatcher *>()->directories(), QStringList());
}

VELMORA_TEST_MAIN(TestNewerListNotice)
#include "tst_newerlistnotice.moc"
