#include "tests/support/TestCase.h"

#include "charts/ChartColors.h"
#include "charts/SpanTimeline.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A node's life: three versions in one network, the second after a gap; its sysop changed with the
// third. A fourth version stands in a second network.
std::vector<TimeSpan> lifeOfANode()
{
    return {
        {QDate(1990, 1, 5), QDate(1994, 6, 3), 0, false, {}},
        {QDate(1996, 1, 5), QDate(2001, 3, 2), 0, true, {}},
        {QDate(2001, 3, 9), QDate(2010, 12, 31), 0, false, {u"sysop"_s, u"phone"_s}},
        {QDate(2005, 1, 7), QDate(2008, 1, 4), 1, false, {}},
    };
}

QPalette paletteOf(QColor base, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

int colorDistance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor pixel(const QImage &image, QPointF at)
{
    return image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
}

} // namespace

// The timeline of spans: bars where the spans stood, gaps left empty, marks where a span began
// with a change, and the mouse and keyboard choosing a span.
class TestSpanTimeline : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void barsGapsAndMarks_data();
    void barsGapsAndMarks();
    void clickAndKeysChooseASpan();
    void textsOfASpanAndOfAll();

private:
    void initTest() override;
    std::unique_ptr<SpanTimeline> m_timeline;
};

void TestSpanTimeline::initTest()
{
    m_timeline = std::make_unique<SpanTimeline>();
    m_timeline->setTitle(u"History of 2:5020/101"_s);
    m_timeline->setSpanNames(u"version"_s, u"versions"_s);
    m_timeline->setLanes({u"FidoNet"_s, u"fsxNet"_s});
    m_timeline->setSpans(lifeOfANode());
}

void TestSpanTimeline::barsGapsAndMarks_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << paletteOf(Qt::white, Qt::black);
    QTest::newRow("dark") << paletteOf(QColor(0x1E, 0x1E, 0x1E), QColor(0xE8, 0xE8, 0xE8));
}

void TestSpanTimeline::barsGapsAndMarks()
{
    QFETCH(QPalette, palette);
    m_timeline->setPalette(palette);
    const QSize size(800, 120);
    const QImage image = m_timeline->renderImage(size);
    const QColor background = palette.color(QPalette::Base);
    const QColor firstLane = ChartColors::series(palette, 0);
    const QColor secondLane = ChartColors::series(palette, 1);

    const QRectF first = m_timeline->imageSpanRect(0, size);
    const QRectF second = m_timeline->imageSpanRect(1, size);
    const QRectF third = m_timeline->imageSpanRect(2, size);
    const QRectF other = m_timeline->imageSpanRect(3, size);
    // Each bar in its lane's colour, the second a lighter tone of it; the lanes in rows of their own.
    QVERIFY(colorDistance(pixel(image, first.center()), firstLane) < 10);
    QVERIFY(colorDistance(pixel(image, second.center()), background) > 60);
    QVERIFY(colorDistance(pixel(image, third.center()), firstLane) < 10);
    QVERIFY(colorDistance(pixel(image, other.center()), secondLane) < 10);
    QVERIFY(other.top() >= first.bottom());
    QVERIFY(first.height() >= 8);
    // The years between the first version and the second are a gap; the second reaches the third.
    QVERIFY(second.left() - first.right() > 20);
    QCOMPARE(pixel(image, QPointF((first.right() + second.left()) / 2, first.center().y())), background);
    QCOMPARE(second.right(), third.left());
    // The third began with a change: a mark stands above where it begins, none above the first.
    const QColor text = palette.color(QPalette::Text);
    QVERIFY(colorDistance(pixel(image, QPointF(third.left(), third.top() - 2)), text) < 60);
    QCOMPARE(pixel(image, QPointF(first.left() + 1, first.top() - 2)), background);
}

void TestSpanTimeline::clickAndKeysChooseASpan()
{
    m_timeline->resize(800, m_timeline->sizeHint().height());
    m_timeline->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_timeline.get()));
    QSignalSpy activated(m_timeline.get(), &SpanTimeline::spanActivated);

    QTest::mouseClick(m_timeline.get(), Qt::LeftButton, {}, m_timeline->spanRect(2).center().toPoint());
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.takeFirst().at(0).value<qsizetype>(), qsizetype(2));
    QCOMPARE(m_timeline->currentSpan(), qsizetype(2));
    // Between two bars, nothing is chosen.
    const QRectF first = m_timeline->spanRect(0);
    const QRectF second = m_timeline->spanRect(1);
    QTest::mouseClick(m_timeline.get(), Qt::LeftButton, {},
                      QPointF((first.right() + second.left()) / 2, first.center().y()).toPoint());
    QVERIFY(activated.isEmpty());

    m_timeline->setFocus();
    QTest::keyClick(m_timeline.get(), Qt::Key_Left);
    QCOMPARE(m_timeline->currentSpan(), qsizetype(1));
    QTest::keyClick(m_timeline.get(), Qt::Key_Home);
    QTest::keyClick(m_timeline.get(), Qt::Key_Left);
    QCOMPARE(m_timeline->currentSpan(), qsizetype(0));
    QTest::keyClick(m_timeline.get(), Qt::Key_End);
    QTest::keyClick(m_timeline.get(), Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.takeFirst().at(0).value<qsizetype>(), qsizetype(3));
}

void TestSpanTimeline::textsOfASpanAndOfAll()
{
    QCOMPARE(m_timeline->toolTipText(2), u"FidoNet\n2001-03-09 to 2010-12-31\nChanged: sysop, phone"_s);
    QCOMPARE(m_timeline->toolTipText(-1), QString());
    QCOMPARE(m_timeline->accessibleName(), u"History of 2:5020/101"_s);
    QCOMPARE(m_timeline->accessibleDescription(), u"4 versions from 1990-01-05 to 2010-12-31, 1 gap"_s);
    m_timeline->setSpans({{QDate(2020, 1, 3), QDate(2020, 1, 3), 0, false, {}}});
    QCOMPARE(m_timeline->accessibleDescription(), u"1 version from 2020-01-03 to 2020-01-03"_s);
}

VELMORA_TEST_MAIN(TestSpanTimeline)
#include "tst_spantimeline.moc"
