#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestCase.h"
#include "ui/frmAbout.h"
#include "ui/frmConfig.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The relative luminance of a colour of the sRGB space, as the Web Content Accessibility
// Guidelines define it.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The contrast ratio of two colours, from 1 (none) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The least contrast text may have: WCAG's level AA for text of normal size.
constexpr double LeastContrast = 4.5;

// A dark palette whose own text and link colours are readable on its window colour.
QPalette darkPalette()
{
    QPalette palette(QColor(0x3c, 0x3f, 0x41), QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    palette.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    return palette;
}

// The colour of the pixel of the image that stands out most from `background`: the text's own
// colour where a stroke covers a whole pixel.
QColor strongestInk(const QImage &image, const QColor &background)
{
    QColor strongest = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (contrast(pixel, background) > contrast(strongest, background))
                strongest = pixel;
        }
    }
    return strongest;
}

} // namespace

// Text in the program's windows takes its colours from the palette, so that it can be read in a
// dark palette as in a light one.
class TestPaletteContrast : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void aboutBoxIsReadable_data();
    void aboutBoxIsReadable();
    void everyCaptionIsReadable_data();
    void everyCaptionIsReadable();

private:
    MainWindowFixture m_main;
    QPalette m_applicationPalette;
};

void TestPaletteContrast::initTest()
{
    m_applicationPalette = QApplication::palette();
    QVERIFY(m_main.start());
}

void TestPaletteContrast::cleanup()
{
    m_main.stop();
    QApplication::setPalette(m_applicationPalette);
}

void TestPaletteContrast::aboutBoxIsReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::style()->standardPalette();
    QTest::newRow("dark") << darkPalette();
}

void TestPaletteContrast::aboutBoxIsReadable()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    frmAbout box(m_main.window());
    const QColor background = box.palette().color(QPalette::Window);

    const struct
    {
        const char *name;
        QPalette::ColorRole role;
    } texts[] = {{"lblTitle", QPalette::WindowText},
                 {"lblDesc", QPalette::WindowText},
                 {"lblCopyright", QPalette::WindowText},
                 {"lblDisclaimer", QPalette::WindowText},
                 {"lblWebLink", QPalette::Link}};
    for (const auto &text : texts) {
        auto *label = requireChild<QLabel>(&box, text.name);
        const QColor colour = label->palette().color(label->foregroundRole());
        QCOMPARE(colour, palette.color(text.role));
        QVERIFY2(contrast(colour, background) >= LeastContrast, text.name);
        // A build with placeholder addresses shows none: nothing is painted there.
        if (label->text().isEmpty())
            continue;
        // What is painted, too: no style sheet or colour of its own stands in the way.
        const QImage painted = label->grab().toImage();
        QCOMPARE(painted.pixelColor(0, 0).rgb(), background.rgb());
        QVERIFY2(contrast(strongestInk(painted, background), background) >= LeastContrast,
                 qPrintable(u"%1: %2"_s.arg(QLatin1StringView(text.name))
                                .arg(contrast(strongestInk(painted, background), background))));
    }

    // The etched rule: the palette's shadow and light colours, not a fixed white.
    QCOMPARE(requireChild<QWidget>(&box, "Line1")->grab().toImage().pixelColor(0, 0).rgb(),
             palette.color(QPalette::Dark).rgb());
    QCOMPARE(requireChild<QWidget>(&box, "Line2")->grab().toImage().pixelColor(0, 0).rgb(),
             palette.color(QPalette::Light).rgb());
}

void TestPaletteContrast::everyCaptionIsReadable_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << u"frmMain"_s;
    QTest::newRow("configuration") << u"frmConfig"_s;
    QTest::newRow("about") << u"frmAbout"_s;
}

void TestPaletteContrast::everyCaptionIsReadable()
{
    QFETCH(QString, window);
    QApplication::setPalette(darkPalette());
    std::unique_ptr<QWidget> dialog;
    QWidget *shown = m_main.window();
    if (window == u"frmConfig")
        shown = (dialog = std::make_unique<frmConfig>(m_main.window(), m_main->options())).get();
    else if (window == u"frmAbout")
        shown = (dialog = std::make_unique<frmAbout>(m_main.window())).get();

    const QColor background = shown->palette().color(QPalette::Window);
    QStringList unreadable;
    const auto check = [&](const QWidget *widget) {
        const QColor colour = widget->palette().color(widget->foregroundRole());
        if (contrast(colour, background) < LeastContrast)
            unreadable.append(widget->objectName());
    };
    for (const QLabel *label : shown->findChildren<QLabel *>())
        check(label);
    for (const QCheckBox *box : shown->findChildren<QCheckBox *>())
        check(box);
    for (const QGroupBox *frame : shown->findChildren<QGroupBox *>())
        check(frame);
    QCOMPARE(unreadable, QStringList());
}

VELMORA_TEST_MAIN(TestPaletteContrast)
#include "tst_palettecontrast.moc"
