/*
 * Checks layoutMainWindow, which takes a placement of the main window's controls in twips and an
 * inner size in twips and returns where the controls go, and the window that places them in
 * pixels. The tables hold the moved controls at the design size, 6855 by 6855 twips, and at the
 * minimum, 3000 by 5000, to which smaller sizes are raised. compareWith checks a result against a
 * table, deriving the seven value labels from FidoAddress and checking that caption labels never
 * move. The pixel tests run on a shown MainWindowFixture, and only at 96 DPI.
 */
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TestCase.h"
#include "ui/WindowLayout.h"
#include "ui/frmMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows of the layout tables: the placement of the moved controls, left, top, width, height.
struct Expected
{
    // FidoAddress stands for the first value label; compareWith derives the other six from it.
    TwipsRect fraNodelist, Nodetree, fraSearch, AddressSearch, cmdSearch, fraNode, FidoAddress;
};

constexpr Expected AtDesignSize = {{120, 120, 6595, 3595}, {240, 360, 6335, 3225}, {120, 3835, 6595, 735},
                                   {120, 240, 5115, 315},  {5365, 240, 1095, 375}, {120, 4675, 6595, 2055},
                                   {840, 240, 5435, 195}};
// Each differs from the design-size row by the shortfall from 6855 twips, 3855 in width and 1855
// in height: fraNodelist's width 6595 - 3855 = 2740, fraSearch's top 3835 - 1855 = 1980.
constexpr Expected AtMinimum = {{120, 120, 2740, 1740}, {240, 360, 2480, 1370}, {120, 1980, 2740, 735},
                                {120, 240, 1260, 315},  {1510, 240, 1095, 375}, {120, 2820, 2740, 2055},
                                {840, 240, 1580, 195}};

void compareWith(const MainWindowPlacement &actual, const Expected &expected)
{
    QCOMPARE(actual.fraNodelist, expected.fraNodelist);
    QCOMPARE(actual.Nodetree, expected.Nodetree);
    QCOMPARE(actual.fraSearch, expected.fraSearch);
    QCOMPARE(actual.AddressSearch, expected.AddressSearch);
    QCOMPARE(actual.cmdSearch, expected.cmdSearch);
    QCOMPARE(actual.fraNode, expected.fraNode);
    // Seven value labels, each 240 twips below the one before: the seventh's top is 240 + 6 × 240
    // = 1680, the 112 pixels of FidoFlags in the pixel table.
    for (std::size_t i = 0; i < 7; ++i) {
        TwipsRect label = expected.FidoAddress;
        label.top += 240.0f * float(i);
        QCOMPARE(actual.valueLabels[i], label);
        QCOMPARE(actual.captionLabels[i], designPlacement().captionLabels[i]); // never moved
    }
}

// A copy of `rect` shifted by dx and dy and grown by dw and dh.
TwipsRect moved(TwipsRect rect, float dx, float dy, float dw, float dh)
{
    return {rect.left + dx, rect.top + dy, rect.width + dw, rect.height + dh};
}

} // namespace

namespace QTest {
// Lets a failing QCOMPARE print a TwipsRect as left, top, width, height; QTest frees the string it
// is given, so it is copied with qstrdup.
template <>
char *toString(const TwipsRect &rect)
{
    return qstrdup(QByteArray::number(rect.left) + ", " + QByteArray::number(rect.top) + ", "
                   + QByteArray::number(rect.width) + ", " + QByteArray::number(rect.height));
}
} // namespace QTest

class TestWindowLayout : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void designSizeReplacesTheDesignPlacement()
    {
        // Laying the design placement out at 6855 by 6855 twips gives the design-size table.
        compareWith(layoutMainWindow(designPlacement(), 6855, 6855), AtDesignSize);
    }

    void sizesAtAndBelowTheMinimum_data()
    {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        // clang-format off
        QTest::newRow("the minimum") << 3000.0f << 5000.0f;
        // Sizes below the minimum, even the 0 by 0 of a minimized window, are laid out as the
        // minimum.
        QTest::newRow("below it") << 2000.0f << 4000.0f;
        QTest::newRow("minimized") << 0.0f << 0.0f;
        // clang-format on
    }
    void sizesAtAndBelowTheMinimum()
    {
        QFETCH(float, width);
        QFETCH(float, height);
        compareWith(layoutMainWindow(designPlacement(), width, height), AtMinimum);
    }

    void eachLimitHoldsOnItsOwn()
    {
        // Narrow but tall: the width is raised to 3000, the height is taken as it is.
        const MainWindowPlacement p = layoutMainWindow(designPlacement(), 1000, 6855);
        // 2740 is the width at the minimum, and 3595 the height at the design size.
        QCOMPARE(p.fraNodelist, (TwipsRect{120, 120, 2740, 3595}));
        QCOMPARE(p.fraNode, (TwipsRect{120, 4675, 2740, 2055}));
    }

    void growingByAThousand()
    {
        // The grown layouts start from a layout's own result, not from the design placement.
        const MainWindowPlacement design = layoutMainWindow(designPlacement(), 6855, 6855);

        Expected wider = AtDesignSize;
        // A thousand twips wider: every control but cmdSearch widens by it, and cmdSearch moves
        // right by it, keeping its width.
        for (TwipsRect *rect : {&wider.fraNodelist, &wider.Nodetree, &wider.fraSearch, &wider.AddressSearch,
                                &wider.fraNode, &wider.FidoAddress})
            rect->width += 1000;
        wider.cmdSearch.left += 1000;
        compareWith(layoutMainWindow(design, 7855, 6855), wider);

        Expected higher = AtDesignSize;
        // A thousand twips higher: fraNodelist and Nodetree grow by it, while fraSearch and
        // fraNode move down by it.
        higher.fraNodelist = moved(higher.fraNodelist, 0, 0, 0, 1000);
        higher.Nodetree = moved(higher.Nodetree, 0, 0, 0, 1000);
        higher.fraSearch = moved(higher.fraSearch, 0, 1000, 0, 0);
        higher.fraNode = moved(higher.fraNode, 0, 1000, 0, 0);
        compareWith(layoutMainWindow(design, 6855, 7855), higher);
    }

    void restoringAfterMinimizingLaysOutAfresh()
    {
        // 0 by 0 is raised to the minimum; laying that out again at the design size gives the
        // design table, with nothing of the minimized layout kept.
        const MainWindowPlacement minimized = layoutMainWindow(designPlacement(), 0, 0);
        compareWith(layoutMainWindow(minimized, 6855, 6855), AtDesignSize);
    }

    // At 96 DPI a pixel is 15 twips; each value is rounded to the nearest pixel.
    void windowPlacesItsControlsInPixels_data()
    {
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");

        // clang-format off
        const QSize design(457, 457); // 6855 by 6855 twips
        // fraNodelist's width of 6595 twips is 439.67 pixels, so 440.
        QTest::newRow("design fraNodelist") << design << "fraNodelist" << QRect(8, 8, 440, 240);
        QTest::newRow("design Nodetree") << design << "Nodetree" << QRect(16, 24, 422, 215);
        QTest::newRow("design fraSearch") << design << "fraSearch" << QRect(8, 256, 440, 49);
        QTest::newRow("design AddressSearch") << design << "AddressSearch" << QRect(8, 16, 341, 21);
        QTest::newRow("design cmdSearch") << design << "cmdSearch" << QRect(358, 16, 73, 25);
        QTest::newRow("design fraNode") << design << "fraNode" << QRect(8, 312, 440, 137);
        QTest::newRow("design FidoAddress") << design << "FidoAddress" << QRect(56, 16, 362, 13);
        QTest::newRow("design FidoFlags") << design << "FidoFlags" << QRect(56, 112, 362, 13);
        QTest::newRow("design lblAddress") << design << "lblAddress" << QRect(8, 16, 45, 13);

        const QSize larger(600, 500); // 9000 by 7500 twips
        // 9000 twips is 2145 more than the design width, so fraNodelist is 6595 + 2145 = 8740
        // twips wide, which is 582.67 pixels and rounds to 583.
        QTest::newRow("larger fraNodelist") << larger << "fraNodelist" << QRect(8, 8, 583, 283);
        QTest::newRow("larger Nodetree") << larger << "Nodetree" << QRect(16, 24, 565, 258);
        QTest::newRow("larger fraSearch") << larger << "fraSearch" << QRect(8, 299, 583, 49);
        QTest::newRow("larger cmdSearch") << larger << "cmdSearch" << QRect(501, 16, 73, 25);
        QTest::newRow("larger fraNode") << larger << "fraNode" << QRect(8, 355, 583, 137);
        QTest::newRow("larger FidoPhone") << larger << "FidoPhone" << QRect(56, 80, 505, 13);

        const QSize small(100, 100); // below the minimum: laid out for 200 by 333 pixels, cut off
        QTest::newRow("small fraNodelist") << small << "fraNodelist" << QRect(8, 8, 183, 116);
        // cmdSearch's left at the minimum, 1510 twips, is 100.67 pixels, so 101.
        QTest::newRow("small cmdSearch") << small << "cmdSearch" << QRect(101, 16, 73, 25);
        // clang-format on
    }
    void windowPlacesItsControlsInPixels()
    {
        QFETCH(QSize, inner);
        QFETCH(QString, control);
        QFETCH(QRect, geometry);

        MainWindowFixture window;
        QVERIFY(window.start(MainWindowFixture::Show::Not));
        // The table's pixels take 15 twips to a pixel.
        if (window->logicalDpiX() != 96 || window->logicalDpiY() != 96)
            QSKIP("The pixel values are those of 96 DPI");
        QVERIFY(window.show(MainWindowFixture::Show::Exposed));
        QWidget *innerArea = window->centralWidget();
        // The window's height less the central widget's is what the menu bar and the like take;
        // adding it gives the central widget the inner height, which is checked next.
        window->resize(inner.width(), inner.height() + window->height() - innerArea->height());
        QCOMPARE(innerArea->size(), inner);

        // The control is found by its object name, as given in the row.
        const auto *widget = window.child<QWidget>(control.toLatin1().constData());
        QCOMPARE(widget->geometry(), geometry);
    }
};

VELMORA_TEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
