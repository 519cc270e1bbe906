/*
 * Tests the Help menu commands: the About box's texts, layout, closing keys and web link, the
 * donation command and the manual command. Each test replaces the platform URL opener with a
 * recorder that appends each URL to m_opened and returns m_handOverWorks, so no browser opens and
 * a failed hand-over can be simulated. Each test also pins the error-log clock and makes the
 * fixture folder current, so log lines are byte-exact and land where the test reads them; cleanup
 * restores both hooks. The manual test points the XDG variables into the fixture folder to control
 * which handler the desktop offers for man: addresses, and a scope guard restores them afterwards.
 */
#include "common/AppInfo.h"
#include "common/ErrorLog.h"
#include "settings/modVelmora.h"
#include "tests/support/DialogFrame.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestCase.h"
#include "ui/Platform.h"
#include "ui/frmAbout.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

class TestHelpCommands : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override
    {
        QVERIFY(m_main.start());
        QVERIFY(QDir::setCurrent(m_main.folder().path())); // the error log goes to the current directory
        m_opened.clear();
        m_handOverWorks = true;
        // Reset before every test, so one test's failing hand-over cannot leak into the next.
        Platform::setUrlOpener([this](const QUrl &url) {
            m_opened += url;
            return m_handOverWorks;
        });
        // A fixed clock makes the time stamp in the log line predictable.
        modCommonFunctions::setErrorLogClock([] { return QDateTime(QDate(2010, 1, 4), QTime(13, 5, 9)); });
    }

private Q_SLOTS:
    void cleanup()
    {
        m_main.stop();
        // Passing empty functions restores the default opener and clock.
        Platform::setUrlOpener({});
        modCommonFunctions::setErrorLogClock({});
    }

    void aboutBoxTexts()
    {
        const bool cameUp = runAbout([this](QDialog *box) {
            verifyDialogFrame(box, u"frmAbout"_s, u"About VMR"_s, m_main.window());

            // The title is the trimmed product name followed by the version.
            QCOMPARE(requireChild<QLabel>(box, "lblTitle")->text(),
                     QString::fromUtf16(AppInfo::ProductName).trimmed() + u" version 1.4.100101"_s);
            QCOMPARE(requireChild<QLabel>(box, "lblDesc")->text(), u"Velmora for FIDOnet-type Nodelists"_s);
            QCOMPARE(requireChild<QLabel>(box, "lblCopyright")->text(),
                     QString::fromUtf16(AppInfo::LegalCopyright).trimmed());
            // The maker's addresses show only when the build names real ones, not placeholders.
            const QString support = QString::fromUtf16(AppInfo::ShownSupportAddress);
            // Empty when the build names no support address; otherwise one sentence ending with
            // the address and a full stop.
            QCOMPARE(requireChild<QLabel>(box, "lblDisclaimer")->text(),
                     support.isEmpty() ? QString()
                                       : u"If you have any suggestions or comments regarding this program, please "
                                         u"send an email to "_s
                             + support + u'.');
            QCOMPARE(requireChild<QLabel>(box, "lblWebLink")->text(), QString::fromUtf16(AppInfo::ShownWebAddress));
            // The shown web address never carries the placeholder domain.
            QCOMPARE(QString::fromUtf16(AppInfo::ShownWebAddress).contains(u"example.org"_s), false);
            QVERIFY(requireChild<QLabel>(box, "lblWebLink")->font().underline());
            QCOMPARE(requireChild<QLabel>(box, "lblWebLink")->alignment(), Qt::AlignCenter);
            // In the palette's colour of links: blue in a light palette (tst_palettecontrast tries a dark one).
            QCOMPARE(requireChild<QLabel>(box, "lblWebLink")->foregroundRole(), QPalette::Link);
            // The maker's details are shown as they stand, never read as markup.
            for (const char *name : {"lblTitle", "lblDesc", "lblCopyright", "lblDisclaimer", "lblWebLink"})
                QVERIFY2(requireChild<QLabel>(box, name)->textFormat() == Qt::PlainText, name);

            const auto *ok = requireChild<QPushButton>(box, "cmdOK");
            QCOMPARE(ok->text(), u"OK"_s);
            QVERIFY(ok->isDefault());
            // Two one-pixel lines sit on adjacent rows, y 80 and 81 at 96 DPI, across 328 pixels.
            QVERIFY(requireChild<QWidget>(box, "Line1"));
            QVERIFY(requireChild<QWidget>(box, "Line2"));
            if (box->logicalDpiX() == 96 && box->logicalDpiY() == 96) { // 15 twips a pixel
                QCOMPARE(box->size(), QSize(345, 161));
                QCOMPARE(requireChild<QWidget>(box, "Line1")->geometry(), QRect(8, 80, 328, 1));
                QCOMPARE(requireChild<QWidget>(box, "Line2")->geometry(), QRect(8, 81, 328, 1));
                QCOMPARE(requireChild<QLabel>(box, "lblWebLink")->geometry(), QRect(8, 136, 241, 17));
            }
        });
        QVERIFY(cameUp);
        // Only showing and inspecting the box must open nothing.
        QVERIFY(m_opened.isEmpty());
    }

    void aboutBoxCloses_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on OK
        // clang-format off
        QTest::newRow("OK") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        // clang-format on
    }
    void aboutBoxCloses()
    {
        QFETCH(int, key);
        bool closed = false;
        QVERIFY(runAbout([&](QDialog *box) {
            if (key == 0)
                requireChild<QPushButton>(box, "cmdOK")->click();
            else
                QTest::keyClick(box, Qt::Key(key));
            // Read inside the callback, right after the click or key, while the box still exists.
            closed = !box->isVisible();
        }));
        QVERIFY(closed);
    }

    void webLinkOpensOnADoubleClickOnly()
    {
        QVERIFY(runAbout([this](QDialog *box) {
            QLabel *link = requireChild<QLabel>(box, "lblWebLink");
            // A single click must open nothing; only the double click opens the site, and opens it
            // once.
            QTest::mouseClick(link, Qt::LeftButton);
            QCOMPARE(m_opened.size(), 0);
            QTest::mouseDClick(link, Qt::LeftButton);
            // A site that is a placeholder is not opened.
            const QString site = QString::fromUtf16(AppInfo::ShownWebAddress);
            QCOMPARE(m_opened, site.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(site)});
            QVERIFY(box->isVisible()); // the box stays open
        }));
    }

    void donateOpensTheDonationPage()
    {
        m_main.trigger("mnuHelpDonate");

        QCOMPARE(m_opened.size(), 1);
        // The encoded URL must match exactly: the donation host, the payment script path, then the
        // account and fixed item, note, currency and tax fields.
        const QString expected = QString::fromUtf16(AppInfo::DonationHost) + u"/cgi-bin/webscr?cmd=_xclick&business="_s
            + QString::fromUtf16(AppInfo::DonationAccount)
            + u"&item_name=Velmora%20Donation&no_note=1&currency_code=USD&tax=0"_s;
        QCOMPARE(QString::fromUtf8(m_opened.constFirst().toEncoded()), expected);
        // Confirms that the host part adds no path of its own.
        QCOMPARE(m_opened.constFirst().path(), u"/cgi-bin/webscr"_s);
        // No error log is written when the hand-over succeeds.
        QVERIFY(!QFile::exists(m_main.folder().filePath(u"QX7ERROR.LOG"_s)));
    }

    void donateLogsAFailedHandOver()
    {
        m_handOverWorks = false;
        m_main.trigger("mnuHelpDonate");
        // Two failures must give two identical lines, so the log is appended to rather than
        // overwritten.
        m_main.trigger("mnuHelpDonate");

        // Each line holds a day and time stamp, the program and version, the form and handler,
        // then the message, ending in CRLF.
        const QByteArray line = "Mon 2010-01-04 13:05:09 tst_helpcommands v1.4.100101  frmMain mnuHelpDonate_Click - "
                                "The donation page could not be handed to the web browser.\r\n";
        QFile log(m_main.folder().filePath(u"QX7ERROR.LOG"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), line + line);
        QVERIFY(!QApplication::activeModalWidget()); // the user is told nothing
    }

    void manualOpensWhereTheDesktopReadsIt_data()
    {
        // The association file is written relative to the fixture root, under the XDG data or
        // config folder.
        QTest::addColumn<QString>("association"); // a file of the desktop's, "" for none
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("readmeInstalled");
        QTest::addColumn<QString>("opened"); // "" for none: a message box says where the manual is

        // Maps the man: scheme to a handler, so the first row opens the man: address.
        const QByteArray cache = "[MIME Cache]\ntext/plain=gedit.desktop;\nx-scheme-handler/man=yelp.desktop;\n";
        // clang-format off
        QTest::newRow("the desktop's help viewer") << "data/applications/mimeinfo.cache" << cache << true << "man:velmora(1)";
        QTest::newRow("the user's own choice") << "config/mimeapps.list" << QByteArray("[Default Applications]\nx-scheme-handler/man=khelpcenter.desktop\n") << false << "man:velmora(1)";
        // Only the help: scheme is mapped, so the command falls back to the installed README.
        QTest::newRow("no viewer: the README installed") << "data/applications/mimeinfo.cache" << QByteArray("[MIME Cache]\nx-scheme-handler/help=yelp.desktop;\n") << true << "README";
        // An empty handler counts as no association.
        QTest::newRow("an association to nothing") << "config/mimeapps.list" << QByteArray("[Added Associations]\nx-scheme-handler/man=\n") << true << "README";
        // With neither a handler nor a README, a message box tells the user where the manual is.
        QTest::newRow("neither") << "" << QByteArray() << false << "";
        // clang-format on
    }
    // Help > Manual (F1) opens the manual pages where the desktop reads man: addresses, else the
    // README installed beside the program, else says where the manual is.
    void manualOpensWhereTheDesktopReadsIt()
    {
        QFETCH(QString, association);
        QFETCH(QByteArray, lines);
        QFETCH(bool, readmeInstalled);
        QFETCH(QString, opened);
        const QString root = m_main.folder().path();
        // All four XDG variables point inside the fixture, so the host desktop's own associations
        // cannot affect the result; the system and etc folders are never created.
        const QList<std::pair<const char *, QString>> desktop = {{"XDG_DATA_HOME", root + u"/data"_s},
                                                                 {"XDG_DATA_DIRS", root + u"/system"_s},
                                                                 {"XDG_CONFIG_HOME", root + u"/config"_s},
                                                                 {"XDG_CONFIG_DIRS", root + u"/etc"_s}};
        QList<std::pair<const char *, QByteArray>> before;
        for (const auto &[name, value] : desktop) {
            before.append({name, qgetenv(name)});
            qputenv(name, QFile::encodeName(value));
        }
        // Runs on every exit, including an early return from a failed QVERIFY.
        const auto restore = qScopeGuard([&before] {
            for (const auto &[name, value] : before)
                qputenv(name, value);
        });
        if (!association.isEmpty()) {
            QVERIFY(QDir(root).mkpath(QFileInfo(association).path()));
            m_main.folder().write(association, lines);
        }
        QVERIFY(QDir(root).mkpath(u"bin"_s));
        // The test expects the README at the program folder's parent plus share/doc/velmora.
        modVelmora::setProgramDirectory(root + u"/bin"_s);
        const QString readme = root + u"/share/doc/velmora/README.md"_s;
        if (readmeInstalled) {
            QVERIFY(QDir(root).mkpath(u"share/doc/velmora"_s));
            m_main.folder().write(u"share/doc/velmora/README.md"_s, "# Velmora\n");
        }

        MessageBoxRecorder boxes;
        // F1 comes from the standard HelpContents key sequence.
        QCOMPARE(m_main.child<QAction>("mnuHelpManual")->shortcut(), QKeySequence(QKeySequence::HelpContents));
        m_main.trigger("mnuHelpManual");
        if (opened.isEmpty()) {
            QVERIFY(m_opened.isEmpty());
            QCOMPARE(boxes.shown().size(), 1);
            // The box is found by its object name, and its text must name the man command.
            QCOMPARE(boxes.shown().first().request.objectName, u"manualBox"_s);
            QVERIFY(boxes.shown().first().request.text.contains(u"man velmora"_s));
        } else {
            // The README is handed over as a local file URL, and no message box appears.
            QCOMPARE(m_opened, QList<QUrl>{opened == u"README"_s ? QUrl::fromLocalFile(readme) : QUrl(opened)});
            QVERIFY(boxes.shown().isEmpty());
        }
    }

private:
    [[nodiscard]] bool runAbout(const std::function<void(QDialog *)> &drive)
    {
        return driveModal<frmAbout>([this] { m_main.trigger("mnuHelpAbout"); }, [&](frmAbout *box) { drive(box); });
    }

    MainWindowFixture m_main;
    // Every URL handed to the platform opener, in order.
    QList<QUrl> m_opened;
    // What the recording opener returns; false simulates a browser hand-over that fails.
    bool m_handOverWorks = true;
};

VELMORA_TEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
