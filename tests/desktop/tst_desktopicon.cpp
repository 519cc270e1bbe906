/*
 * Checks, for each icon size, that the main window and the About box carry exactly the PNG the
 * icon theme installs for that size, pixel for pixel.
 */
#include "tests/support/TestCase.h"
#include "ui/DesktopIdentity.h"
#include "ui/frmAbout.h"
#include "ui/frmMain.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

// The main window and the About box show the icon the desktop entry names: the PNGs installed
// into the icon theme, each size as drawn for it.
class TestDesktopIcon : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void windowsShowTheInstalledIcon_data();
    void windowsShowTheInstalledIcon();
};

void TestDesktopIcon::windowsShowTheInstalledIcon_data()
{
    QTest::addColumn<int>("size");
    // Each row is named like "48x48" and carries one edge length.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestDesktopIcon::windowsShowTheInstalledIcon()
{
    QFETCH(int, size);
    // Size 48 gives ".../48x48/apps/" followed by the desktop id and ".png".
    const QString path = QString::fromUtf8(VELMORA_ICON_THEME "/%1x%1/apps/%2.png").arg(size).arg(DesktopIdentity::id());
    // Both images go to one premultiplied format, so the comparison below weighs pixels, not how
    // each was stored.
    const QImage installed = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A missing or unreadable file loads as a null image; the failure shows the path.
    QVERIFY2(!installed.isNull(), qPrintable(path));

    frmMain window;
    frmAbout about(&window);
    for (const QWidget *shown : {static_cast<QWidget *>(&window), static_cast<QWidget *>(&about)}) {
        // The icon must hold this exact size, so the pixmap below is drawn for it rather than
        // scaled from another.
        QVERIFY(shown->windowIcon().availableSizes().contains(QSize(size, size)));
        const QImage image = shown->windowIcon().pixmap(QSize(size, size)).toImage();
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), installed);
    }
}

VELMORA_TEST_MAIN(TestDesktopIcon)
#include "tst_desktopicon.moc"
