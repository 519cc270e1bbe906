/*
 * Runs the vmr probe command in process against a nodelist whose binkp nodes point at a fake peer
 * on loopback and at a closed port, then checks the printed lines, JSON, exit status, standard
 * error and any history store. Before each test, initTest renews a temporary folder, points the
 * program directory and XDG_CONFIG_HOME into it, starts a fresh answering peer and writes the list
 * with that peer's port. The probe helper adds --db with a store path in the folder, so no test
 * touches a real store. The peer records the Nul and Adr arguments it received and how many
 * connections it accepted, so tests can check what the caller sent.
 */
#include "history/HistoryImport.h"
#include "history/HistoryStore.h"
#include "settings/SettingsFile.h"
#include "settings/modVelmora.h"
#include "testdata/FakeBinkpPeer.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A net whose nodes answer at ports of the test's own: %1 a peer that answers, %2 a port that
// refuses.
const QString NetList = u";A FidoNet Nodelist for Friday, December 11, 2026 -- Day number 345 : 12345\r\n"
                        "Zone,2,Zone_Two,Europe,Zed,-Unpublished-,300,CM\r\n"
                        "Host,5020,Moscow_Net,Moscow,Hal,-Unpublished-,300,CM\r\n"
                        ",1,Fake_Peer_System,Moscow,Fay_Kepeer,-Unpublished-,300,CM,IBN:127.0.0.1:%1\r\n"
                        ",2,Refusing,Moscow,Bob,-Unpublished-,300,CM,IBN:[::1]:%2\r\n"
                        ",3,Telnet_Only,Moscow,Cid,-Unpublished-,300,CM,ITN:127.0.0.1\r\n"
                        ",9999,Own_Station,Own_Town,Own_Sysop,-Unpublished-,300,CM\r\n"_s;

// The times a test took, which vary, as "N ms".
QString withoutTimes(QString text)
{
    // Static, so it is compiled once; for example "\t37 ms" becomes "\tN ms", which keeps expected
    // lines stable across runs.
    static const QRegularExpression times(u"\\t\\d+ ms"_s);
    return text.replace(times, u"\tN ms"_s);
}

quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port on the IPv6 loopback. The listener closes when probe
    // is destroyed on return, so node 2 of the list gets a port that nothing listens on. If listen
    // fails, 0 is returned.
    return probe.listen(QHostAddress::LocalHostIPv6, 0) ? probe.serverPort() : 0;
}

} // namespace

// vmr probe: its lines and JSON, its statuses, the caller's address it takes, and the results it
// keeps where a history store is. Every remote is a peer of the test's own on a loopback address.
class TestVmrProbe : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void linesPerAddressAndFamily();
    void jsonLines();
    void statuses_data();
    void statuses();
    void usage_data();
    void usage();
    void ownAddressKeptByTheViewer();
    void remoteTextsEscaped();
    void resultsKeptWhereTheStoreIs();

private:
    void initTest() override
    {
        // The folder must be renewed before its paths are handed out below. Otherwise a test would
        // see files left over from the previous one.
        QVERIFY(m_folder.renew());
        modVelmora::setProgramDirectory(m_folder.path());
        // The user's own settings are never read: the configuration folder is the test's too.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.filePath(u"config"_s)));
        // The peer is started before the list is written, because the list embeds its port.
        m_peer = std::make_unique<FakeBinkpPeer>(FakeBinkpPeer::Behaviour::Answer);
        QVERIFY(m_peer->isListening());
        // The first arg fills %1 with the peer's port and the second fills %2 with the closed
        // port.
        m_list = m_folder.write(u"NODELIST.345"_s, NetList.arg(m_peer->port()).arg(m_closedPort).toUtf8());
        m_db = m_folder.filePath(u"history.sqlite"_s);
    }
    // Clears the program directory after each test, so no later run reads settings from this
    // test's folder.
    void cleanup() { modVelmora::setProgramDirectory({}); }
    VmrResult probe(const QStringList &arguments)
    {
        // The store file exists only when a test creates it; probe itself makes none.
        return vmrInProcess(QStringList{u"probe"_s, u"--db"_s, m_db} + arguments);
    }

    std::unique_ptr<FakeBinkpPeer> m_peer;
    // Set once, when the test object is constructed, so every test refuses on the same port.
    quint16 m_closedPort = closedPort();
    TemporaryFolder m_folder;
    QString m_list;
    QString m_db;
};

void TestVmrProbe::linesPerAddressAndFamily()
{
    // The three nodes cover three cases: node 1 answers, node 2 is refused, and node 3 lists only
    // ITN, so it is never dialled.
    const VmrResult result = probe({u"--as"_s, u"2:5020/9999"_s, m_list, u"2:5020/1"_s, u"2:5020/2"_s, u"2:5020/3"_s});
    const QString port = QString::number(m_peer->port());
    QCOMPARE(
        withoutTimes(result.out),
        u"2:5020/1\tipv4\t127.0.0.1:%1\tsession (non-secure)\tN ms\tN ms\tFake Peer System\tFay Kepeer\t"
        u"Loopback Lane\tFakePeer/1.0 binkp/1.0\t2:5020/777@fidonet 21:1/777@fsxnet\tnot listed; location differs\n"
        u"2:5020/2\tipv6\t[::1]:%2\trefused\t-\t-\t-\t-\t-\t-\t-\t-\n"
        u"2:5020/3\t-\t-\tnot tested: no binkp service; only ITN, which this test does not speak\t-\t-\t-\t-\t-\t-\t-\t-\n"_s
            .arg(port)
            .arg(m_closedPort));
    QCOMPARE(result.err, QString());
    // Status 3 comes from one node being refused, even though another held a session.
    QCOMPARE(result.status, 3);
    // The caller is the station of the own address in the list.
    QCOMPARE(m_peer->argumentOf(Binkp::Command::Nul), "SYS Own Station"_ba);
    // Adr carries the --as address exactly as given; with --as=…@fidonet it keeps the domain, as
    // jsonLines shows.
    QCOMPARE(m_peer->argumentOf(Binkp::Command::Adr), "2:5020/9999"_ba);
}

void TestVmrProbe::jsonLines()
{
    const VmrResult result = probe({u"--json"_s, u"--as=2:5020/9999@fidonet"_s, m_list, u"2:5020/1"_s});
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QJsonObject object = QJsonDocument::fromJson(lines.front().toUtf8()).object();
    QCOMPARE(object.value(u"address"_s).toString(), u"2:5020/1"_s);
    QCOMPARE(object.value(u"network"_s).toString(), u"FidoNet"_s);
    QCOMPARE(object.value(u"family"_s).toString(), u"ipv4"_s);
    QCOMPARE(object.value(u"connection"_s).toString(), u"connected"_s);
    QCOMPARE(object.value(u"end"_s).toString(), u"ok"_s);
    QCOMPARE(object.value(u"end_text"_s).toString(), u"non-secure"_s);
    QCOMPARE(object.value(u"session"_s).toBool(), true);
    QCOMPARE(object.value(u"sys"_s).toString(), u"Fake Peer System"_s);
    QCOMPARE(object.value(u"address_listed"_s), QJsonValue(false));
    // A test that ends in a session has a null reason.
    QVERIFY(object.value(u"reason"_s).isNull());
    // The keys in the order the result gives them.
    QVERIFY(lines.front().startsWith(u"{\"address\":\"2:5020/1\",\"network\":\"FidoNet\",\"host\":"_s));
    QVERIFY(lines.front().endsWith(u"\"end\":\"ok\",\"end_text\":\"non-secure\",\"session\":true}"_s));
    QCOMPARE(m_peer->argumentOf(Binkp::Command::Adr), "2:5020/9999@fidonet"_ba);
}

void TestVmrProbe::statuses_data()
{
    // Status 0 means every node held a session, 3 means a node did not answer, and 1 means nothing
    // could be tested or an operand is missing; "lines" counts the newlines printed.
    QTest::addColumn<QStringList>("operands");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("err");
    // clang-format off
    QTest::newRow("every test a session") << QStringList{u"2:5020/1"_s} << 0 << 1 << "";
    QTest::newRow("a node did not answer") << QStringList{u"2:5020/1"_s, u"2:5020/2"_s} << 3 << 2 << "";
    QTest::newRow("nothing could be tested") << QStringList{u"2:5020/3"_s} << 1 << 1 << "";
    QTest::newRow("no such item") << QStringList{u"2:5020/1"_s, u"2:5020/77"_s} << 1 << 1
        << "vmr: 2:5020/77: No such item\n";
    // Only nodes 1 and 2 carry IBN, so the net gives two lines; node 3 (ITN only) and node 9999
    // (no flags) are left out.
    QTest::newRow("a net: its binkp nodes alone") << QStringList{u"--net"_s, u"2:5020"_s} << 3 << 2 << "";
    QTest::newRow("no such net") << QStringList{u"--net=2:5030"_s} << 1 << 0 << "vmr: 2:5030: No such net\n";
    // Net 2 of zone 2 has no binkp nodes, and it is reported the same way as a net that does not
    // exist.
    QTest::newRow("a net without binkp nodes") << QStringList{u"--net=2:2"_s} << 1 << 0
        << "vmr: 2:2: No such net\n";
    // clang-format on
}

void TestVmrProbe::statuses()
{
    QFETCH(QStringList, operands);
    QFETCH(int, status);
    QFETCH(int, lines);
    QFETCH(QString, err);
    // A 5-second limit and two runs at once keep a refused or silent node from stalling the test.
    QStringList arguments{u"--as"_s, u"2:5020/9999"_s, u"--timeout"_s, u"5"_s, u"--parallel"_s, u"2"_s};
    // --net takes the list as its only operand, so its options go before the list; addresses go
    // after it.
    if (operands.front().startsWith(u"--net"_s))
        arguments += operands + QStringList{m_list};
    else
        arguments += QStringList{m_list} + operands;
    const VmrResult result = probe(arguments);
    QCOMPARE(result.status, status);
    QCOMPARE(result.out.count(u'\n'), lines);
    QCOMPARE(result.err, err);
}

void TestVmrProbe::usage_data()
{
    // "LIST" is a placeholder that usage swaps for the real list path before running.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("no own address") << QStringList{u"LIST"_s, u"2:5020/1"_s}
        << "vmr: probe needs your own address: --as ADDRESS (such as 2:5020/9999)";
    QTest::newRow("an own address that is none") << QStringList{u"--as"_s, u"5020/9999"_s, u"LIST"_s, u"2:5020/1"_s}
        << "vmr: --as takes your own address, such as 2:5020/9999, not 5020/9999";
    QTest::newRow("no address to test") << QStringList{u"--as"_s, u"2:5020/9999"_s, u"LIST"_s}
        << "vmr: probe takes FILE ADDRESS...; 1 operand given";
    QTest::newRow("an address to test that is none") << QStringList{u"--as"_s, u"2:5020/9999"_s, u"LIST"_s, u"5020/1"_s}
        << "vmr: probe takes full addresses such as 2:5020/101, not 5020/1";
    QTest::newRow("a time limit of none") << QStringList{u"--timeout"_s, u"0"_s, u"LIST"_s, u"2:5020/1"_s}
        << "vmr: --timeout takes seconds from 0.1 to 600";
    QTest::newRow("too many at once") << QStringList{u"--parallel=17"_s, u"LIST"_s, u"2:5020/1"_s}
        << "vmr: --parallel takes a number from 1 to 16";
    QTest::newRow("a net that is none") << QStringList{u"--net"_s, u"5020"_s, u"LIST"_s}
        << "vmr: --net takes a net as ZONE:NET, such as 2:5020";
    QTest::newRow("a net and addresses") << QStringList{u"--net"_s, u"2:5020"_s, u"LIST"_s, u"2:5020/1"_s}
        << "vmr: probe --net takes FILE; 2 operands given";
    // clang-format on
}

void TestVmrProbe::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    arguments.replace(arguments.indexOf(u"LIST"_s), m_list);
    const VmrResult result = probe(arguments);
    QCOMPARE(result.status, 2);
    // Only the first line of standard error is compared.
    QCOMPARE(result.err.section(u'\n', 0, 0), message);
    QCOMPARE(result.out, QString());
    // Every case fails at usage with status 2, before any connection is made, so the peer accepts
    // none.
    QCOMPARE(m_peer->accepted(), 0);
}

void TestVmrProbe::ownAddressKeptByTheViewer()
{
    // An installed viewer keeps it in the user's configuration folder, which vmr reads too.
    QVERIFY(QDir().mkpath(m_folder.filePath(u"config/Velmora"_s)));
    // This file is the XDG configuration copy; it is used only while no VMR.DAT lies beside the
    // program.
    QVERIFY(modCommonFunctions::WriteSetting(u"OwnAddress"_s, u"2:5020/1111"_s,
                                             m_folder.filePath(u"config/Velmora/VMR.DAT"_s)));
    QCOMPARE(probe({m_list, u"2:5020/1"_s}).status, 0);
    QCOMPARE(m_peer->argumentOf(Binkp::Command::Adr), "2:5020/1111"_ba);

    // The viewer's settings beside the program, as a copy run from its folder keeps them, come first.
    QVERIFY(
        modCommonFunctions::WriteSetting(u"OwnAddress"_s, u" 2:5020/4242@fidonet "_s, m_folder.filePath(u"VMR.DAT"_s)));
    // Taken after both settings files are written, so the later comparison shows that the run
    // itself added no file, neither a settings file nor history.sqlite.
    const QStringList before = m_folder.entries();
    // A second peer has seen only the run below, so its recorded Adr comes from that run alone.
    FakeBinkpPeer peer(FakeBinkpPeer::Behaviour::Answer);
    // This is the same path as m_list, so the list is overwritten and node 1 now leads to the
    // second peer. The runs at the end of this test use that peer too.
    const QString list = m_folder.filePath(u"NODELIST.345"_s);
    QVERIFY(writeFile(list, NetList.arg(peer.port()).arg(m_closedPort).toUtf8()));
    const VmrResult result = probe({list, u"2:5020/1"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(peer.argumentOf(Binkp::Command::Adr), "2:5020/4242@fidonet"_ba);
    // vmr writes no settings, and makes no history store.
    QCOMPARE(m_folder.entries(), before);
    // A kept address that is none is refused as such; --as goes before it.
    QVERIFY(modCommonFunctions::WriteSetting(u"OwnAddress"_s, u"nonsense"_s, m_folder.filePath(u"VMR.DAT"_s)));
    // The kept "nonsense" fails as an address. The run below shows that --as still works even
    // while that bad value is kept.
    QCOMPARE(probe({m_list, u"2:5020/1"_s}).err.section(u'\n', 0, 0),
             u"vmr: the own address the settings keep, nonsense, is no address; give --as ADDRESS"_s);
    QCOMPARE(probe({u"--as"_s, u"2:5020/9999"_s, m_list, u"2:5020/1"_s}).status, 0);
}

void TestVmrProbe::remoteTextsEscaped()
{
    FakeBinkpPeer peer(FakeBinkpPeer::Behaviour::Answer);
    // The system name holds a tab, an escape sequence and the bytes of U+202E, each of which must
    // reach the output escaped.
    peer.setSystem("Tab\there\x1b[31mred\xe2\x80\xae");
    const QString list = m_folder.write(u"ESCAPE.TXT"_s, NetList.arg(peer.port()).arg(m_closedPort).toUtf8());
    const VmrResult result = probe({u"--as"_s, u"2:5020/9999"_s, list, u"2:5020/1"_s});
    // Field 6 of the plain line is the system name, counted from 0: address, family, host,
    // connection, two times, then sys.
    QCOMPARE(result.out.section(u'\t', 6, 6), u"Tab\\there\\x1b[31mred\\u202e"_s);
    const VmrResult json = probe({u"--json"_s, u"--as"_s, u"2:5020/9999"_s, list, u"2:5020/1"_s});
    QVERIFY2(json.out.contains(u"\"sys\":\"Tab\\there\\u001b[31mred\\u202e\""_s), qPrintable(json.out));
}

void TestVmrProbe::resultsKeptWhereTheStoreIs()
{
    // No store: none is made.
    QCOMPARE(probe({u"--as"_s, u"2:5020/9999"_s, m_list, u"2:5020/1"_s}).status, 0);
    QVERIFY(!QFile::exists(m_db));
    {
        // The inner block destroys the store before vmr opens the same file. The import gives node
        // 2:5020/1 a version dated by the list's header.
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(m_db, HistoryStore::Purpose::Import);
        HistoryImport(*store).run({m_list});
    }
    // The store now exists, so this run records its results there.
    QCOMPARE(probe({u"--as"_s, u"2:5020/9999"_s, m_list, u"2:5020/1"_s, u"2:5020/2"_s, u"2:5020/3"_s}).status, 3);
    // The tests made, with their dates, beside the record's versions; not the node not tested.
    const VmrResult history = vmrInProcess({u"history"_s, u"node"_s, u"--json"_s, u"--db"_s, m_db, u"2:5020/1"_s});
    QCOMPARE(history.status, 0);
    const QStringList lines = history.out.split(u'\n', Qt::SkipEmptyParts);
    // Node 1 has two lines: its version from the import, then the test just made.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(u"{\"address\":\"2:5020/1\",\"from\":\"2026-12-11\""_s));
    const QJsonObject test = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    QCOMPARE(test.value(u"address"_s).toString(), u"2:5020/1"_s);
    QCOMPARE(test.value(u"test"_s).toObject().value(u"session"_s).toBool(), true);
    QCOMPARE(test.value(u"test"_s).toObject().value(u"sys"_s).toString(), u"Fake Peer System"_s);
    QVERIFY(QDateTime::fromString(test.value(u"test"_s).toObject().value(u"tested_at"_s).toString(), Qt::ISODateWithMs)
                .isValid());
    const VmrResult refused = vmrInProcess({u"history"_s, u"node"_s, u"--json"_s, u"--db"_s, m_db, u"2:5020/2"_s});
    QVERIFY(refused.out.contains(u"\"connection\":\"refused\""_s));
    const VmrResult untested = vmrInProcess({u"history"_s, u"node"_s, u"--json"_s, u"--db"_s, m_db, u"2:5020/3"_s});
    // Node 3 was never dialled, so it has no test record, while refused node 2 does.
    QVERIFY(!untested.out.contains(u"\"test\""_s));
    // The lines without --json are the versions', as before.
    QCOMPARE(vmrInProcess({u"history"_s, u"node"_s, u"--db"_s, m_db, u"2:5020/1"_s}).out.count(u'\n'), 1);
}

VELMORA_TEST_GUILESS_MAIN(TestVmrProbe)
#include "tst_vmrprobe.moc"
