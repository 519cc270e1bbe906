#include "DesignFont.h"
#include "FormDesign.h"
#include "MainWindowFixture.h"
#include "TestCase.h"
#include "frmAbout.h"
#include "frmConfig.h"
#include "frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

// The face of the windows, chosen by measuring their captions, so that none is cut off even
// where no face of Tahoma's width is installed.
class TestDesignFont : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void noCaptionIsCut_data();
    void noCaptionIsCut();

private:
    // The captions of the window's controls that do not show whole in their place.
    static QStringList cutCaptions(const QWidget *window);

    MainWindowFixture m_main;
};

void TestDesignFont::cleanup()
{
    m_main.stop();
    DesignFont::setCandidates({});
}

QStringList TestDesignFont::cutCaptions(const QWidget *window)
{
    QStringList cut;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        const QRect room = label->contentsRect();
        const QFontMetrics metrics = label->fontMetrics();
        const bool fits = label->wordWrap()
            ? metrics.boundingRect(room, Qt::TextWordWrap, label->text()).height() <= room.height()
            : metrics.horizontalAdvance(label->text()) <= room.width();
        if (!fits)
            cut.append(label->objectName());
    }
    for (const QCheckBox *box : window->findChildren<QCheckBox *>()) {
        if (box->sizeHint().width() > box->width())
            cut.append(box->objectName());
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        if (button->isVisibleTo(window)
            && button->fontMetrics().horizontalAdvance(button->text()) + margins > button->width())
            cut.append(button->objectName());
    }
    for (const QGroupBox *frame : window->findChildren<QGroupBox *>()) {
        // The caption stands 6 pixels in, with 2 on either side.
        if (frame->fontMetrics().horizontalAdvance(frame->title()) + 16 > frame->width())
            cut.append(frame->objectName());
    }
    return cut;
}

void TestDesignFont::noCaptionIsCut_data()
{
    QTest::addColumn<QString>("face"); // the only face offered; empty: Tahoma and its stand-ins

    // clang-format off
    QTest::newRow("Tahoma or a stand-in") << "";
    QTest::newRow("wide: DejaVu Sans") << "DejaVu Sans";
    QTest::newRow("wider: DejaVu Serif") << "DejaVu Serif";
    QTest::newRow("widest: DejaVu Sans Mono") << "DejaVu Sans Mono";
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
    QCOMPARE(cutCaptions(m_main.window()), QStringList());

    frmConfig configuration(m_main.window(), m_main->options());
    QCOMPARE(cutCaptions(&configuration), QStringList());
    // It fits as designed: the dialog did not have to grow for a caption.
    QCOMPARE(configuration.width(), FormDesign::pixelsX(&configuration, 2655));

    frmAbout about(m_main.window());
    QCOMPARE(cutCaptions(&about), QStringList());
}

VELMORA_TEST_MAIN(TestDesignFont)
#include "tst_designfont.moc"
