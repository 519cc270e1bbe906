/*
 * Checks NodeTreeView's keyboard expansion and selection rules over a NodeTreeModel built from the
 * small list below. initTest builds the store from List, points the model at that store and the
 * view at the model, then shows the view and waits until it is exposed. cleanup destroys the view
 * and then the model. indexOfLine turns a line number, as marked beside List, into the model's
 * index for the item of that line.
 */
#include "nodelist/tree/NodeTreeModel.h"
#include "nodelist/tree/NodelistLoader.h"
#include "tests/support/NodelistSamples.h"
#include "tests/support/TestCase.h"
#include "ui/NodeTreeView.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The tree's view: the * key expands the branches below an item and no leaf, and the view never
// ends up with no item selected while it shows items.
class TestNodeTreeView : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void cleanup();
    void asteriskExpandsBranchesOnly();
    void selectionNeverBecomesEmpty_data();
    void selectionNeverBecomesEmpty();
    void emptyViewSelectsNothing();

private:
    QModelIndex indexOfLine(qsizetype line) const { return m_model->indexOfItem(m_tree.itemOfLine(line)); }

    // Held by value and given to the model as a pointer in initTest, so it must outlive the model.
    // Each initTest assigns a fresh tree.
    NodeStore m_tree;
    std::unique_ptr<NodeTreeModel> m_model;
    std::unique_ptr<NodeTreeView> m_view;
};

namespace {

// A zone with a region whose host has three nodes, and a second host with two.
const QByteArray List = "Zone,1,Z\r\n"          // 1
                        "Region,10,R\r\n"       // 2
                        "Host,100,H\r\n"        // 3
                        ",1,A\r\n"              // 4
                        ",2,B\r\n"              // 5
                        ",3,C\r\n"              // 6
                        "Host,200,I\r\n"        // 7
                        ",1,D\r\n"              // 8
                        ",2,E\r\n"              // 9
                        "Zone,2,Y\r\n,1,F\r\n"; // 10, 11

} // namespace

void TestNodeTreeView::initTest()
{
    m_tree = treeOf(List);
    m_model = std::make_unique<NodeTreeModel>();
    m_model->setTree(&m_tree);
    m_view = std::make_unique<NodeTreeView>();
    m_view->setModel(m_model.get());
    m_view->resize(300, 400);
    m_view->show();
    // Key clicks and visualRect need a view that is shown and laid out; without this wait, the
    // expansion and selection tests could see an unpainted view.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestNodeTreeView::cleanup()
{
    // The view was given the model's raw pointer, so the view goes first and never points at a
    // destroyed model.
    m_view.reset();
    m_model.reset();
}

void TestNodeTreeView::asteriskExpandsBranchesOnly()
{
    const QModelIndex zone = indexOfLine(1);
    m_view->setCurrentIndex(zone);
    // The asterisk acts on the current item, so the zone is made current first.
    QTest::keyClick(m_view.get(), Qt::Key_Asterisk);

    for (const qsizetype branch : {1, 2, 3, 7})
        QVERIFY2(m_view->isExpanded(indexOfLine(branch)), qPrintable(QString::number(branch)));
    // The nodes have no children. Expanding them would still record them as expanded, which is
    // what this loop rules out.
    for (const qsizetype leaf : {4, 5, 6, 8, 9})
        QVERIFY2(!m_view->isExpanded(indexOfLine(leaf)), qPrintable(QString::number(leaf)));
    // Only the current item's branch: the other zone stays as it was.
    QVERIFY(!m_view->isExpanded(indexOfLine(10)));
    // Every node can be seen: the view has been laid out with the branches open.
    QVERIFY(m_view->visualRect(indexOfLine(9)).isValid());
}

void TestNodeTreeView::selectionNeverBecomesEmpty_data()
{
    QTest::addColumn<QString>("how");
    // Each row empties the selection a different way; whichever way is used, the check afterwards
    // is the same.
    QTest::newRow("Ctrl+Space") << "ctrl+space";
    QTest::newRow("a click on empty space") << "click below the items";
    QTest::newRow("clearing the selection") << "clear";
}

void TestNodeTreeView::selectionNeverBecomesEmpty()
{
    QFETCH(QString, how);
    const QModelIndex host = indexOfLine(3);
    m_view->expandAll();
    m_view->setCurrentIndex(host);
    QCOMPARE(m_view->selectionModel()->selectedIndexes(), QModelIndexList{host});

    if (how == u"ctrl+space") {
        QTest::keyClick(m_view.get(), Qt::Key_Space, Qt::ControlModifier);
    } else if (how == u"click below the items") {
        // Two pixels above the viewport's bottom at the left edge. The check below makes sure no
        // item lies there, so the click lands on empty space.
        const QPoint below(5, m_view->viewport()->height() - 2);
        QVERIFY(!m_view->indexAt(below).isValid());
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    } else {
        m_view->selectionModel()->clearSelection();
    }
    // The selection is compared against whatever is current afterwards, not against the host. The
    // view may keep or move the current item, as long as that item is selected.
    QCOMPARE(m_view->selectionModel()->selectedIndexes(), QModelIndexList{m_view->currentIndex()});
    QVERIFY(m_view->currentIndex().isValid());
}

void TestNodeTreeView::emptyViewSelectsNothing()
{
    // With no tree the model shows no items. The never-empty rule then no longer applies, so
    // clearing must leave nothing selected.
    m_model->setTree(nullptr);
    m_view->selectionModel()->clearSelection();
    QVERIFY(!m_view->selectionModel()->hasSelection());
}

VELMORA_TEST_MAIN(TestNodeTreeView)
#include "tst_nodetreeview.moc"
