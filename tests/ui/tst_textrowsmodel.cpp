/*
 * Checks that TextRowsModel sorts its rows the way a reader orders them, one data row per case.
 * Each case loads one row per cell, with the cell's input position as a second column, sorts on
 * the first column and compares that column, top to bottom, with the expected list. A
 * QAbstractItemModelTester watches the model the whole time, and the rows are then loaded again to
 * check that the earlier sort still applies.
 */
#include "tests/support/TestCase.h"
#include "ui/TextRowsModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

// The rows of the history's tables sort as a reader orders them.
class TestTextRowsModel : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void sortsAsAReaderOrders_data();
    void sortsAsAReaderOrders();
};

void TestTextRowsModel::sortsAsAReaderOrders_data()
{
    QTest::addColumn<QStringList>("cells"); // one row each, in the order given
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("sorted");

    // clang-format off
    QTest::newRow("addresses by their numbers")
        << QStringList{u"1:100/10"_s, u"2:5020/9"_s, u"1:100/9"_s, u"1:99/100"_s, u"2:5020/9.1"_s}
        << Qt::AscendingOrder << QStringList{u"1:99/100"_s, u"1:100/9"_s, u"1:100/10"_s, u"2:5020/9"_s, u"2:5020/9.1"_s};
    // Digit runs compare by value, so 010 counts as ten and follows 9; comparing character by
    // character would put it first, because '0' precedes '9'.
    QTest::newRow("leading zeros do not count") << QStringList{u"day 010"_s, u"day 9"_s} << Qt::AscendingOrder
        << QStringList{u"day 9"_s, u"day 010"_s};
    // Descending order puts the newest first, and the trailing words after a date do not change
    // where it sorts.
    QTest::newRow("dates, newest first") << QStringList{u"1996-01-05"_s, u"1997-01-03, then gone"_s, u"1996-12-27"_s}
        << Qt::DescendingOrder << QStringList{u"1997-01-03, then gone"_s, u"1996-12-27"_s, u"1996-01-05"_s};
    // The empty cell comes before any text, and case is ignored, so Alpha, alpha two and beta stay
    // in letter order.
    QTest::newRow("texts whatever their case") << QStringList{u"beta"_s, u"Alpha"_s, u"alpha two"_s, u""_s}
        << Qt::AscendingOrder << QStringList{u""_s, u"Alpha"_s, u"alpha two"_s, u"beta"_s};
    // Both values are too large for a 64-bit integer, yet the 23-digit one must still come first.
    QTest::newRow("numbers longer than any integer") << QStringList{u"100000000000000000000001"_s, u"99999999999999999999999"_s}
        << Qt::AscendingOrder << QStringList{u"99999999999999999999999"_s, u"100000000000000000000001"_s};
    // clang-format on
}

void TestTextRowsModel::sortsAsAReaderOrders()
{
    QFETCH(QStringList, cells);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, sorted);
    TextRowsModel model;
    // With QtTest reporting, any breach of the item-model contract during setRows or sort fails
    // this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<QStringList> rows;
    for (qsizetype row = 0; row < cells.size(); ++row)
        rows.append({cells[row], QString::number(row)});
    model.setRows({u"Text"_s, u"Given"_s}, rows);
    model.sort(0, order);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row, 0).data().toString());
    QCOMPARE(shown, sorted);

    // The order holds for the rows shown next.
    model.setRows({u"Text"_s, u"Given"_s}, rows + rows);
    // With every row doubled, the first two rows must both hold the first expected cell, which is
    // true only if the earlier sort is applied to the new rows.
    QCOMPARE(model.index(0, 0).data().toString(), sorted.constFirst());
    QCOMPARE(model.index(1, 0).data().toString(), sorted.constFirst());
}

VELMORA_TEST_GUILESS_MAIN(TestTextRowsModel)
#include "tst_textrowsmodel.moc"
