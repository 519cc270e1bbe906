#include "common/FileNameBytes.h"
#include "common/modCommonFunctions.h"
#include "settings/RecentFiles.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestCase.h"
#include "ui/NewerListNotice.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A nodelist of one zone with `nodes` nodes: it shows as 1 + nodes tree items.
QByteArray nodelistWithNodes(int nodes)
{
    QByteArray text = "Zone,1,Zone_One,Town,Zed,1-555,9600,CM\r\n";
    for (int node = 1; node <= nodes; ++node)
        text += "," + QByteArray::number(node) + ",Node_" + QByteArray::number(node) + ",Town,Sysop,1-555,9600,CM\r\n";
    return text;
}

} // namespace

// Start-up with "Load Last File on Startup" on and off, driving the real main window.
class TestStartup : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void lastNodelistAtStartup_data();
    void lastNodelistAtStartup();
    void bareFileNameIsMadeAbsolute();
    void nameThatIsNoUtf8();

private:
    QString path(const QString &name) const { return m_main.folder().filePath(name); }

    MainWindowFixture m_main;
};

void TestStartup::initTest()
{
    QVERIFY(m_main.start(MainWindowFixture::Show::Not));
}

void TestStartup::cleanup()
{
    m_main.stop();
}

void TestStartup::lastNodelistAtStartup_data()
{
    QTest::addColumn<QString>("loadLast");    // the stored LoadLastOnStartup
    QTest::addColumn<QString>("lastPath");    // the stored nodelist's name; empty: no LastPath line
    QTest::addColumn<QStringList>("present"); // nodelists in the directory, newest last
    QTest::addColumn<QString>("opened");      // empty: nothing opens

    // clang-format off
    const QStringList weekly{u"NODELIST.116"_s, u"NODELIST.123"_s, u"NODELIST.130"_s};
    QTest::newRow("off: nothing opens") << u"0"_s << u"NODELIST.123"_s << weekly << QString();
    QTest::newRow("on: the stored nodelist opens, even with a newer one beside it")
        << u"1"_s << u"NODELIST.123"_s << weekly << u"NODELIST.123"_s;
    QTest::newRow("on: stored one gone, the newest of its name opens")
        << u"1"_s << u"NODELIST.123"_s << QStringList{u"NODELIST.116"_s, u"NODELIST.130"_s} << u"NODELIST.130"_s;
    QTest::newRow("on: stored one gone, nothing of its name")
        << u"1"_s << u"NODELIST.123"_s << QStringList{u"OTHER.130"_s} << QString();
    QTest::newRow("on: nothing stored") << u"1"_s << QString() << weekly << QString();
    QTest::newRow("off: stored one gone") << u"0"_s << u"NODELIST.123"_s << QStringList{u"NODELIST.130"_s}
                                          << QString();
    // clang-format on
}

void TestStartup::lastNodelistAtStartup()
{
    QFETCH(QString, loadLast);
    QFETCH(QString, lastPath);
    QFETCH(QStringList, present);
    QFETCH(QString, opened);

    for (qsizetype i = 0; i < present.size(); ++i) {
        QVERIFY(writeFile(path(present.at(i)), nodelistWithNodes(int(i) + 1)));
        QVERIFY(setMinutesOld(path(present.at(i)), int(present.size() - i) * 10));
    }
    QByteArray settings = "ShowZoneStation=1\r\nShowRegionStation=1\r\nShowHostStation=1\r\n"
                          "ShowNodeStation=1\r\nLoadLastOnStartup="
        + loadLast.toUtf8() + "\r\n";
    if (!lastPath.isEmpty())
        settings += "LastPath=" + path(lastPath).toUtf8() + "\r\n";
    QVERIFY(writeFile(modVelmora::settingsFilePath(), settings));

    frmMain &window = *m_main.window();
    QVERIFY(window.Form_Load());
    QVERIFY(!window.document().isBusy());

    if (opened.isEmpty()) {
        QCOMPARE(window.windowTitle(), u"Velmora"_s);
        QCOMPARE(window.document().store().count(), 0);
        QCOMPARE(modVelmora::GetLastPath(), lastPath.isEmpty() ? m_main.folder().path() : path(lastPath));
        return;
    }
    QCOMPARE(window.windowTitle(), u"Velmora - "_s + opened);
    QCOMPARE(window.document().store().count(), 1 + present.indexOf(opened) + 1);
    QCOMPARE(window.document().path(), path(opened));
    QCOMPARE(modVelmora::GetLastPath(), path(opened)); // what opened is the next start's nodelist
}

// "cd ~/fido; velmora NODELIST.067": the name is taken against the folder the program starts in,
// and the path is absolute wherever it goes, so that the newer list beside it is found and the
// next start opens the list from any folder.
void TestStartup::bareFileNameIsMadeAbsolute()
{
    m_main.folder().write(u"NODELIST.067"_s, nodelistWithNodes(1));
    const QString newer = m_main.folder().write(u"NODELIST.074"_s, nodelistWithNodes(2));
    QVERIFY(setMinutesOld(path(u"NODELIST.067"_s), 60 * 24 * 7));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_main.folder().path()));
    modCommonFunctions::setCommandLine({u"NODELIST.067"_s});
    const bool started = m_main->Form_Load();
    QDir::setCurrent(before);
    QVERIFY(started);

    QCOMPARE(m_main->document().path(), path(u"NODELIST.067"_s));
    QCOMPARE(modVelmora::GetLastPath(), path(u"NODELIST.067"_s));
    QCOMPARE(RecentFiles::read().value(0), path(u"NODELIST.067"_s));
    QCOMPARE(m_main.child<NewerListNotice>("NewerListNotice")->newerList(), newer);
}

// "velmora NODELIST$'\xFF'.067": the list opens as the bytes given and its name shows as best it
// can, but it is kept neither as the next start's list nor among the recent files, and not
// watched: the line at the foot of the window says so.
void TestStartup::nameThatIsNoUtf8()
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(m_main.folder().path()) + "/NODELIST\xFF.067";
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0)
        QSKIP("this file system takes no name that is no UTF-8");
    const QByteArray list = nodelistWithNodes(1);
    QCOMPARE(::write(descriptor, list.constData(), size_t(list.size())), ssize_t(list.size()));
    ::close(descriptor);
    const QString last = m_main.folder().write(u"NODELIST.060"_s, nodelistWithNodes(2));
    modVelmora::SaveLastPath(last);

    modCommonFunctions::setCommandLine({FileNameBytes::decode(name)});
    QVERIFY(m_main->Form_Load());
    QCOMPARE(m_main->document().store().count(), 2);
    QCOMPARE(m_main->windowTitle(), u"Velmora - NODELIST\uFFFD.067"_s);
    QCOMPARE(modVelmora::GetLastPath(), last);
    QVERIFY(RecentFiles::read().isEmpty());
    auto *notice = m_main.child<NewerListNotice>("NewerListNotice");
    QVERIFY(!notice->isHidden());
    QVERIFY(
        notice->findChild<QLabel *>(u"NewerListText"_s)->text().startsWith(u"This file's name is not valid UTF-8"_s));
    QVERIFY(notice->findChild<QPushButton *>(u"NewerListOpen"_s)->isHidden());
    ::unlink(name.constData());
#else
    QSKIP("file names are bytes on Unix");
#endif
}

VELMORA_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
