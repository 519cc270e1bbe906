#include "SearchFixtures.h"
#include "VmrRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// vmr show and vmr find, in-process and once through the real binary.
class TestVmrSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showAll();
    void showKeys_data();
    void showKeys();
    void showUnknownKey();
    void find_data();
    void find();
    void findInListWithoutItems();
    void usageErrors_data();
    void usageErrors();
    void missingFile();
    void realBinary();

private:
    // Stops the whole run with qFatal if the file cannot be opened or not every byte is written,
    // so no test runs on a partial fixture.
    QString writeList(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QString m_sample;
};

void TestVmrSearch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every later test reads the sample through this path.
    m_sample = writeList(QStringLiteral("NODELIST.015"), SampleList);
}

QString TestVmrSearch::writeList(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void TestVmrSearch::showAll()
{
    const QString list = writeList(QStringLiteral("small.txt"),
                                   "Zone,2,Europe,Brussels,Ron_Dwight,32-2,9600,CM,XA, V34\r\n"
                                   "Host,250,Lyon_Net\r\n"
                                   "Point,1,No_Item\r\n"
                                   ",14,Joe's_&_Co,Lyon,Joe,-Unpublished-,300,\r\n");
    const VmrResult result = vmrInProcess({QStringLiteral("show"), list});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    // Underscores come out as spaces, the flags after the speed are joined by ", " with the space
    // before V34 dropped, and the Host record's missing fields stay as empty columns. Node 14 gets
    // address 2:250/14 from the Zone and Host records above it.
    QCOMPARE(result.out,
             QStringLiteral("K1\t2:2/0  (Zone)\tEurope\tRon Dwight\tBrussels\t32-2\t9600\tCM, XA, V34\n"
                            "K2\t2:250/0  (Host)\tLyon Net\t\t\t\t\t\n"
                            "K4\t2:250/14\tJoe's & Co\tJoe\tLyon\t-Unpublished-\t300\t\n"));
}

void TestVmrSearch::showKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("keys in the order given")
        << QStringList{"show", m_sample, "K11", "K2"}
        << "K11\t2:240/13\tGhost BBS\tKim Host\tAntwerp\t32-3-555-0107\t9600\tCM\n"
           "K2\t2:2/0  (Zone)\tEurope\tRon Dwight\tBrussels\t32-2-555-0100\t9600\tCM, XA\n";
    // An empty --stations= list does not change the address shown.
    QTest::newRow("without station names the address is the same")
        << QStringList{"show", "--stations=", m_sample, "K11"}
        << "K11\t2:240/13\tGhost BBS\tKim Host\tAntwerp\t32-3-555-0107\t9600\tCM\n";
    // K15 is on the file's last line, which has no line break.
    QTest::newRow("last line without line break")
        << QStringList{"show", "--stations=zrhn", m_sample, "K15"}
        << "K15\t1:250/13\tLast Line\tCy Lee\tToronto\t1-416-555-0110\t2400\tCM\n";
    // clang-format on
}

void TestVmrSearch::showKeys()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const VmrResult result = vmrInProcess(arguments);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
}

void TestVmrSearch::showUnknownKey()
{
    // K7 is a record of another keyword and K12 an empty line: neither has an item.
    const VmrResult result = vmrInProcess({QStringLiteral("show"), m_sample, QStringLiteral("K7"), QStringLiteral("K3"),
                                           QStringLiteral("K12"), QStringLiteral("k3")});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QStringLiteral("K3\t2:2/5\tZone Five\tJohn Smith\tGhent\t32-9-555-0101\t2400\tCM\n"));
    QCOMPARE(result.err, QStringLiteral("vmr: K7: No such item\nvmr: K12: No such item\nvmr: k3: No such item\n"));
}

void TestVmrSearch::find_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // clang-format off
    const QString end = QStringLiteral("Search found no more matches.\n");
    QTest::newRow("keyword, one match after the other")
        << "John Smith" << QStringLiteral("K3\t2:2/5\n") + end;
    QTest::newRow("field") << "SYSOP:smith" << QStringLiteral("K3\t2:2/5\nK6\t2:250/14\nK9\t2:24/7\n") + end;
    QTest::newRow("address") << "2:250/13" << QStringLiteral("K5\t2:250/13  (Hub)\n") + end;
    QTest::newRow("address on the last line") << "1:250/13" << QStringLiteral("K15\t1:250/13\n") + end;
    QTest::newRow("nothing found") << "nowhere" << end;
    QTest::newRow("match without item") << "speed:300" << "K6\t2:250/14\nK7\t(no item)\n";
    QTest::newRow("number beyond 32 bits") << "2:2/99999999999" << "(quiet)\n";
    QTest::newRow("empty query") << ""
                                 << QStringLiteral("K2\t2:2/0  (Zone)\nK3\t2:2/5\nK4\t2:250/0  (Host)\n"
                                                   "K5\t2:250/13  (Hub)\nK6\t2:250/14\nK7\t(no item)\n");
    // clang-format on
}

void TestVmrSearch::find()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    const VmrResult result = vmrInProcess({QStringLiteral("find"), m_sample, query});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
}

void TestVmrSearch::findInListWithoutItems()
{
    // A comment and a Point record without an item: find prints nothing at all, not even the
    // closing line, and still exits with 0.
    const QString list = writeList(QStringLiteral("comments.txt"), ";A only comments\r\nPoint,1\r\n");
    const VmrResult result = vmrInProcess({QStringLiteral("find"), list, QStringLiteral("point")});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QString());
}

void TestVmrSearch::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // clang-format off
    QTest::newRow("show without a file") << QStringList{"show"};
    QTest::newRow("find without a query") << QStringList{"find", "a"};
    QTest::newRow("find with two queries") << QStringList{"find", "a", "b", "c"};
    // Q is not a station letter, so the command is a usage error.
    QTest::newRow("bad station letter") << QStringList{"find", "--stations=Q", "a", "b"};
    // clang-format on
}

void TestVmrSearch::usageErrors()
{
    QFETCH(QStringList, arguments);
    const VmrResult result = vmrInProcess(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    // The usage text for both commands is printed whichever command was misused.
    QVERIFY(result.err.contains(QStringLiteral("vmr show [--stations=LETTERS] FILE [KEY...]")));
    QVERIFY(result.err.contains(QStringLiteral("vmr find [--stations=LETTERS] FILE QUERY")));
}

void TestVmrSearch::missingFile()
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
    // Both commands give the same message; K1 serves as a key for show and as a query for find.
    for (const QString &command : {QStringLiteral("show"), QStringLiteral("find")}) {
        const VmrResult result = vmrInProcess({command, missing, QStringLiteral("K1")});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QStringLiteral("vmr: %1: No such file or directory\n").arg(missing));
    }
}

void TestVmrSearch::realBinary()
{
    QProcess process;
    // VMR_BINARY is the built program's path; the query with spaces and an apostrophe reaches it
    // as one argument, since QProcess uses no shell.
    process.start(QStringLiteral(VMR_BINARY), {QStringLiteral("find"), m_sample, QStringLiteral("Joe's & Co")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray("K6\t2:250/14\nSearch found no more matches.\n"));

    // The same QProcess is started again once the first run has finished.
    process.start(QStringLiteral(VMR_BINARY), {QStringLiteral("show"), m_sample, QStringLiteral("K6")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(),
             QByteArray("K6\t2:250/14\tJoe's & Co\tJoe Smith\tVilleurbanne\t-Unpublished-\t300\t\n"));
}

QTEST_GUILESS_MAIN(TestVmrSearch)
#include "tst_vmrsearch.moc"
