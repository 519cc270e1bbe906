#include "VmrRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestVmr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void version();
    void tree_data();
    void tree();
    void unreadableFiles_data();
    void unreadableFiles();
    void usageErrors_data();
    void usageErrors();
    void realBinary();

private:
    QTemporaryDir m_dir;
    QString m_list;
};

void TestVmr::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_list = m_dir.filePath(QStringLiteral("NODELIST.001"));
    QFile file(m_list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(";A sample\r\nZone,2,Europe\r\nRegion,24,Germany\r\nHost,240,Net_240\r\nHub,13,Big_Board\r\n"
               "Pvt,14,M\xC3\xBCnchen_BBS\r\n");
}

void TestVmr::version()
{
    const VmrResult result = vmrInProcess({QStringLiteral("--version")});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, QStringLiteral("1.4.100101\n"));
    QCOMPARE(result.err, QString());
}

void TestVmr::tree_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("all stations by default")
        << QStringList() << QString::fromUtf8("K2\t1\tZone 2 - Europe\nK3\t2\tRegion 24 - Germany\nK4\t3\tHost 240 - Net 240\n"
                                              "K5\t4\t13 - Big Board (Hub)\nK6\t4\t14 - M\xC3\xBCnchen BBS (Pvt)\n");
    QTest::newRow("no stations") << QStringList{"--stations="}
                                 << "K2\t1\tZone 2\nK3\t2\tRegion 24\nK4\t3\tHost 240\nK5\t4\t13 (Hub)\nK6\t4\t14 (Pvt)\n";
    QTest::newRow("zones and hosts") << QStringList{"--stations=HZ"}
                                     << "K2\t1\tZone 2 - Europe\nK3\t2\tRegion 24\nK4\t3\tHost 240 - Net 240\n"
                                        "K5\t4\t13 (Hub)\nK6\t4\t14 (Pvt)\n";
    // clang-format on
}

void TestVmr::tree()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    const VmrResult result = vmrInProcess(QStringList{QStringLiteral("tree")} + options + QStringList{m_list});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
}

void TestVmr::unreadableFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("missing") << "missing.txt" << "No such file or directory";
    QTest::newRow("directory") << "" << "Is a directory";
    // clang-format on
}

void TestVmr::unreadableFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const QString full = path.isEmpty() ? m_dir.path() : m_dir.filePath(path);
    const VmrResult result = vmrInProcess({QStringLiteral("tree"), full});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QStringLiteral("vmr: %1: %2\n").arg(full, reason));
}

void TestVmr::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // clang-format off
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{"list", "x"};
    QTest::newRow("tree without a file") << QStringList{"tree"};
    QTest::newRow("tree with two files") << QStringList{"tree", "a", "b"};
    QTest::newRow("unknown option") << QStringList{"tree", "--fast", "a"};
    QTest::newRow("bad station letter") << QStringList{"tree", "--stations=ZX", "a"};
    QTest::newRow("version with more") << QStringList{"--version", "x"};
    // clang-format on
}

void TestVmr::usageErrors()
{
    QFETCH(QStringList, arguments);
    const VmrResult result = vmrInProcess(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    QVERIFY(result.err.startsWith(QStringLiteral("usage: vmr")));
}

void TestVmr::realBinary()
{
    QProcess process;
    process.start(QStringLiteral(VMR_BINARY), {QStringLiteral("tree"), QStringLiteral("--stations=N"), m_list});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY(out.endsWith("K6\t4\t14 - M\xC3\xBCnchen BBS (Pvt)\n")); // UTF-8 whatever the locale

    process.start(QStringLiteral(VMR_BINARY), {QStringLiteral("tree"), m_dir.filePath(QStringLiteral("none"))});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardError().count('\n'), 1);
}

QTEST_GUILESS_MAIN(TestVmr)
#include "tst_vmr.moc"
