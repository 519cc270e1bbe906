// Tests of nodes over the network, on loopback addresses only: a test against Debian's binkd, a
// port that refuses, and Test Net of a net of 100 nodes, each a listener of the benchmark's own.

#include "nodelist/tree/NodelistLoader.h"
#include "probe/ProbeRunner.h"
#include "testdata/BinkdPeer.h"
#include "testdata/FakeBinkpPeer.h"

#include <QEventLoop>
#include <QSemaphore>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The identity every request built by requestOf presents as the caller, so all the benchmarks
// below test as the same system.
const BinkpIdentity Caller{"2:5020/9999", u"Bench System"_s, u"Bench Sysop"_s, u"Benchtown"_s};

ProbeRequest requestOf(std::vector<ProbeTarget> targets)
{
    // No benchmark reaches beyond the machine: the tests refuse any other address.
    qputenv("VELMORA_PROBE_LOOPBACK_ONLY", "1");
    ProbeRequest request;
    request.targets = std::move(targets);
    request.caller = Caller;
    // Every request gets the same ten-second limit, whichever benchmark builds it and however many
    // targets it holds.
    request.timeLimit = 10s;
    return request;
}

ProbeTarget targetAt(quint16 port)
{
    // Every target carries the same node address and differs only in its port, so the benchmarks
    // that use this tell their targets apart by port alone.
    ProbeTarget target;
    target.address = u"2:5020/1"_s;
    target.endpoints = {{u"127.0.0.1"_s, port}};
    return target;
}

// Function-local statics: binkd is built and started once, on the first call, and lives until the
// program exits. A failed start is not retried, so every later call also returns null.
BinkdPeer *runningBinkd()
{
    static BinkdPeer binkd;
    static const bool started = binkd.start();
    return started ? &binkd : nullptr;
}

void BM_TestAgainstBinkd(benchmark::State &state)
{
    BinkdPeer *binkd = runningBinkd();
    // Without binkd the whole benchmark is skipped before any timing starts.
    if (!binkd) {
        state.SkipWithError("binkd could not be started");
        return;
    }
    const ProbeRequest request = requestOf({targetAt(binkd->port())});
    for (auto _ : state) {
        const std::vector<ProbeResult> results = runProbes(request, NetworkTests::Allowed);
        // Each iteration must yield exactly one result that answered. Anything else ends the
        // benchmark at once instead of timing a failed session.
        if (results.size() != 1 || !results.front().answered()) {
            state.SkipWithError("binkd did not answer with a session");
            return;
        }
    }
}
BENCHMARK(BM_TestAgainstBinkd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefusedPort(benchmark::State &state)
{
    // Listening on port 0 makes the system pick a free port. The server closes at the end of this
    // block, leaving that port with nothing listening, so a connection to it is refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const ProbeRequest request = requestOf({targetAt(port)});
    for (auto _ : state) {
        const std::vector<ProbeResult> results = runProbes(request, NetworkTests::Allowed);
        if (results.size() != 1 || results.front().connection != Connection::Refused) {
            state.SkipWithError("the port did not refuse");
            return;
        }
    }
}
BENCHMARK(BM_RefusedPort)->Unit(benchmark::kMillisecond)->UseRealTime();

// Listeners that answer as a mailer would, in a thread of their own, as remote mailers run apart
// from the one that tests them.
class Listeners : public QThread
{
public:
    // The thread starts, and the constructor blocks on the semaphore until run() has made every
    // peer and filled m_ports. ports() is therefore complete once construction returns.
    explicit Listeners(int count)
        : m_count(count)
    {
        start();
        m_ready.acquire();
    }
    // quit() ends the event loop in run() and wait() joins the thread, so the peers are destroyed
    // in their own thread before the object goes.
    ~Listeners() override
    {
        quit();
        wait();
    }

    const QList<quint16> &ports() const { return m_ports; }

protected:
    void run() override
    {
        // The peers are local to run(), so they belong to this thread and its event loop, and they
        // live until exec() returns.
        std::vector<std::unique_ptr<FakeBinkpPeer>> peers;
        for (int k = 0; k < m_count; ++k) {
            peers.push_back(std::make_unique<FakeBinkpPeer>(FakeBinkpPeer::Behaviour::Answer));
            m_ports.append(peers.back()->port());
        }
        // m_ports is written only before this release, so the constructor's acquire makes it safe
        // to read from the other thread.
        m_ready.release();
        exec();
    }

private:
    int m_count;
    QList<quint16> m_ports;
    QSemaphore m_ready;
};

// The list of a net whose nodes answer at `ports`.
QByteArray netListOf(const QList<quint16> &ports)
{
    // A zone 2 line and a host 5020 line, then one node line per port below them.
    QByteArray list = ";A FidoNet Nodelist for Friday, December 11, 2026 -- Day number 345 : 12345\r\n"
                      "Zone,2,Zone_Two,Europe,Zed,-Unpublished-,300,CM\r\n"
                      "Host,5020,Moscow_Net,Moscow,Hal,-Unpublished-,300,CM\r\n";
    for (qsizetype k = 0; k < ports.size(); ++k)
        list += "," + QByteArray::number(k + 1) + ",Node_" + QByteArray::number(k + 1)
            + ",Moscow,Sysop,-Unpublished-,300,CM,IBN:127.0.0.1:" + QByteArray::number(ports[k]) + "\r\n";
    return list;
}

void BM_TestNetOf100(benchmark::State &state)
{
    // The listeners are made first, because the nodelist is written from their ports.
    const Listeners listeners(100);
    const NodeStore tree = buildNodeStore(std::make_shared<const LineTable>(
                                              LineTable::fromFileBytes(netListOf(listeners.ports()))),
                                          {});
    // Every node of the net that names a binkp service, as Test Net takes them.
    std::vector<ProbeTarget> targets = probeTargetsOf(tree, itemsOfNet(tree, 2, 5020));
    std::erase_if(targets, [](const ProbeTarget &target) { return !isTestable(target); });
    const ProbeRequest request = requestOf(std::move(targets));
    int mostOpen = 0;
    for (auto _ : state) {
        ProbeRunner runner(NetworkTests::Allowed);
        QEventLoop loop;
        // finished quits the local loop, so exec() blocks until the runner is done while its
        // events run on this thread.
        QObject::connect(&runner, &ProbeRunner::finished, &loop, &QEventLoop::quit);
        runner.start(request);
        loop.exec();
        const std::vector<ProbeResult> results = runner.results();
        const bool allAnswered = std::all_of(results.cbegin(), results.cend(),
                                             [](const ProbeResult &result) { return result.answered(); });
        // All 100 results must be present and answered, or the run stops.
        if (results.size() != 100 || !allAnswered) {
            state.SkipWithError("not every listener answered with a session");
            return;
        }
        // Keeps the highest concurrency seen over all iterations. It is reported as the most_open
        // counter.
        mostOpen = std::max(mostOpen, runner.mostOpenAtOnce());
    }
    state.counters["most_open"] = mostOpen;
}
BENCHMARK(BM_TestNetOf100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
