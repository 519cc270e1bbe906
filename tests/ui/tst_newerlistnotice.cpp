#include "settings/WindowGeometrySetting.h"
#include "settings/modVelmora.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/OptionDigits.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "ui/NewerListNotice.h"
#include "ui/frmMain.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QLocale>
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
    void judgedByTheListsDates_data();
    void judgedByTheListsDates();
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
    QSignalSpy looked(m_main.child<NewerListNotice>("NewerListNotice"), &NewerListNotice::looked);
    change();
    QTRY_VERIFY(heard.count() > 0);
    // An archive is read before the line looks again.
    QTRY_VERIFY(looked.count() > 0);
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

namespace {

// A list of the FidoNet's week of `date`, its header writing the date in full, or the year and the
// day number alone when `dayNumberOnly`.
QByteArray weekOf(QDate date, bool dayNumberOnly = false)
{
    const QByteArray day = QByteArray::number(date.dayOfYear()).rightJustified(3, '0');
    const QByteArray written = dayNumberOnly ? QByteArray::number(date.year())
                                             : QLocale::c().toString(date, u"dddd, MMMM d, yyyy"_s).toLatin1();
    return ";A FidoNet Nodelist for " + written + " -- Day number " + day + " : 00000\r\n" + SmallNodelist;
}

const QDate ThisWeek(2025, 6, 27);
const QDate LastWeek(2025, 6, 20);
const QDate NextWeek(2025, 7, 4);

} // namespace

void TestNewerListNotice::judgedByTheListsDates_data()
{
    QTest::addColumn<QString>("openName");
    QTest::addColumn<QByteArray>("openList");
    QTest::addColumn<int>("openMinutesOld");
    QTest::addColumn<QString>("name"); // of the file beside it
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minutesOld");
    QTest::addColumn<bool>("announced");

    const int week = 7 * 24 * 60;
    // clang-format off
    QTest::newRow("last week's archive copied after this week's list") << "NODELIST.178" << weekOf(ThisWeek) << week
        << "NODELIST.Z71" << zipOf({{u"NODELIST.171"_s, weekOf(LastWeek)}}) << 0 << false;
    QTest::newRow("next week's archive, older on disk") << "NODELIST.178" << weekOf(ThisWeek) << 0
        << "NODELIST.Z85" << zipOf({{u"NODELIST.185"_s, weekOf(NextWeek)}}) << week << true;
    QTest::newRow("last week's list copied after this week's") << "NODELIST.178" << weekOf(ThisWeek) << week
        << "NODELIST.171" << weekOf(LastWeek) << 0 << false;
    QTest::newRow("next week's list, older on disk") << "NODELIST.178" << weekOf(ThisWeek) << 0
        << "NODELIST.185" << weekOf(NextWeek) << week << true;
    QTest::newRow("a day number and a year") << "NODELIST.178" << weekOf(ThisWeek) << 0
        << "NODELIST.185" << weekOf(NextWeek, true) << week << true;
    QTest::newRow("a list without a date beside a dated one") << "NODELIST.178" << weekOf(ThisWeek) << week
        << "NODELIST.185" << SmallNodelist << 0 << false;
    QTest::newRow("an archive that holds no list") << "NODELIST.178" << weekOf(ThisWeek) << week
        << "NODELIST.Z85" << zipOf({{u"README.TXT"_s, "Read me."}, {u"ORDER.TXT"_s, "Order."}}) << 0 << false;
    // clang-format on
}

// A list beside the open one is newer when the date its header gives is later, whatever its file's
// time; a list in an archive is dated by the list it holds.
void TestNewerListNotice::judgedByTheListsDates()
{
    QFETCH(QString, openName);
    QFETCH(QByteArray, openList);
    QFETCH(int, openMinutesOld);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, minutesOld);
    QFETCH(bool, announced);
    const QString open = m_main.folder().write(openName, openList);
    QVERIFY(setMinutesOld(open, openMinutesOld));
    QVERIFY(m_main.load(open));
    QVERIFY(notice()->isHidden());
    changeFolder([&] {
        const QString beside = m_main.folder().write(name, bytes);
        QVERIFY(setMinutesOld(beside, minutesOld));
    });
    QCOMPARE(notice()->isVisible(), announced);
    if (announced)
        QCOMPARE(noticeText(), u"A newer list lies beside this one: "_s + name);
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
