#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include <QTest>

using namespace Qt::StringLiterals;

// vmr on pointlists opened alone: the points under their bosses, the zone --zone gives, and the
// files it refuses.
class TestVmrPoints : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void treeOfAPointlist_data();
    void treeOfAPointlist();
    void zoneNeeded();
    void mixedFormatsRefused_data();
    void mixedFormatsRefused();
    void pointsShownAndFound();
};

namespace {

QString fixture(const QString &name)
{
    return QString::fromUtf8(VELMORA_TEST_DATA "/points/") + name;
}

} // namespace

void TestVmrPoints::treeOfAPointlist_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tree");

    // clang-format off
    QTest::newRow("Boss, with zones") << QStringList() << "boss-zone.pnt"
        << "L1:2\t1\tZone 2 (not from a nodelist)\n"
           "L1:2:240\t2\tHost 240 (not from a nodelist)\n"
           "K3\t3\t2188 (not from a nodelist)\n"
           "K4\t4\t1 - Point One\n"
           "K5\t4\t2 - Point Two (Pvt)\n"
           "K7\t3\t5000 (not from a nodelist)\n"
           "K8\t4\t3 - Point Three\n"
           "K9\t4\t4 - Point Four (Hold)\n"
           "K10\t4\t7 - Point Seven (Down)\n";
    QTest::newRow("Boss, the zone given") << QStringList{u"--zone"_s, u"2"_s} << "boss-nozone.pnt"
        << "L1:2\t1\tZone 2 (not from a nodelist)\n"
           "L1:2:240\t2\tHost 240 (not from a nodelist)\n"
           "K2\t3\t2188 (not from a nodelist)\n"
           "K3\t4\t1 - Point One\n"
           "K4\t4\t2 - Point Two\n"
           "L1:2:5020\t2\tHost 5020 (not from a nodelist)\n"
           "K5\t3\t1042 (not from a nodelist)\n"
           "K6\t4\t7 - Point Seven\n"
           "L1:2:9999\t2\tHost 9999 (not from a nodelist)\n"
           "K7\t3\t1 (not from a nodelist)\n"
           "K8\t4\t1 - Point Far\n";
    // The host record that points follow is the net's item; the node record is the boss's.
    QTest::newRow("Point, the zone given") << QStringList{u"--zone=2"_s} << "point-nozone.pnt"
        << "L1:2\t1\tZone 2 (not from a nodelist)\n"
           "K2\t2\tHost 5020 - Moscow Net\n"
           "K3\t3\t1 - Host Point (Point)\n"
           "K4\t3\t1042 - Big BBS\n"
           "K5\t4\t1 - Point One (Point)\n"
           "K6\t4\t2 - Point Two (Point)\n";
    // A few Point lines among nodes leave a nodelist a nodelist, shown as ever.
    QTest::newRow("a nodelist with Point lines") << QStringList() << "inline-points.ndl"
        << "K2\t1\tZone 2 - Europe\n"
           "K3\t2\tHost 5020 - Moscow Net\n"
           "K4\t3\t1042 - Big BBS\n"
           "K6\t3\t1043 - Small BBS\n";
    // clang-format on
}

void TestVmrPoints::treeOfAPointlist()
{
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    QFETCH(QString, tree);
    const VmrResult result = vmrInProcess(QStringList{u"tree"_s} + options + QStringList{fixture(name)});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, tree);
}

// A boss without a zone needs --zone: the first such boss named, status 1; a zone that is none is
// a usage error.
void TestVmrPoints::zoneNeeded()
{
    const QString file = fixture(u"boss-nozone.pnt"_s);
    const VmrResult result = vmrInProcess({u"tree"_s, file});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err,
             u"vmr: %1: Line 2: the zone of net 240 is unknown (boss 240/2188). --zone N gives the zone.\n"_s.arg(file));
    for (const QString &zone : {u"0"_s, u"32768"_s, u"two"_s, u"+2"_s}) {
        const VmrResult wrong = vmrInProcess({u"tree"_s, u"--zone"_s, zone, file});
        QCOMPARE(wrong.status, 2);
        QVERIFY2(wrong.err.startsWith(u"vmr: --zone takes a zone number from 1 to 32767\n"_s), qPrintable(wrong.err));
    }
}

void TestVmrPoints::mixedFormatsRefused_data()
{
    QTest::addColumn<QStringList>("arguments"); // the file comes second
    QTest::newRow("tree") << QStringList{u"tree"_s};
    QTest::newRow("show") << QStringList{u"show"_s};
    QTest::newRow("find") << QStringList{u"find"_s, u"Berlin"_s};
    QTest::newRow("find --all") << QStringList{u"find"_s, u"--all"_s, u"Berlin"_s};
}

void TestVmrPoints::mixedFormatsRefused()
{
    QFETCH(QStringList, arguments);
    const QString file = fixture(u"conflict.pnt"_s);
    arguments.insert(1, file);
    const VmrResult result = vmrInProcess(arguments);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err,
             u"vmr: %1: Line 4: a Host record among Boss records (the first on line 2); the list mixes "
             "two pointlist formats.\n"_s.arg(file));
}

// A point's details show its boss's address and its number; searches find points by their text,
// and every item is named by the key the tree gives it.
void TestVmrPoints::pointsShownAndFound()
{
    const QString file = fixture(u"boss-zone.pnt"_s);
    QCOMPARE(vmrInProcess({u"show"_s, file, u"K5"_s, u"K7"_s, u"L1:2:240"_s}).out,
             u"K5\t2:240/2188.2  (Pvt)\tPoint Two\tBert Beta\tBerlin\t-Unpublished-\t300\t\n"
             "K7\t2:240/5000\t\t\t\t\t\t\n"
             "L1:2:240\t2:240/0\t\t\t\t\t\t\n"_s);
    const VmrResult json = vmrInProcess({u"show"_s, u"--json"_s, file, u"K4"_s});
    QVERIFY2(json.out.startsWith(u"{\"key\":\"K4\",\"address\":\"2:240/2188.1\","_s), qPrintable(json.out));
    QCOMPARE(vmrInProcess({u"find"_s, file, u"hamburg"_s}).out,
             u"K8\t2:240/5000.3\nK9\t2:240/5000.4  (Hold)\nK10\t2:240/5000.7  (Down)\n"
             "Search found no more matches.\n"_s);
    QCOMPARE(vmrInProcess({u"find"_s, u"--all"_s, file, u"berlin"_s}).out,
             u"K4\t2:240/2188.1\nK5\t2:240/2188.2  (Pvt)\n"_s);
}

VELMORA_TEST_GUILESS_MAIN(TestVmrPoints)
#include "tst_vmrpoints.moc"
