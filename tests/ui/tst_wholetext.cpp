#include "tests/support/ArchiveBuilder.h"
#include "tests/support/CutTexts.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PublishedLists.h"
#include "tests/support/TestCase.h"
#include "ui/DesignFont.h"
#include "ui/ListInformationDialog.h"
#include "ui/Platform.h"
#include "ui/frmMain.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using CutTexts::cutTexts;

// Opens one of the program's dialogs as the user does, in the window given.
using DialogOpening = std::function<void(MainWindowFixture &)>;
Q_DECLARE_METATYPE(DialogOpening)

// Every text of the main window and of each dialog shows whole, whatever face stands in for the
// windows' Tahoma. tests/ui/fontset-xvfb.sh runs this under Xvfb with only the fonts of a font set
// installed, on a screen of the DPI it names in VELMORA_TEST_DPI; elsewhere it runs with the fonts
// the system has.
class TestWholeText : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void mainWindow();
    void listInformation();
    void modalDialogs_data();
    void modalDialogs();

private:
    // The path of a file of that name in the program's directory, with these bytes.
    QString write(const QString &name, const QByteArray &bytes) const;
    // The width the window's title takes on a title bar: in the desktop's title font, bold as
    // title bars draw it, between the title bar's buttons (up to three on either side of a title
    // centred between them).
    static int titleBarWidth(const QWidget *window);

    MainWindowFixture m_main;
};

void TestWholeText::initTestCase()
{
    // Qt Test has fonts measured at 96 DPI whatever the screen's; the program measures them at the
    // screen's logical DPI, as here.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const qreal dpi = screen->logicalDotsPerInchY() * screen->devicePixelRatio();
    if (qEnvironmentVariableIsSet("VELMORA_TEST_DPI"))
        QCOMPARE(qRound(dpi), qEnvironmentVariableIntValue("VELMORA_TEST_DPI"));
    const QFont face = DesignFont::face();
    qInfo("%g DPI, laid out at %g: %s %g pt, stretch %d", dpi, screen->logicalDotsPerInchY(),
          qPrintable(QFontInfo(face).family()), face.pointSizeF(), face.stretch());
}

void TestWholeText::cleanup()
{
    m_main.stop();
    Platform::setSaveFileDialog({});
}

QString TestWholeText::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_main.folder().path() + u'/' + name;
    return writeFile(path, bytes) ? path : QString();
}

int TestWholeText::titleBarWidth(const QWidget *window)
{
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + 2 * 3 * button;
}

void TestWholeText::mainWindow()
{
    QVERIFY(m_main.start());
    QStringList cut = cutTexts(m_main.window());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    // The panes beyond the design, shown.
    m_main.trigger("mnuViewEntryDetails");
    m_main.trigger("mnuViewFindResults");
    cut = cutTexts(m_main.window());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    // Changes and History, tabs beside Find Results; History tells how to fill an empty store.
    for (const char *pane : {"mnuViewChanges", "mnuViewHistory"}) {
        m_main.trigger(pane);
        QTRY_VERIFY(!m_main.child<QLabel>("HistoryCaption")->text().isEmpty()
                    || pane != std::string_view("mnuViewHistory"));
        // The answer comes from another thread: the layout follows it.
        QTRY_VERIFY2((cut = cutTexts(m_main.window())).isEmpty(), qPrintable(cut.join(u"; "_s)));
    }
}

void TestWholeText::listInformation()
{
    QVERIFY(m_main.start());
    QVERIFY(m_main.load(write(u"NODELIST.365"_s, publishedList("NODELIST.365"))));
    m_main.trigger("mnuFileListInformation");
    auto *dialog = m_main->findChild<ListInformationDialog *>(u"ListInformationDialog"_s);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QStringList cut = cutTexts(dialog);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

void TestWholeText::modalDialogs_data()
{
    QTest::addColumn<QString>("dialog"); // its object name
    QTest::addColumn<DialogOpening>("open");

    QTest::newRow("configuration") << u"frmConfig"_s
                                   << DialogOpening([](MainWindowFixture &main) { main.trigger("mnuSettingsConfig"); });
    QTest::newRow("About") << u"frmAbout"_s
                           << DialogOpening([](MainWindowFixture &main) { main.trigger("mnuHelpAbout"); });
    QTest::newRow("member chooser") << u"MemberChooser"_s << DialogOpening([this](MainWindowFixture &main) {
        const QByteArray list = publishedList("NODELIST.365");
        main->document().setPath(
            write(u"weekly.zip"_s,
                  ArchiveBuilder("zip").addFile(u"README.TXT"_s, "read me\r\n").addFile(u"week.txt"_s, list).finish()));
        main->LoadNodelist();
    });
    QTest::newRow("version box") << u"versionBox"_s << DialogOpening([](MainWindowFixture &main) {
        modCommonFunctions::setCommandLine({u"/VER"_s});
        QVERIFY(!main->Form_Load());
    });
    QTest::newRow("no more matches") << u""_s << DialogOpening([this](MainWindowFixture &main) {
        QVERIFY(main.load(write(u"NODELIST.365"_s, publishedList("NODELIST.365"))));
        main.child<QLineEdit>("AddressSearch")->setText(u"nothing of the kind"_s);
        main.child<QPushButton>("cmdSearch")->click();
    });
    QTest::newRow("archive refused") << u"archiveRefusedBox"_s << DialogOpening([this](MainWindowFixture &main) {
        main->document().setPath(write(u"NODELIST.J65"_s, publishedList("NODELIST.J65")));
        main->LoadNodelist();
    });
    QTest::newRow("confirm replace") << u"confirmReplaceBox"_s << DialogOpening([this](MainWindowFixture &main) {
        const QString path = write(u"NODELIST.365"_s, publishedList("NODELIST.365"));
        QVERIFY(main.load(path));
        Platform::setSaveFileDialog([path](QWidget *, const Platform::SaveFileRequest &) { return path; });
        main.trigger("mnuFileSaveAs");
    });
}

// Each dialog as it comes up; a message box also as wide as its title needs on a title bar.
void TestWholeText::modalDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(DialogOpening, open);
    QVERIFY(m_main.start());

    QString shown;
    QStringList cut;
    int narrowerThanTitle = 0;
    QVERIFY(driveModal<QDialog>([&] { open(m_main); },
                                [&](QDialog *window) {
                                    shown = window->objectName();
                                    cut = cutTexts(window);
                                    if (qobject_cast<QMessageBox *>(window))
                                        narrowerThanTitle = std::max(0, titleBarWidth(window) - window->width());
                                }));
    QCOMPARE(shown, dialog);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    QCOMPARE(narrowerThanTitle, 0);
}

VELMORA_TEST_MAIN(TestWholeText)
#include "tst_wholetext.moc"
