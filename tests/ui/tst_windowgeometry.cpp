/*
 * Checks that the main window's size, place and maximised state are stored when it closes and
 * given back on the next load, and that a stored place the screen cannot show is brought onto it.
 * Each test runs on a window that MainWindowFixture starts unshown before it and stops after it;
 * the test loads the form and waits for the window to be exposed. Stored values are read through
 * WindowGeometrySetting and written raw as five comma-separated numbers: left, top, width, height,
 * and 0 or 1 for maximised.
 */
#include "settings/SettingsFile.h"
#include "settings/WindowGeometrySetting.h"
#include "settings/modVelmora.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestCase.h"
#include "ui/FormDesign.h"
#include "ui/WindowLayout.h"
#include "ui/frmMain.h"

#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

// The main window comes back with the size, place and maximised state it was left in, always
// within the screen's available area; the first start keeps the design's size.
class TestWindowGeometry : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override { QVERIFY(m_main.start(MainWindowFixture::Show::Not)); }

private Q_SLOTS:
    void cleanup() { m_main.stop(); }

    void firstStartKeepsTheDesignSize()
    {
        QVERIFY(m_main->Form_Load());
        QVERIFY(QTest::qWaitForWindowExposed(m_main.window()));
        // The expected size is the design's inner area in pixels, with the menu bar's height hint
        // added, since the window's size includes the menu bar.
        const int width = FormDesign::pixelsX(m_main.window(), DesignInnerWidth);
        const int height = FormDesign::pixelsY(m_main.window(), DesignInnerHeight)
            + m_main->menuBar()->sizeHint().height();
        QCOMPARE(m_main->size(), QSize(width, height));
        // Centred, to the pixel that halving an odd size leaves.
        const QPoint offCentre = m_main->frameGeometry().center() - available().center();
        QVERIFY2(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2,
                 qPrintable(u"%1, %2"_s.arg(offCentre.x()).arg(offCentre.y())));
        // Loading stores nothing; the geometry is stored when the window closes.
        QVERIFY(!WindowGeometrySetting::read());
    }

    void leftAsItWas_data()
    {
        QTest::addColumn<QRect>("left");
        QTest::addColumn<bool>("maximised");
        // clang-format off
        QTest::newRow("moved and resized") << QRect(30, 40, 500, 420) << false;
        // Both rows leave the same rectangle, so only the maximised state differs.
        QTest::newRow("maximised") << QRect(30, 40, 500, 420) << true;
        // clang-format on
    }
    void leftAsItWas()
    {
        QFETCH(QRect, left);
        QFETCH(bool, maximised);
        QVERIFY(m_main->Form_Load());
        QVERIFY(QTest::qWaitForWindowExposed(m_main.window()));
        // Set before maximising, the rectangle becomes the normal geometry that a maximised window
        // keeps behind its state.
        m_main->setGeometry(left);
        if (maximised)
            m_main->showMaximized();
        QTRY_COMPARE(m_main->isMaximized(), maximised);
        QVERIFY(m_main->close());
        const std::optional<WindowGeometrySetting::Geometry> stored = WindowGeometrySetting::read();
        QVERIFY(stored);
        // Even when maximised, the stored rectangle is the one set, not the maximised frame.
        QCOMPARE(stored->normal, left);
        QCOMPARE(stored->maximised, maximised);

        // A second window loads from what the first stored; when maximised, its geometry is the
        // screen's, so its normal geometry is compared.
        frmMain next;
        QVERIFY(next.Form_Load());
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QTRY_COMPARE(next.isMaximized(), maximised);
        QCOMPARE(maximised ? next.normalGeometry() : next.geometry(), left);
    }

    // A place that the screen cannot show any more is brought onto it.
    void broughtWithinTheScreen_data()
    {
        // Written straight to the settings file, past WindowGeometrySetting, so a place off the
        // screen can be stored.
        QTest::addColumn<QString>("stored");
        // clang-format off
        QTest::newRow("beyond the right and bottom") << "5000,4000,500,420,0";
        QTest::newRow("above and left of it") << "-900,-700,500,420,0";
        QTest::newRow("larger than the screen") << "-100,-50,5000,4000,0";
        // clang-format on
    }
    void broughtWithinTheScreen()
    {
        QFETCH(QString, stored);
        QVERIFY(modCommonFunctions::WriteSetting(u"WindowGeometry"_s, stored, modVelmora::settingsFilePath()));
        QVERIFY(m_main->Form_Load());
        QVERIFY(QTest::qWaitForWindowExposed(m_main.window()));
        // Polled, as the window may be moved after it is exposed; the frame geometry counts the
        // decoration.
        QTRY_VERIFY(available().contains(m_main->frameGeometry()));
        // What fits keeps its size.
        const QStringList numbers = stored.split(u',');
        // Only the width is checked for fit: the 500-wide rows expect 500 by 420, and the
        // 5000-wide row is held only to containment.
        if (numbers.at(2).toInt() < available().width())
            QCOMPARE(m_main->size(), QSize(numbers.at(2).toInt(), numbers.at(3).toInt()));
    }

    void storedValuesThatAreNoGeometry_data()
    {
        // Each row breaks one rule: five numbers, all whole, a width other than zero, a last
        // number of 0 or 1.
        QTest::addColumn<QString>("stored");
        // clang-format off
        QTest::newRow("four numbers") << "10,10,400,400";
        QTest::newRow("a word") << "10,10,wide,400,0";
        QTest::newRow("no width") << "10,10,0,400,0";
        QTest::newRow("maximised neither 0 nor 1") << "10,10,400,400,2";
        // clang-format on
    }
    void storedValuesThatAreNoGeometry()
    {
        QFETCH(QString, stored);
        QVERIFY(modCommonFunctions::WriteSetting(u"WindowGeometry"_s, stored, modVelmora::settingsFilePath()));
        // Any of these makes read give nothing rather than part of a geometry.
        QVERIFY(!WindowGeometrySetting::read());
    }

private:
    // The screen's area less what the platform reserves, such as task bars.
    QRect available() const { return m_main->screen()->availableGeometry(); }

    MainWindowFixture m_main;
};

VELMORA_TEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
