/*
 * Checks NodeTreeModel, the item model over a NodeStore, against one small sample tree. It covers
 * the rows seen by walking only the model, the round trip between store items and model indexes,
 * and the resets that setTree causes. Two tests attach QAbstractItemModelTester before setTree, so
 * each reset is checked against Qt's model rules as it happens.
 */
#include "nodelist/tree/NodeTreeModel.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNodeTreeModel : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheWholeTree();
    void mapsItemsAndIndexes();
    void resetsOnEveryChange();
};

namespace {

NodeStore sampleTree()
{
    // Nine records give nine items. The Zone lines become the two top-level rows, and every other
    // record nests under the zone above it.
    return treeOf("Zone,1,North\r\n,1\r\nRegion,10\r\nHost,100\r\n,1\r\nHub,2,H\r\nZone,2\r\nHost,200\r\n,5\r\n");
}

// The model's tree, walked through the model alone: depth-first, indented by two blanks a level.
void walk(const QAbstractItemModel &model, const QModelIndex &parent, int depth, QStringList &out)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out.append(QString(depth * 2, u' ') + index.data().toString());
        walk(model, index, depth + 1, out);
    }
}

} // namespace

void TestNodeTreeModel::showsTheWholeTree()
{
    const NodeStore tree = sampleTree();
    NodeTreeModel model;
    // The tester must exist before setTree so that it observes the reset. In QtTest mode, any
    // broken model rule fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTree(&tree);
    QStringList shown;
    walk(model, {}, 0, shown);
    // Each entry is two blanks per depth plus the display text. Host 100 sits at depth 2, so it
    // gets four blanks, and Zone 2 starts a new top-level row.
    QCOMPARE(shown,
             (QStringList{u"Zone 1 - North"_s, u"  1"_s, u"  Region 10"_s, u"    Host 100"_s, u"      1"_s,
                          u"      2 - H (Hub)"_s, u"Zone 2"_s, u"  Host 200"_s, u"    5"_s}));
}

void TestNodeTreeModel::mapsItemsAndIndexes()
{
    const NodeStore tree = sampleTree();
    NodeTreeModel model;
    model.setTree(&tree);
    for (qsizetype item = 0; item < tree.count(); ++item) {
        const QModelIndex index = model.indexOfItem(item);
        QCOMPARE(model.itemOfIndex(index), item);
        QCOMPARE(index.data(NodeTreeModel::KeyRole).toString(), tree.key(item));
        // Top-level items have parent NoItem, so indexOfItem(NoItem) must give the invalid root
        // index that index.parent() returns for them.
        QCOMPARE(index.parent(), model.indexOfItem(tree.parent(item)));
        QCOMPARE(bool(index.flags() & Qt::ItemNeverHasChildren), tree.childCount(item) == 0);
    }
    // count() is one past the last item, so it maps to no index.
    QVERIFY(!model.indexOfItem(tree.count()).isValid());
    QCOMPARE(model.itemOfIndex({}), NodeStore::NoItem);
}

void TestNodeTreeModel::resetsOnEveryChange()
{
    NodeStore tree = sampleTree();
    NodeTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int resets = 0;
    connect(&model, &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });
    model.setTree(&tree);
    QCOMPARE(model.rowCount(), 2);
    model.setTree(nullptr);
    QCOMPARE(model.rowCount(), 0);
    // There is one reset for attaching the tree and one for detaching it with nullptr, which
    // leaves zero rows.
    QCOMPARE(resets, 2);
}

VELMORA_TEST_GUILESS_MAIN(TestNodeTreeModel)
#include "tst_nodetreemodel.moc"
