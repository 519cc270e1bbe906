#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// vmr with several lists: --with adds each beside the first, the tree gains the lists' level, and
// show and find go across all of them in tree order, by address (a point's too, and in one network
// with a domain) and by text.
class TestVmrLists : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void treeOfSeveralLists();
    void pointlistFirst();
    void twoListsOfOneNetwork();
    void searchesAcrossLists_data();
    void searchesAcrossLists();
    void detailsAcrossLists();
    void withOnlyWhereTaken_data();
    void withOnlyWhereTaken();
    void aListThatCannotBeLoaded();
    void encodingOfAListBeside();
};

namespace {

QString fixture(const QString &name)
{
    return QString::fromUtf8(VELMORA_TEST_DATA "/") + name;
}

// The FidoNet list, the fsxNet list (zone 21, as the FidoNet list has it too) and an R24 pointlist.
QStringList threeLists()
{
    return {fixture(u"lists/fido.ndl"_s), u"--with"_s, fixture(u"lists/fsxnet.ndl"_s), u"--with"_s,
            fixture(u"points/boss-zone.pnt"_s)};
}

} // namespace

// The lists' items at depth 1, everything else one deeper; the points of the pointlist stand under
// their boss in the nodelist of their network, and a boss it lacks under items of the pointlist's
// own.
void TestVmrLists::treeOfSeveralLists()
{
    const VmrResult result = vmrInProcess(QStringList{u"tree"_s} + threeLists());
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out,
             u"L1\t1\tFidoNet (fido.ndl)\n"
             "K2\t2\tZone 2 - Europe\n"
             "K3\t3\tHost 240 - Berlin Net\n"
             "K4\t4\t2188 - Berlin BBS\n"
             "K3:4\t5\t1 - Point One\n"
             "K3:5\t5\t2 - Point Two (Pvt)\n"
             "K5\t3\tHost 5020 - Moscow Net\n"
             "K6\t4\t1042 - Big BBS (Hub)\n"
             "K7\t2\tZone 21 - Far Zone\n"
             "K8\t3\tHost 1 - Far Net\n"
             "K9\t4\t100 - Fido Far BBS\n"
             "L2\t1\tfsxNet\n"
             "K2:2\t2\tZone 21 - fsxNet\n"
             "K2:3\t3\tHost 1 - fsxNet Hub\n"
             "K2:4\t4\t100 - Agency BBS\n"
             "K2:5\t4\t101 - Berlin Mirror\n"
             "L3\t1\tFidonet (boss-zone.pnt)\n"
             "L3:2\t2\tZone 2 (not from a nodelist)\n"
             "L3:2:240\t3\tHost 240 (not from a nodelist)\n"
             "K3:7\t4\t5000 (not from a nodelist)\n"
             "K3:8\t5\t3 - Point Three\n"
             "K3:9\t5\t4 - Point Four (Hold)\n"
             "K3:10\t5\t7 - Point Seven (Down)\n"_s);
}

// A pointlist named first still finds its bosses' zones in the nodelist added after it; --zone,
// given after --with FILE, belongs to that file, and the bosses the nodelist lacks take it.
void TestVmrLists::pointlistFirst()
{
    const QString pointlist = fixture(u"points/boss-nozone.pnt"_s);
    const QString nodelist = fixture(u"lists/fido.ndl"_s);
    const VmrResult zoneless = vmrInProcess({u"tree"_s, pointlist, u"--with"_s, nodelist});
    QCOMPARE(zoneless.status, 1);
    QCOMPARE(zoneless.err,
             u"vmr: %1: Line 7: the zone of net 9999 is unknown (boss 9999/1). --zone N gives the zone.\n"_s.arg(
                 pointlist));

    const VmrResult result = vmrInProcess({u"tree"_s, u"--with"_s, nodelist, u"--zone"_s, u"3"_s, pointlist});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.startsWith(u"L1\t1\tBoss\n"
                                   "L1:2\t2\tZone 2 (not from a nodelist)\n"
                                   "L1:2:240\t3\tHost 240 (not from a nodelist)\n"
                                   "K2\t4\t2188 (not from a nodelist)\n"_s),
             qPrintable(result.out));
    QVERIFY2(result.out.contains(u"L1:3\t2\tZone 3 (not from a nodelist)\n"
                                 "L1:3:9999\t3\tHost 9999 (not from a nodelist)\n"_s),
             qPrintable(result.out));
    QVERIFY2(result.out.contains(u"L2\t1\tFidoNet\nK2:2\t2\tZone 2 - Europe\n"_s), qPrintable(result.out));
}

// Two lists of one network show their file names; their addresses repeat, each found in its list.
void TestVmrLists::twoListsOfOneNetwork()
{
    TemporaryFolder dir;
    QFile original(fixture(u"lists/fido.ndl"_s));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QString copy = dir.write(u"NODELIST.012"_s, original.readAll());
    const VmrResult tree = vmrInProcess({u"tree"_s, fixture(u"lists/fido.ndl"_s), u"--with"_s, copy});
    QVERIFY2(tree.out.startsWith(u"L1\t1\tFidoNet (fido.ndl)\n"_s), qPrintable(tree.out));
    QVERIFY2(tree.out.contains(u"\nL2\t1\tFidoNet (NODELIST.012)\nK2:2\t2\tZone 2 - Europe\n"_s), qPrintable(tree.out));
    QCOMPARE(vmrInProcess({u"show"_s, fixture(u"lists/fido.ndl"_s), u"--with"_s, copy, u"2:5020/1042"_s}).out,
             u"K6\t2:5020/1042  (Hub)\tBig BBS\tIvan Petrov\tMoscow\t7-495-1\t9600\tCM, IBN\n"
             "K2:6\t2:5020/1042  (Hub)\tBig BBS\tIvan Petrov\tMoscow\t7-495-1\t9600\tCM, IBN\n"_s);
}

void TestVmrLists::searchesAcrossLists_data()
{
    QTest::addColumn<QStringList>("command"); // the lists go after the command's first word(s)
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("out");

    const QStringList find{u"find"_s};
    const QStringList findAll{u"find"_s, u"--all"_s};
    const QString noMore = u"Search found no more matches.\n"_s;
    // clang-format off
    QTest::newRow("an address in every list") << find << "21:1/100" << u"K9\t21:1/100\nK2:4\t21:1/100\n"_s + noMore;
    QTest::newRow("a domain names one network") << find << "21:1/100@FSXNET" << u"K2:4\t21:1/100\n"_s + noMore;
    QTest::newRow("a domain that is not the network's") << find << "2:240/2188@fido_net" << noMore;
    QTest::newRow("a domain of no list") << find << "21:1/100@amiganet" << noMore;
    QTest::newRow("a point") << find << "2:240/2188.2" << u"K3:5\t2:240/2188.2  (Pvt)\n"_s + noMore;
    QTest::newRow("a point in its network") << find << "2:240/2188.2@fidonet" << u"K3:5\t2:240/2188.2  (Pvt)\n"_s + noMore;
    QTest::newRow("a node is no point of it") << find << "2:240/2188" << u"K4\t2:240/2188\n"_s + noMore;
    QTest::newRow("a text, in tree order") << find << "anna_alpha"
        << u"K4\t2:240/2188\nK3:4\t2:240/2188.1\nK2:5\t21:1/101\n"_s + noMore;
    QTest::newRow("a field") << find << "location:hamburg"
        << u"K3:8\t2:240/5000.3\nK3:9\t2:240/5000.4  (Hold)\nK3:10\t2:240/5000.7  (Down)\n"_s + noMore;
    QTest::newRow("find --all, a text") << findAll << "berlin"
        << "K3\t2:240/0  (Host)\nK4\t2:240/2188\nK3:4\t2:240/2188.1\nK3:5\t2:240/2188.2  (Pvt)\nK2:5\t21:1/101\n";
    QTest::newRow("find --all, a flag") << findAll << "flag:IBN" << "K6\t2:5020/1042  (Hub)\nK2:4\t21:1/100\nK2:5\t21:1/101\n";
    QTest::newRow("find --all, a status") << findAll << "status:hold" << "K3:9\t2:240/5000.4  (Hold)\n";
    QTest::newRow("find --all, in a node: its points") << findAll << "in:2:240/2188"
        << "K4\t2:240/2188\nK3:4\t2:240/2188.1\nK3:5\t2:240/2188.2  (Pvt)\n";
    QTest::newRow("find --all, in a zone of two networks") << findAll << "in:21:1"
        << "K8\t21:1/0  (Host)\nK9\t21:1/100\nK2:3\t21:1/0  (Host)\nK2:4\t21:1/100\nK2:5\t21:1/101\n";
    QTest::newRow("find --all, an address with a domain") << findAll << "21:1/101@fsxNet" << "K2:5\t21:1/101\n";
    // clang-format on
}

void TestVmrLists::searchesAcrossLists()
{
    QFETCH(QStringList, command);
    QFETCH(QString, query);
    QFETCH(QString, out);
    const VmrResult result = vmrInProcess(command + threeLists() + QStringList{query});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
}

// show names items by their keys and by full addresses, a point's too; show --json tells each
// item's network, and a point's status.
void TestVmrLists::detailsAcrossLists()
{
    QCOMPARE(vmrInProcess(QStringList{u"show"_s} + threeLists() + QStringList{u"K3:5"_s, u"L2"_s, u"21:1/100"_s}).out,
             u"K3:5\t2:240/2188.2  (Pvt)\tPoint Two\tBert Beta\tBerlin\t-Unpublished-\t300\t\n"
             "L2\n"
             "K9\t21:1/100\tFido Far BBS\tFred Fido\tSydney\t61-2-1\t9600\tCM\n"
             "K2:4\t21:1/100\tAgency BBS\tPaul Hayton\tWellington\t-Unpublished-\t300\tIBN\n"_s);
    const VmrResult json = vmrInProcess(QStringList{u"show"_s, u"--json"_s} + threeLists()
                                        + QStringList{u"2:240/2188.1"_s, u"K2:4"_s});
    const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(u"{\"key\":\"K3:4\",\"address\":\"2:240/2188.1\",\"network\":\"Fidonet\","_s),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(u"\"status\":\"Point of the node listed above it\""_s), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(u"{\"key\":\"K2:4\",\"address\":\"21:1/100\",\"network\":\"fsxNet\","_s),
             qPrintable(lines[1]));
    // One list keeps its output as it was: no network.
    const VmrResult one = vmrInProcess({u"show"_s, u"--json"_s, fixture(u"lists/fido.ndl"_s), u"K4"_s});
    QVERIFY2(one.out.startsWith(u"{\"key\":\"K4\",\"address\":\"2:240/2188\",\"address_label\""_s), qPrintable(one.out));
}

void TestVmrLists::withOnlyWhereTaken_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fault");
    const QString list = fixture(u"lists/fido.ndl"_s);
    QTest::newRow("info") << QStringList{u"info"_s, u"--with"_s, list, list} << u"info takes no option --with"_s;
    QTest::newRow("diff") << QStringList{u"diff"_s, u"--with"_s, list, list, list} << u"diff takes no option --with"_s;
    QTest::newRow("history") << QStringList{u"history"_s, u"at"_s, u"--with"_s, list, u"2024-01-05"_s}
                             << u"history at takes no option --with"_s;
    QTest::newRow("without its file") << QStringList{u"tree"_s, list, u"--with"_s}
                                      << u"--with needs a value: --with FILE"_s;
    QTest::newRow("a per-list option twice for one list")
        << QStringList{u"tree"_s, u"--with"_s, list, u"--zone=2"_s, u"--zone=3"_s, list} << u"--zone is given twice"_s;
}

void TestVmrLists::withOnlyWhereTaken()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fault);
    const VmrResult result = vmrInProcess(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.startsWith(u"vmr: "_s + fault + u'\n'), qPrintable(result.err));
}

// A list beside the first that cannot be opened or loaded is named in the message, and nothing is
// written.
void TestVmrLists::aListThatCannotBeLoaded()
{
    const QString missing = fixture(u"lists/no-such.ndl"_s);
    const VmrResult gone = vmrInProcess({u"tree"_s, fixture(u"lists/fido.ndl"_s), u"--with"_s, missing});
    QCOMPARE(gone.status, 1);
    QCOMPARE(gone.out, QString());
    QVERIFY2(gone.err.startsWith(u"vmr: "_s + missing + u": "_s), qPrintable(gone.err));

    const QString conflict = fixture(u"points/conflict.pnt"_s);
    const VmrResult refused = vmrInProcess({u"find"_s, fixture(u"lists/fido.ndl"_s), u"--with"_s, conflict, u"x"_s});
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.out, QString());
    QVERIFY2(refused.err.startsWith(u"vmr: "_s + conflict + u": Line 4:"_s), qPrintable(refused.err));
}

// A pointlist in code page 866 beside the FidoNet list: --encoding before --with FILE reads that
// file so, and its points are found by their Cyrillic text.
void TestVmrLists::encodingOfAListBeside()
{
    TemporaryFolder dir;
    // "Точка" at "Москва", in code page 866.
    const QString points = dir.write(u"R50PNT.002"_s,
                                     ";A FidoNet R50 pointlist for Friday, January 5, 2024\r\n"
                                     "Boss,2:5020/1042\r\n"
                                     ",1,\x92\xAE\xE7\xAA\xA0,\x8C\xAE\xE1\xAA\xA2\xA0,Ivan,"
                                     "-Unpublished-,300\r\n");
    const QString nodelist = fixture(u"lists/fido.ndl"_s);
    const VmrResult read866 = vmrInProcess(
        {u"find"_s, u"--all"_s, nodelist, u"--encoding"_s, u"866"_s, u"--with"_s, points, u"точка"_s});
    QCOMPARE(read866.err, QString());
    QCOMPARE(read866.out, u"K2:3\t2:5020/1042.1\n"_s);
    QCOMPARE(vmrInProcess({u"show"_s, nodelist, u"--encoding=866"_s, u"--with"_s, points, u"K2:3"_s}).out,
             u"K2:3\t2:5020/1042.1\tТочка\tIvan\tМосква\t-Unpublished-\t300\t\n"_s);
    // Read automatically (as 1252), the text is other letters.
    QCOMPARE(vmrInProcess({u"find"_s, u"--all"_s, nodelist, u"--with"_s, points, u"точка"_s}).status, 3);
}

VELMORA_TEST_GUILESS_MAIN(TestVmrLists)
#include "tst_vmrlists.moc"
