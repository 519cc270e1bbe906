#include "tests/support/CutTexts.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestCase.h"
#include "ui/DesignFont.h"
#include "ui/FormDesign.h"
#include "ui/frmAbout.h"
#include "ui/frmConfig.h"
#include "ui/frmMain.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using CutTexts::cutTexts;

// The face of the windows, chosen by measuring their captions, so that none is cut off, in width
// or in height, even where no face of Tahoma's width and height is installed.
class TestDesignFont : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void noCaptionIsCut_data();
    void noCaptionIsCut();

private:
    MainWindowFixture m_main;
};

void TestDesignFont::cleanup()
{
    m_main.stop();
    DesignFont::setCandidates({});
}

void TestDesignFont::noCaptionIsCut_data()
{
    QTest::addColumn<QString>("face"); // the only face offered; empty: Tahoma and its stand-ins

    // clang-format off
    QTest::newRow("Tahoma or a stand-in") << "";
    QTest::newRow("wide: DejaVu Sans") << "DejaVu Sans";
    QTest::newRow("wider: DejaVu Serif") << "DejaVu Serif";
    QTest::newRow("widest: DejaVu Sans Mono") << "DejaVu Sans Mono";
    QTest::newRow("narrow but tall: Nimbus Sans Narrow") << "Nimbus Sans Narrow"; // URW base35
    QTest::newRow("the desktop's own face") << QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    // clang-format on
}

void TestDesignFont::noCaptionIsCut()
{
    QFETCH(QString, face);
    if (!face.isEmpty()) {
        if (!QFontDatabase::hasFamily(face))
            QSKIP("the face is not installed");
        DesignFont::setCandidates({face});
    }

    const QFont chosen = DesignFont::face();
    QVERIFY(DesignFont::fitsTheDesign(chosen));
    if (!face.isEmpty()) {
        // The face offered stays the face, only narrowed (or made smaller) as far as needed.
        QCOMPARE(QFontInfo(chosen).family(), QFontInfo(QFont(face)).family());
        QVERIFY(chosen.pointSizeF() >= 6);
        QFont wide(face);
        wide.setPointSizeF(8.25);
        if (!DesignFont::fitsTheDesign(wide)) {
            QVERIFY(chosen.stretch() < QFont::Unstretched || chosen.pointSizeF() < 8.25);
            // Not narrower than needed: one step wider no longer fits.
            if (chosen.stretch() != QFont::AnyStretch && chosen.stretch() < QFont::Unstretched - 1
                && chosen.pointSizeF() == 8.25) {
                QFont wider = chosen;
                wider.setStretch(chosen.stretch() + 1);
                QVERIFY(!DesignFont::fitsTheDesign(wider));
            }
        }
    }

    QVERIFY(m_main.start());
    QCOMPARE(m_main->font(), FormDesign::font());
    QCOMPARE(cutTexts(m_main.window()), QStringList());

    frmConfig configuration(m_main.window(), m_main->options());
    QCOMPARE(cutTexts(&configuration), QStringList());
    // It fits as designed: the dialog did not have to grow for a caption.
    QCOMPARE(configuration.width(), FormDesign::pixelsX(&configuration, 2655));

    frmAbout about(m_main.window());
    QCOMPARE(cutTexts(&about), QStringList());
}

VELMORA_TEST_MAIN(TestDesignFont)
#include "tst_designfont.moc"
