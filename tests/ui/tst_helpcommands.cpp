#include "common/AppInfo.h"
#include "common/ErrorLog.h"
#include "tests/support/DialogFrame.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestCase.h"
#include "ui/Platform.h"
#include "ui/frmAbout.h"
#include "ui/frmMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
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
        Platform::setUrlOpener([this](const QUrl &url) {
            m_opened += url;
            return m_handOverWorks;
        });
        modCommonFunctions::setErrorLogClock([] { return QDateTime(QDate(2010, 1, 4), QTime(13, 5, 9)); });
    }

private Q_SLOTS:
    void cleanup()
    {
        m_main.stop();
        Platform::setUrlOpener({});
        modCommonFunctions::setErrorLogClock({});
    }

    void aboutBoxTexts()
    {
        const bool cameUp = runAbout([this](QDialog *box) {
            verifyDialogFrame(box, u"frmAbout"_s, u"About VMR"_s, m_main.window());

            QCOMPARE(requireChild<QLabel>(box, "lblTitle")->text(),
                     QString::fromUtf16(AppInfo::ProductName).trimmed() + u" version 1.4.100101"_s);
            QCOMPARE(requireChild<QLabel>(box, "lblDesc")->text(), u"Velmora for FIDOnet-type Nodelists"_s);
            QCOMPARE(requireChild<QLabel>(box, "lblCopyright")->text(),
                     QString::fromUtf16(AppInfo::LegalCopyright).trimmed());
            // The maker's addresses show only when the build names real ones, not placeholders.
            const QString support = QString::fromUtf16(AppInfo::ShownSupportAddress);
            QCOMPARE(requireChild<QLabel>(box, "lblDisclaimer")->text(),
                     support.isEmpty() ? QString()
                                       : u"If you have any suggestions or comments regarding this program, please "
                                         u"send an email to "_s
                             + support + u'.');
            QCOMPARE(requireChild<QLabel>(box, "lblWebLink")->text(), QString::fromUtf16(AppInfo::ShownWebAddress));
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
            closed = !box->isVisible();
        }));
        QVERIFY(closed);
    }

    void webLinkOpensOnADoubleClickOnly()
    {
        QVERIFY(runAbout([this](QDialog *box) {
            QLabel *link = requireChild<QLabel>(box, "lblWebLink");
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
        const QString expected = QString::fromUtf16(AppInfo::DonationHost) + u"/cgi-bin/webscr?cmd=_xclick&business="_s
            + QString::fromUtf16(AppInfo::DonationAccount)
            + u"&item_name=Velmora%20Donation&no_note=1&currency_code=USD&tax=0"_s;
        QCOMPARE(QString::fromUtf8(m_opened.constFirst().toEncoded()), expected);
        QCOMPARE(m_opened.constFirst().path(), u"/cgi-bin/webscr"_s);
        QVERIFY(!QFile::exists(m_main.folder().filePath(u"QX7ERROR.LOG"_s)));
    }

    void donateLogsAFailedHandOver()
    {
        m_handOverWorks = false;
        m_main.trigger("mnuHelpDonate");
        m_main.trigger("mnuHelpDonate");

        const QByteArray line = "Mon 2010-01-04 13:05:09 tst_helpcommands v1.4.100101  frmMain mnuHelpDonate_Click - "
                                "The donation page could not be handed to the web browser.\r\n";
        QFile log(m_main.folder().filePath(u"QX7ERROR.LOG"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), line + line);
        QVERIFY(!QApplication::activeModalWidget()); // the user is told nothing
    }

private:
    [[nodiscard]] bool runAbout(const std::function<void(QDialog *)> &drive)
    {
        return driveModal<frmAbout>([this] { m_main.trigger("mnuHelpAbout"); }, [&](frmAbout *box) { drive(box); });
    }

    MainWindowFixture m_main;
    QList<QUrl> m_opened;
    bool m_handOverWorks = true;
};

VELMORA_TEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
