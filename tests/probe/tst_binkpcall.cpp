/*
 * Runs BinkP probes end to end through runProbes and ProbeRunner. The remotes are a binkd server
 * started for the suite and FakeBinkpPeer listeners, each of which misbehaves in one way. targetAt
 * builds targets and requestOf wraps them with a fixed caller identity and time limit, while
 * loopbackNames serves as the resolver where a name must map to two addresses. The suite runs
 * inside a temporary folder, so any file a remote managed to send would appear there. Socket
 * counts from BinkpCall::socketsMade and openSockets show which targets open no connection, and
 * ProbeRunner is also checked for its bound on parallel sessions and for keeping finished results
 * on cancel.
 */
#include "probe/BinkpCall.h"
#include "probe/ProbeRunner.h"
#include "testdata/BinkdPeer.h"
#include "testdata/FakeBinkpPeer.h"
#include "tests/support/OpenSockets.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets a FakeBinkpPeer::Behaviour serve as a QTest data column.
Q_DECLARE_METATYPE(FakeBinkpPeer::Behaviour)

namespace {

// The caller identity for every probe here: its address is sent in M_ADR and its system name in
// the SYS frame.
const BinkpIdentity Caller{"2:5020/9999@fidonet", u"Caller System"_s, u"Cal Ler"_s, u"Callertown"_s};

// The default address is one the fake peer reports, so addressListed holds for it.
ProbeTarget targetAt(const QString &host, quint16 port, const QString &address = u"2:5020/777"_s)
{
    ProbeTarget target;
    target.address = address;
    target.network = u"FidoNet"_s;
    target.station = u"Fake_Peer_System"_s;
    target.sysop = u"Fay Kepeer"_s;
    target.location = u"Elsewhere"_s;
    target.endpoints = {{host, port}};
    return target;
}

// The default limit is 5 s, and tests that wait on a silent peer pass their own.
ProbeRequest requestOf(std::vector<ProbeTarget> targets, std::chrono::milliseconds limit = 5s)
{
    ProbeRequest request;
    request.targets = std::move(targets);
    request.caller = Caller;
    request.timeLimit = limit;
    return request;
}

// A resolver of the test's own: a name of the test and its loopback addresses, and no other.
HostLookup loopbackNames(const QString &name)
{
    // Any other name gives an empty address list and the error text that resultText shows after
    // "resolution failed: ".
    if (name == u"both.test"_s)
        return {{QHostAddress(u"127.0.0.1"_s), QHostAddress(u"::1"_s)}, {}};
    return {{}, u"Host %1 not found"_s.arg(name)};
}

} // namespace

// A test of a node against the remotes it meets: Debian's binkd, on 127.0.0.1 and ::1, and a fake
// peer of the test's own for each way a remote can misbehave.
class TestBinkpCall : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void binkdTellsWhatItsConfigurationSays();
    void eachFamilyTestedApart();
    void callerSaysWhoItIsAndNothingMore();
    void misbehavingRemotes_data();
    void misbehavingRemotes();
    void fileOfferedIsRefusedAndNothingWritten();
    void silentListenerEndsAtTheTimeLimit();
    void refusedPort();
    void nodeWithoutIncomingIpv4();
    void nothingWithoutPermission();
    void onlyLoopbackWhileTestsRun();
    void connectionsAtOnceAreBounded();
    void cancelledRunKeepsWhatWasDone();

private:
    BinkdPeer m_binkd;
    TemporaryFolder m_workingFolder;
    QString m_startFolder;
};

void TestBinkpCall::initTestCase()
{
    // The suite cannot run without binkd, and why() explains a failed start.
    QVERIFY2(m_binkd.start(), qPrintable(m_binkd.why()));
    // Whatever a remote sends would land here, if anything were written.
    m_startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_workingFolder.path()));
}

void TestBinkpCall::cleanupTestCase()
{
    // Returns to the starting folder and stops binkd once all tests are done.
    QDir::setCurrent(m_startFolder);
    m_binkd.stop();
}

void TestBinkpCall::binkdTellsWhatItsConfigurationSays()
{
    // Each address family is probed apart. The station given is binkd's system name with its
    // blanks written as underscores, so the two agree.
    for (const QString &host : {u"127.0.0.1"_s, u"::1"_s}) {
        ProbeTarget target = targetAt(host, m_binkd.port(), u"2:5020/999"_s);
        target.station = QString::fromLatin1(BinkdPeer::System).replace(u' ', u'_');
        target.sysop = u"tess tester"_s;
        target.location = u"Somewhere Else"_s;
        const std::vector<ProbeResult> results = runProbes(requestOf({target}), NetworkTests::Allowed);
        QCOMPARE(results.size(), size_t(1));
        const ProbeResult &result = results.front();
        QCOMPARE(result.family, host == u"::1"_s ? AddressFamily::IPv6 : AddressFamily::IPv4);
        QCOMPARE(result.connection, Connection::Connected);
        QCOMPARE(result.end, SessionEnd::Ok);
        // A session without a password ends as non-secure.
        QCOMPARE(result.endText, u"non-secure"_s);
        // On failure the message carries binkd's log to show the reason.
        QVERIFY2(result.answered(), qPrintable(result.resultText() + u'\n' + QString::fromUtf8(m_binkd.log())));
        QCOMPARE(result.remote.system, QString::fromLatin1(BinkdPeer::System));
        QCOMPARE(result.remote.sysop, QString::fromLatin1(BinkdPeer::Sysop));
        QCOMPARE(result.remote.location, QString::fromLatin1(BinkdPeer::Location));
        QCOMPARE(result.remote.nodeInfo, QString::fromLatin1(BinkdPeer::NodeInfo));
        QCOMPARE(result.remote.addresses, QStringList{QString::fromLatin1(BinkdPeer::Address)});
        QVERIFY(result.remote.mailer->startsWith(u"binkd/"_s));
        QVERIFY(result.remote.time.has_value());
        // The connect time cannot be later than the time the remote's addresses arrived.
        QVERIFY(result.connectMs && result.addressesMs && *result.connectMs <= *result.addressesMs);
        // The list's words against the remote's: an underscore is a blank, the case counts not.
        QCOMPARE(result.addressListed, true);
        QCOMPARE(result.stationAgrees, true);
        QCOMPARE(result.sysopAgrees, true);
        // The location given is not binkd's, so only that check fails and agreementText names it.
        QCOMPARE(result.locationAgrees, false);
        QCOMPARE(result.agreementText(), u"listed; location differs"_s);
    }
    // Nothing reached binkd's inbound from the caller.
    QCOMPARE(m_binkd.inbound(), QStringList());
}

void TestBinkpCall::eachFamilyTestedApart()
{
    // A name with an IPv4 and an IPv6 address: each family is a test of its own.
    ProbeTarget target = targetAt(u"both.test"_s, m_binkd.port(), u"2:5020/1"_s);
    // both.test gives two results, IPv4 first. Each names the host name and port as its endpoint,
    // not the address.
    const std::vector<ProbeResult> results = runProbes(requestOf({target}), NetworkTests::Allowed, loopbackNames);
    QCOMPARE(results.size(), size_t(2));
    QCOMPARE(results[0].family, AddressFamily::IPv4);
    QCOMPARE(results[0].ip, u"127.0.0.1"_s);
    QCOMPARE(results[1].family, AddressFamily::IPv6);
    QCOMPARE(results[1].ip, u"::1"_s);
    for (const ProbeResult &result : results) {
        QVERIFY2(result.answered(), qPrintable(result.resultText() + u"\n"_s + QString::fromUtf8(m_binkd.log())));
        QCOMPARE(result.endpoint(), u"both.test:%1"_s.arg(m_binkd.port()));
        // binkd is 2:5020/999, not the node the list names here.
        QCOMPARE(result.addressListed, false);
    }
    // A name that does not resolve is a result too, and no connection.
    const std::vector<ProbeResult> unknown = runProbes(requestOf({targetAt(u"nowhere.test"_s, 24554)}),
                                                       NetworkTests::Allowed, loopbackNames);
    QCOMPARE(unknown.size(), size_t(1));
    // A failed resolution is reported as the connection state, carrying the resolver's text.
    QCOMPARE(unknown[0].connection, Connection::ResolutionFailed);
    QCOMPARE(unknown[0].resultText(), u"resolution failed: Host nowhere.test not found"_s);
}

void TestBinkpCall::callerSaysWhoItIsAndNothingMore()
{
    FakeBinkpPeer peer(FakeBinkpPeer::Behaviour::Answer);
    QVERIFY(peer.isListening());
    const std::vector<ProbeResult> results = runProbes(requestOf({targetAt(u"127.0.0.1"_s, peer.port())}),
                                                       NetworkTests::Allowed);
    QVERIFY(results.front().answered());
    // Its information, its address, no password, then the end of a batch that sent nothing.
    const QList<quint8> commands{0, 0, 0, 0, 0, 1, 2, 5};
    // The peer may still be reading when runProbes returns, so the comparison is retried until it
    // matches or times out.
    QTRY_COMPARE(peer.commandsReceived(), commands);

    QList<QByteArray> information;
    // Each M_NUL argument starts with a keyword before its first blank, and these keywords are
    // collected in the order they were sent.
    for (const Binkp::Frame &frame : peer.framesReceived()) {
        if (frame.command == quint8(Binkp::Command::Nul))
            information.append(frame.argument.first(frame.argument.indexOf(' ')));
    }
    QCOMPARE(information, (QList<QByteArray>{"SYS", "ZYZ", "LOC", "VER", "TIME"}));
    QCOMPARE(peer.framesReceived()[0].argument, "SYS Caller System"_ba);
    const QByteArray version = peer.framesReceived()[3].argument;
    // The version starts with Velmora and ends with binkp/1.0, and what lies between is not
    // checked.
    QVERIFY2(version.startsWith("VER Velmora/") && version.endsWith(" binkp/1.0"), version.constData());
    QCOMPARE(peer.argumentOf(Binkp::Command::Adr), Caller.address);
    // A dash as the password means none.
    QCOMPARE(peer.argumentOf(Binkp::Command::Pwd), "-"_ba);
    QCOMPARE(results.front().remote.addresses, QString::fromLatin1(FakeBinkpPeer::Addresses).split(u' '));
    QCOMPARE(results.front().addressListed, true);
}

void TestBinkpCall::misbehavingRemotes_data()
{
    QTest::addColumn<FakeBinkpPeer::Behaviour>("behaviour");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("result");
    // clang-format off
    QTest::newRow("a frame longer than it declares") << FakeBinkpPeer::Behaviour::OverlongFrame << int(SessionEnd::Fault)
        << "protocol fault: a data frame before any file was offered";
    QTest::newRow("10 MB of M_NUL") << FakeBinkpPeer::Behaviour::FloodNul << int(SessionEnd::Fault)
        << "protocol fault: the remote sent more than 64 KiB before its addresses";
    QTest::newRow("M_ERR") << FakeBinkpPeer::Behaviour::SendErr << int(SessionEnd::Error) << "M_ERR: You are not welcome here";
    QTest::newRow("M_BSY") << FakeBinkpPeer::Behaviour::SendBsy << int(SessionEnd::Busy) << "M_BSY: Too many sessions";
    QTest::newRow("closed at once") << FakeBinkpPeer::Behaviour::CloseAtOnce << int(SessionEnd::ClosedEarly)
        << "closed early: the remote closed the connection before its addresses";
    // clang-format on
}

void TestBinkpCall::misbehavingRemotes()
{
    QFETCH(FakeBinkpPeer::Behaviour, behaviour);
    QFETCH(int, end);
    QFETCH(QString, result);
    FakeBinkpPeer peer(behaviour);
    QVERIFY(peer.isListening());
    const std::vector<ProbeResult> results = runProbes(requestOf({targetAt(u"127.0.0.1"_s, peer.port())}),
                                                       NetworkTests::Allowed);
    QCOMPARE(results.size(), size_t(1));
    // Each behaviour lets the TCP connection succeed, and the failure shows only in how the
    // session ends.
    QCOMPARE(results.front().connection, Connection::Connected);
    QCOMPARE(int(results.front().end), end);
    QCOMPARE(results.front().resultText(), result);
    QVERIFY(!results.front().answered());
    // No password went to a remote that had not given its addresses.
    if (!results.front().remote.addresses)
        QVERIFY(!peer.commandsReceived().contains(quint8(Binkp::Command::Pwd)));
}

void TestBinkpCall::fileOfferedIsRefusedAndNothingWritten()
{
    FakeBinkpPeer peer(FakeBinkpPeer::Behaviour::OfferFile);
    const std::vector<ProbeResult> results = runProbes(requestOf({targetAt(u"127.0.0.1"_s, peer.port())}),
                                                       NetworkTests::Allowed);
    QVERIFY(results.front().answered());
    // Refused with the name, size and time it was offered with; no M_GOT, nothing kept.
    QCOMPARE(peer.argumentOf(Binkp::Command::Skip), "0000ABCD.PKT 20000 1700000000"_ba);
    QVERIFY(!peer.commandsReceived().contains(quint8(Binkp::Command::Got)));
    // The current folder is the temporary one, so any file written would be listed here.
    QCOMPARE(m_workingFolder.entries(), QStringList());
}

void TestBinkpCall::silentListenerEndsAtTheTimeLimit()
{
    FakeBinkpPeer peer(FakeBinkpPeer::Behaviour::Silent);
    // The silent peer accepts the connection but never speaks, so only the limit ends the session.
    constexpr std::chrono::milliseconds limit = 1s;
    QElapsedTimer clock;
    clock.start();
    const std::vector<ProbeResult> results = runProbes(requestOf({targetAt(u"127.0.0.1"_s, peer.port())}, limit),
                                                       NetworkTests::Allowed);
    const qint64 took = clock.elapsed();
    QCOMPARE(results.front().end, SessionEnd::Timeout);
    QCOMPARE(results.front().resultText(), u"no answer within 1 s (waiting for the remote's addresses)"_s);
    // took is in milliseconds, so for the 1 s limit it must lie between 1000 and 1100.
    QVERIFY2(took >= limit.count() && took <= limit.count() * 11 / 10, qPrintable(QString::number(took)));
}

void TestBinkpCall::refusedPort()
{
    // Listening on port 0 takes a free port. Closing the server at the end of the scope leaves
    // that port with no listener, so the connection is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const std::vector<ProbeResult> results = runProbes(requestOf({targetAt(u"127.0.0.1"_s, closedPort)}),
                                                       NetworkTests::Allowed);
    QCOMPARE(results.front().connection, Connection::Refused);
    // A refused connection never starts a session, so its end is None.
    QCOMPARE(results.front().end, SessionEnd::None);
    QCOMPARE(results.front().resultText(), u"refused"_s);
}

void TestBinkpCall::nodeWithoutIncomingIpv4()
{
    ProbeTarget target = targetAt(u"both.test"_s, m_binkd.port());
    // With no incoming IPv4, the IPv4 address is reported as not tested and only the IPv6 probe
    // gets a socket, so exactly one socket is made.
    target.noIncomingIpv4 = true;
    const qint64 socketsBefore = BinkpCall::socketsMade();
    const std::vector<ProbeResult> results = runProbes(requestOf({target}), NetworkTests::Allowed, loopbackNames);
    QCOMPARE(results.size(), size_t(2));
    QCOMPARE(results[0].family, AddressFamily::IPv4);
    QCOMPARE(results[0].resultText(), u"not tested: the node takes no incoming IPv4 (INO4)"_s);
    QCOMPARE(results[1].family, AddressFamily::IPv6);
    QVERIFY(results[1].answered());
    QCOMPARE(BinkpCall::socketsMade() - socketsBefore, 1);
}

void TestBinkpCall::nothingWithoutPermission()
{
    FakeBinkpPeer peer(FakeBinkpPeer::Behaviour::Answer);
    // The connections of the tests before are gone first.
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This count is compared again after the run, so the sockets of earlier tests must be gone
    // first.
    const int socketsBefore = openSockets();
    const qint64 madeBefore = BinkpCall::socketsMade();
    int resolved = 0;
    const std::vector<ProbeResult> results = runProbes(requestOf({targetAt(u"127.0.0.1"_s, peer.port()),
                                                                  targetAt(u"both.test"_s, peer.port())}),
                                                       NetworkTests::NotAllowed, [&resolved](const QString &name) {
                                                           ++resolved;
                                                           return loopbackNames(name);
                                                       });
    QCOMPARE(results.size(), size_t(2));
    for (const ProbeResult &result : results) {
        QCOMPARE(result.connection, Connection::NotTested);
        QCOMPARE(result.resultText(), u"not tested: network tests are not allowed"_s);
    }
    QCOMPARE(resolved, 0);
    QCOMPARE(BinkpCall::socketsMade(), madeBefore);
    QCOMPARE(openSockets(), socketsBefore);
    // Gives any connection attempt time to reach the peer before checking that none was accepted.
    QTest::qWait(50);
    QCOMPARE(peer.accepted(), 0);
}

void TestBinkpCall::onlyLoopbackWhileTestsRun()
{
    // While tests run, no non-loopback address is connected and no name is resolved, and each
    // refusal logs a warning that is expected here.
    QVERIFY(ProbeRunner::loopbackOnly());
    const qint64 madeBefore = BinkpCall::socketsMade();
    QTest::ignoreMessage(QtWarningMsg, "Velmora: no connection to 192.0.2.7: tests connect to loopback addresses alone");
    QTest::ignoreMessage(QtWarningMsg, "Velmora: fido.example.org was not resolved: tests resolve no host names");
    const std::vector<ProbeResult> results = runProbes(requestOf({targetAt(u"192.0.2.7"_s, 24554),
                                                                  targetAt(u"fido.example.org"_s, 24554)}),
                                                       NetworkTests::Allowed);
    QCOMPARE(results.size(), size_t(2));
    QCOMPARE(results[0].connection, Connection::NotTested);
    // The non-loopback address is not tested, and the host name counts as a failed resolution.
    QCOMPARE(results[1].connection, Connection::ResolutionFailed);
    QCOMPARE(BinkpCall::socketsMade(), madeBefore);
}

void TestBinkpCall::connectionsAtOnceAreBounded()
{
    // Eight mailers, three nodes each: one session with a mailer at a time, five at once in all.
    std::vector<std::unique_ptr<FakeBinkpPeer>> peers;
    for (int mailer = 0; mailer < 8; ++mailer)
        peers.push_back(std::make_unique<FakeBinkpPeer>(FakeBinkpPeer::Behaviour::Answer));
    std::vector<ProbeTarget> targets;
    for (int node = 1; node <= 24; ++node)
        targets.push_back(targetAt(u"127.0.0.1"_s, peers[size_t(node % 8)]->port(), u"2:5020/%1"_s.arg(node)));
    ProbeRequest request = requestOf(targets);
    // At most five sessions may run at once across all peers.
    request.parallel = 5;
    ProbeRunner runner(NetworkTests::Allowed);
    QSignalSpy progressed(&runner, &ProbeRunner::progressed);
    QSignalSpy finished(&runner, &ProbeRunner::finished);
    runner.start(request);
    QVERIFY(finished.wait(10'000));
    const std::vector<ProbeResult> results = runner.results();
    QCOMPARE(results.size(), size_t(24));
    for (size_t k = 0; k < results.size(); ++k) {
        QVERIFY(results[k].answered());
        QCOMPARE(results[k].address, u"2:5020/%1"_s.arg(k + 1)); // in the order of the targets
    }
    QCOMPARE(progressed.size(), 24);
    // progressed is emitted once per finished target, and its first argument reaches 24 at the
    // end.
    QCOMPARE(progressed.last().at(0).toInt(), 24);
    // The recorded peak must reach the bound of 5 and not go past it.
    QCOMPARE(runner.mostOpenAtOnce(), 5);
}

void TestBinkpCall::cancelledRunKeepsWhatWasDone()
{
    FakeBinkpPeer answering(FakeBinkpPeer::Behaviour::Answer);
    FakeBinkpPeer silent(FakeBinkpPeer::Behaviour::Silent);
    // The 10 s limit is far longer than the test waits, so the silent target is still open when
    // cancel is called.
    ProbeRequest request = requestOf({targetAt(u"127.0.0.1"_s, answering.port(), u"2:5020/1"_s),
                                      targetAt(u"127.0.0.1"_s, silent.port(), u"2:5020/2"_s)},
                                     10s);
    ProbeRunner runner(NetworkTests::Allowed);
    QSignalSpy progressed(&runner, &ProbeRunner::progressed);
    QSignalSpy finished(&runner, &ProbeRunner::finished);
    runner.start(request);
    // The answering target finishes first, and the silent one must be connected before the run is
    // cancelled.
    QVERIFY(progressed.wait(5000));
    QTRY_COMPARE(silent.accepted(), 1);
    // cancel ends the run at once: finished has been emitted before it returns, and only the
    // completed result is kept.
    runner.cancel();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!runner.isRunning());
    const std::vector<ProbeResult> results = runner.results();
    QCOMPARE(results.size(), size_t(1));
    QCOMPARE(results.front().address, u"2:5020/1"_s);
}

VELMORA_TEST_GUILESS_MAIN(TestBinkpCall)
#include "tst_binkpcall.moc"
