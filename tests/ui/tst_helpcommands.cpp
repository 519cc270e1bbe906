#include "AppInfo.h"
#include "ErrorLog.h"
#include "ModalDriver.h"
#include "Platform.h"
#include "TestCase.h"
#include "frmAbout.h"
#include "frmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestHelpCommands : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir::setCurrent(m_dir->path())); // the error log goes to the current directory
        m_opened.clear();
        m_handOverWorks = true;
        Platform::setUrlOpener([this](const QUrl &url) {
            m_opened += url;
            return m_handOverWorks;
        });
        modCommonFunctions::setErrorLogClock([] { return QDateTime(QDate(2010, 1, 4), QTime(13, 5, 9)); });

        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_window.reset();
        Platform::setUrlOpener({});
        modCommonFunctions::setErrorLogClock({});
    }

    void aboutBoxTexts()
    {
        const bool cameUp = runAbout([this](QDialog *box) {
            QCOMPARE(box->objectName(), u"frmAbout"_s);
            QCOMPARE(box->windowTitle(), u"About VMR"_s);
            QCOMPARE(box->parentWidget(), m_window.get());
            QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QCOMPARE(box->minimumSize(), box->maximumSize());

            QCOMPARE(label(box, "lblTitle")->text(),
                     QString::fromUtf16(AppInfo::ProductName).trimmed() + u" version 1.4.100101"_s);
            QCOMPARE(label(box, "lblDesc")->text(), u"Velmora for FIDOnet-type Nodelists"_s);
            QCOMPARE(label(box, "lblCopyright")->text(), QString::fromUtf16(AppInfo::LegalCopyright).trimmed());
            QCOMPARE(label(box, "lblDisclaimer")->text(),
                     u"If you have any suggestions or comments regarding this program, please send an email to "_s
                         + QString::fromUtf16(AppInfo::SupportAddress) + u'.');
            QCOMPARE(label(box, "lblWebLink")->text(), QString::fromUtf16(AppInfo::WebAddress));
            QVERIFY(label(box, "lblWebLink")->font().underline());
            QCOMPARE(label(box, "lblWebLink")->alignment(), Qt::AlignCenter);
            QCOMPARE(label(box, "lblWebLink")->palette().color(QPalette::WindowText), QColor(Qt::blue));
            // The maker's details are shown as they stand, never read as markup.
            for (const char *name : {"lblTitle", "lblDesc", "lblCopyright", "lblDisclaimer", "lblWebLink"})
                QVERIFY2(label(box, name)->textFormat() == Qt::PlainText, name);

            const auto *ok = box->findChild<QPushButton *>(u"cmdOK"_s);
            QCOMPARE(ok->text(), u"OK"_s);
            QVERIFY(ok->isDefault());
            QVERIFY(box->findChild<QWidget *>(u"Line1"_s));
            QVERIFY(box->findChild<QWidget *>(u"Line2"_s));
            if (box->logicalDpiX() == 96 && box->logicalDpiY() == 96) { // 15 twips a pixel
                QCOMPARE(box->size(), QSize(345, 161));
                QCOMPARE(box->findChild<QWidget *>(u"Line1"_s)->geometry(), QRect(8, 80, 328, 1));
                QCOMPARE(box->findChild<QWidget *>(u"Line2"_s)->geometry(), QRect(8, 81, 328, 1));
                QCOMPARE(label(box, "lblWebLink")->geometry(), QRect(8, 136, 241, 17));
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
        runAbout([&](QDialog *box) {
            if (key == 0)
                box->findChild<QPushButton *>(u"cmdOK"_s)->click();
            else
                QTest::keyClick(box, Qt::Key(key));
            closed = !box->isVisible();
        });
        QVERIFY(closed);
    }

    void webLinkOpensOnADoubleClickOnly()
    {
        runAbout([this](QDialog *box) {
            QLabel *link = label(box, "lblWebLink");
            QTest::mouseClick(link, Qt::LeftButton);
            QCOMPARE(m_opened.size(), 0);
            QTest::mouseDClick(link, Qt::LeftButton);
            QCOMPARE(m_opened, QList<QUrl>{QUrl(QString::fromUtf16(AppInfo::WebAddress))});
            QVERIFY(box->isVisible()); // the box stays open
        });
    }

    void donateOpensTheDonationPage()
    {
        m_window->findChild<QAction *>(u"mnuHelpDonate"_s)->trigger();

        QCOMPARE(m_opened.size(), 1);
        const QString expected = QString::fromUtf16(AppInfo::DonationHost) + u"/cgi-bin/webscr?cmd=_xclick&business="_s
            + QString::fromUtf16(AppInfo::DonationAccount)
            + u"&item_name=Velmora%20Donation&no_note=1&currency_code=USD&tax=0"_s;
        QCOMPARE(QString::fromUtf8(m_opened.constFirst().toEncoded()), expected);
        QCOMPARE(m_opened.constFirst().path(), u"/cgi-bin/webscr"_s);
        QVERIFY(!QFile::exists(m_dir->filePath(u"QX7ERROR.LOG"_s)));
    }

    void donateLogsAFailedHandOver()
    {
        m_handOverWorks = false;
        m_window->findChild<QAction *>(u"mnuHelpDonate"_s)->trigger();
        m_window->findChild<QAction *>(u"mnuHelpDonate"_s)->trigger();

        const QByteArray line = "Mon 2010-01-04 13:05:09 tst_helpcommands v1.4.100101  frmMain mnuHelpDonate_Click - "
                                "The donation page could not be handed to the web browser.\r\n";
        QFile log(m_dir->filePath(u"QX7ERROR.LOG"_s));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), line + line);
        QVERIFY(!QApplication::activeModalWidget()); // the user is told nothing
    }

private:
    bool runAbout(const std::function<void(QDialog *)> &drive)
    {
        return driveModal<frmAbout>([this] { m_window->findChild<QAction *>(u"mnuHelpAbout"_s)->trigger(); },
                                    [&](frmAbout *box) { drive(box); });
    }
    static QLabel *label(QDialog *box, const char *name) { return box->findChild<QLabel *>(QLatin1StringView(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
    QList<QUrl> m_opened;
    bool m_handOverWorks = true;
};

VELMORA_TEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
