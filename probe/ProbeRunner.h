#pragma once

#include "probe/BinkpCall.h"
#include "probe/ProbeResult.h"
#include "probe/ProbeTargets.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

// Whether the user allows tests over the network. Without it nothing is resolved or connected: no
// socket is ever made.
enum class NetworkTests { NotAllowed, Allowed };

struct ProbeRequest
{
    std::vector<ProbeTarget> targets;
    BinkpIdentity caller;
    std::chrono::milliseconds timeLimit{10'000};
    int parallel = 16; // connections at once, 1 to MostParallel
};

// The addresses a host name has, or why it has none.
struct HostLookup
{
    QList<QHostAddress> addresses;
    QString error;
};
using HostResolver = std::function<HostLookup(const QString &name)>;

// Tests nodes: for each target, each host its entry names is resolved (an IP address stands for
// itself), and each address family it has is tested apart, over its first address of that family,
// by a BinkpCall; an INO4 node only over IPv6. At most `parallel` connections are open at once,
// and one to each node and to each address and port (a mailer takes a second session of one caller
// for busy). A
// target that cannot be tested gets one result that says why, and so does a host that resolves to
// no address it may be tested at.
//
// Tests connect to loopback addresses alone while the environment variable
// VELMORA_PROBE_LOOPBACK_ONLY is set (the project's tests and benchmarks set it): another address,
// or a host name that no resolver of the caller's answers, is then refused with a warning, and
// nothing is resolved or connected.
class ProbeRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr int MostParallel = 16;

    explicit ProbeRunner(NetworkTests permission, QObject *parent = nullptr);
    ~ProbeRunner() override;

    // Resolves host names by `resolver` instead of the system's resolver; an empty function
    // restores the system's. IP addresses are never resolved.
    void setResolver(HostResolver resolver);

    // Tests the targets of `request`; progressed() follows as each target is done, then finished().
    // Nothing when a run is going on.
    void start(const ProbeRequest &request);
    // Stops the run: the connections open are closed and the tests not done are left out of the
    // results. finished() follows.
    void cancel();
    bool isRunning() const { return m_running; }

    // The results of the last run, in the order of its targets, of each target's hosts, IPv4
    // before IPv6.
    std::vector<ProbeResult> results() const;
    // The most connections that were open at once in the last run.
    int mostOpenAtOnce() const { return m_mostOpen; }

    // Whether tests may connect to loopback addresses alone (see above).
    static bool loopbackOnly();

Q_SIGNALS:
    void progressed(int targetsDone, int targets);
    void finished();

private:
    // A result and where it goes among the others.
    struct Placed
    {
        size_t target;
        size_t endpoint;
        ProbeResult result;
    };
    // A test waiting for a connection.
    struct PendingCall
    {
        size_t target;
        size_t endpoint;
        QHostAddress ip;
    };

    void resolve(size_t target, size_t endpoint);
    void resolved(size_t target, size_t endpoint, const HostLookup &lookup);
    void startCalls();
    static QString targetKey(const PendingCall &pending);
    QString mailerKey(const PendingCall &pending) const;
    void callEnded(BinkpCall *call, const PendingCall &pending);
    ProbeResult resultFor(size_t target, size_t endpoint) const;
    void place(size_t target, size_t endpoint, ProbeResult result);
    // One task of a target is done (a lookup or a call); the target is, when none is left.
    void taskDone(size_t target);
    void finishIfDone();

    NetworkTests m_permission;
    HostResolver m_resolver;
    ProbeRequest m_request;
    std::vector<int> m_tasksLeft; // of each target
    int m_targetsDone = 0;
    std::deque<PendingCall> m_waiting;
    QList<BinkpCall *> m_open;
    QSet<QString> m_busy; // the nodes and mailers a call is open to
    std::vector<Placed> m_results;
    quint64 m_run = 0; // lookups answered for an earlier run are dropped
    int m_mostOpen = 0;
    bool m_running = false;
};

// Runs `request` to its end, in an event loop of its own, and answers the results: vmr's way.
std::vector<ProbeResult> runProbes(const ProbeRequest &request, NetworkTests permission, HostResolver resolver = {});
