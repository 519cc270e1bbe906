/*
 * Runs a batch of binkp tests. start() turns each target's hosts into lookups, and resolved()
 * turns the addresses found into pending calls, one per family. startCalls() then opens BinkpCalls
 * from m_waiting within the parallel limit and the one-at-a-time rule kept in m_busy. Each target
 * counts its open tasks in m_tasksLeft; a lookup or call that ends calls taskDone(), and a queued
 * finishIfDone() ends the run once all targets are done and no call waits or is open. Results are
 * stored as they come and sorted only by results(), while m_run sets the answers of an earlier run
 * apart.
 */
#include "probe/ProbeRunner.h"

#include "probe/BinkpAddress.h"

#include <QEventLoop>
#include <QHostInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A field of the list and the remote's word for it, alike: whatever their case, an underscore as
// a blank, blanks at the ends and runs of blanks aside.
bool sameText(const QString &listed, const QString &said)
{
    // "Moscow_Russia " and "moscow  russia" both become "moscow russia".
    const auto plain = [](QString text) { return text.replace(u'_', u' ').simplified().toCaseFolded(); };
    return plain(listed) == plain(said);
}

std::optional<bool> agreement(const QString &listed, const std::optional<QString> &said)
{
    // nullopt when the remote did not send the field, so the result claims no disagreement.
    return said ? std::optional<bool>(sameText(listed, *said)) : std::nullopt;
}

std::optional<QHostAddress> firstOfFamily(const QList<QHostAddress> &addresses,
                                          QAbstractSocket::NetworkLayerProtocol family)
{
    const auto found = std::find_if(addresses.cbegin(), addresses.cend(),
                                    [family](const QHostAddress &address) { return address.protocol() == family; });
    // Only the first address of a family is tested; later ones of the same family are ignored.
    return found == addresses.cend() ? std::nullopt : std::optional<QHostAddress>(*found);
}

AddressFamily familyOf(const QHostAddress &address)
{
    // Anything that is not IPv6 counts as IPv4, as only those two families are queued.
    return address.protocol() == QAbstractSocket::IPv6Protocol ? AddressFamily::IPv6 : AddressFamily::IPv4;
}

} // namespace

ProbeRunner::ProbeRunner(NetworkTests permission, QObject *parent)
    : QObject(parent)
    , m_permission(permission)
{
}

ProbeRunner::~ProbeRunner()
{
    // Open calls are aborted before the runner goes; they are its QObject children, so Qt deletes
    // them with it.
    for (BinkpCall *call : std::as_const(m_open))
        call->abort();
}

bool ProbeRunner::loopbackOnly()
{
    // The variable is read on each call, so setting it takes effect at once.
    return qEnvironmentVariableIsSet("VELMORA_PROBE_LOOPBACK_ONLY");
}

void ProbeRunner::setResolver(HostResolver resolver)
{
    m_resolver = std::move(resolver);
}

void ProbeRunner::start(const ProbeRequest &request)
{
    if (m_running)
        return;
    m_request = request;
    // Parallel 0 becomes 1, and 40 becomes 16.
    m_request.parallel = std::clamp(m_request.parallel, 1, MostParallel);
    // A new run number makes lookups still pending from an earlier run drop their answers.
    ++m_run;
    m_running = true;
    m_results.clear();
    m_waiting.clear();
    m_busy.clear();
    m_mostOpen = 0;
    m_targetsDone = 0;
    const size_t targets = m_request.targets.size();
    m_tasksLeft.assign(targets, 0);
    for (size_t target = 0; target < targets; ++target) {
        const ProbeTarget &each = m_request.targets[target];
        QString notTested = each.notTested;
        // A target the request marks untestable keeps its own reason. Otherwise, without
        // permission, every target gets one result saying so, and nothing is resolved.
        if (notTested.isEmpty() && m_permission == NetworkTests::NotAllowed)
            notTested = u"network tests are not allowed"_s;
        if (!notTested.isEmpty()) {
            // Endpoint 0 is only a slot for the one result; host and port are cleared because no
            // endpoint was tested.
            ProbeResult result = resultFor(target, 0);
            result.host.clear();
            result.port = 0;
            result.reason = notTested;
            place(target, 0, std::move(result));
            ++m_targetsDone;
            continue;
        }
        // One task per host lookup; each address queued for a call adds one more in resolved().
        m_tasksLeft[target] = int(each.endpoints.size());
    }
    // Every lookup counted before any is made: an address needs no lookup, and its test may begin
    // at once.
    for (size_t target = 0; target < targets; ++target) {
        // A target with no tasks, such as one not tested, is skipped.
        for (int endpoint = 0; m_tasksLeft[target] > 0 && endpoint < int(m_request.targets[target].endpoints.size());
             ++endpoint)
            resolve(target, size_t(endpoint));
    }
    // Queued so finished() comes after start() returns. When every target was settled here,
    // runProbes() has already seen isRunning() and is in its loop when finished() arrives.
    QMetaObject::invokeMethod(this, &ProbeRunner::finishIfDone, Qt::QueuedConnection);
}

void ProbeRunner::resolve(size_t target, size_t endpoint)
{
    const QString &host = m_request.targets[target].endpoints[endpoint].host;
    // An IP address is answered at once, with no lookup, and so is a resolver's answer, which the
    // runner takes synchronously.
    if (QHostAddress literal; literal.setAddress(host))
        return resolved(target, endpoint, {{literal}, {}});
    if (m_resolver)
        return resolved(target, endpoint, m_resolver(host));
    if (loopbackOnly()) {
        qWarning("Velmora: %s was not resolved: tests resolve no host names", qUtf8Printable(host));
        return resolved(target, endpoint, {{}, u"host names are not resolved while tests run"_s});
    }
    const quint64 run = m_run;
    // The runner is the callback's context. The run number it captured drops an answer that comes
    // after cancel() or a later start().
    QHostInfo::lookupHost(host, this, [this, run, target, endpoint](const QHostInfo &info) {
        if (run != m_run || !m_running)
            return;
        resolved(target, endpoint,
                 {info.addresses(), info.error() == QHostInfo::NoError ? QString() : info.errorString()});
    });
}

void ProbeRunner::resolved(size_t target, size_t endpoint, const HostLookup &lookup)
{
    const ProbeTarget &node = m_request.targets[target];
    const std::optional<QHostAddress> ipv4 = firstOfFamily(lookup.addresses, QAbstractSocket::IPv4Protocol);
    const std::optional<QHostAddress> ipv6 = firstOfFamily(lookup.addresses, QAbstractSocket::IPv6Protocol);
    // An INO4 node's IPv4 address gets a result with no connection tried, but its IPv6 address is
    // still queued.
    if (ipv4 && node.noIncomingIpv4) {
        ProbeResult result = resultFor(target, endpoint);
        result.family = AddressFamily::IPv4;
        result.ip = ipv4->toString();
        result.reason = u"the node takes no incoming IPv4 (INO4)"_s;
        place(target, endpoint, std::move(result));
    } else if (ipv4) {
        m_waiting.push_back({target, endpoint, *ipv4});
        // The count rises before taskDone() below, so the lookup's end does not mark the target
        // done while its calls wait.
        ++m_tasksLeft[target];
    }
    if (ipv6) {
        m_waiting.push_back({target, endpoint, *ipv6});
        ++m_tasksLeft[target];
    }
    // A failure result is placed only when neither family was found; the lookup's error text is
    // kept when there is one.
    if (!ipv4 && !ipv6) {
        ProbeResult result = resultFor(target, endpoint);
        result.connection = Connection::ResolutionFailed;
        result.reason = lookup.error.isEmpty() ? u"the name has no IPv4 or IPv6 address"_s : lookup.error;
        place(target, endpoint, std::move(result));
    }
    taskDone(target);
    // A lookup may have queued calls while slots were free, so calls are started here too.
    startCalls();
}

void ProbeRunner::startCalls()
{
    // The first waiting call whose node and mailer are free is taken, so a blocked call does not
    // hold back those behind it.
    while (m_running && m_open.size() < m_request.parallel) {
        // One session with a node, and with a mailer, at a time: a mailer refuses a second session
        // of the same caller as busy, so the families of one node, and the nodes one mailer
        // answers for, are tested one after the other.
        const auto next = std::find_if(m_waiting.begin(), m_waiting.end(), [this](const PendingCall &pending) {
            return !m_busy.contains(targetKey(pending)) && !m_busy.contains(mailerKey(pending));
        });
        if (next == m_waiting.end())
            break;
        const PendingCall pending = *next;
        m_waiting.erase(next);
        // A refused call neither takes nor frees a slot, so the loop goes on to the next.
        if (loopbackOnly() && !pending.ip.isLoopback()) {
            qWarning("Velmora: no connection to %s: tests connect to loopback addresses alone",
                     qUtf8Printable(pending.ip.toString()));
            ProbeResult result = resultFor(pending.target, pending.endpoint);
            result.family = familyOf(pending.ip);
            result.ip = pending.ip.toString();
            result.reason = u"tests connect to loopback addresses alone"_s;
            place(pending.target, pending.endpoint, std::move(result));
            taskDone(pending.target);
            continue;
        }
        const quint16 port = m_request.targets[pending.target].endpoints[pending.endpoint].port;
        // The call is this runner's child. m_open, m_busy and m_mostOpen are set before start(),
        // so the handler below finds them set.
        auto *call = new BinkpCall(pending.ip, port, m_request.caller, m_request.timeLimit, this);
        m_open.append(call);
        m_busy.insert(targetKey(pending));
        m_busy.insert(mailerKey(pending));
        m_mostOpen = std::max(m_mostOpen, int(m_open.size()));
        const QDateTime startedAt = QDateTime::currentDateTimeUtc();
        connect(call, &BinkpCall::finished, this, [this, call, pending, startedAt] {
            m_open.removeOne(call);
            m_busy.remove(targetKey(pending));
            m_busy.remove(mailerKey(pending));
            // deleteLater() defers the deletion until control returns to the event loop, so
            // outcome() can still be read below.
            call->deleteLater();
            ProbeResult result = resultFor(pending.target, pending.endpoint);
            result.testedAt = startedAt;
            result.family = familyOf(pending.ip);
            result.ip = pending.ip.toString();
            const CallOutcome &outcome = call->outcome();
            result.connection = outcome.connection;
            result.reason = outcome.reason;
            result.connectMs = outcome.connectMs;
            result.addressesMs = outcome.addressesMs;
            result.remote = outcome.remote;
            result.end = outcome.end;
            result.endText = outcome.endText;
            const ProbeTarget &node = m_request.targets[pending.target];
            if (const std::optional<QStringList> &said = outcome.remote.addresses) {
                const std::optional<BinkpAddress> listed = BinkpAddress::fromText(node.address);
                // An M_ADR that does not list the node's address, or a node address that does not
                // parse, gives false rather than nullopt.
                result.addressListed = listed
                    && std::any_of(said->cbegin(), said->cend(), [&listed](const QString &word) {
                                           const std::optional<BinkpAddress> address = BinkpAddress::fromText(word);
                                           return address && address->sameSystemAs(*listed);
                                       });
            }
            result.stationAgrees = agreement(node.station, outcome.remote.system);
            result.sysopAgrees = agreement(node.sysop, outcome.remote.sysop);
            result.locationAgrees = agreement(node.location, outcome.remote.location);
            place(pending.target, pending.endpoint, std::move(result));
            taskDone(pending.target);
            // The freed slot, node and mailer may let a waiting call start.
            startCalls();
        });
        call->start();
    }
}

QString ProbeRunner::targetKey(const PendingCall &pending)
{
    // The prefixes keep node and mailer keys apart in one set; a node is named by its index in the
    // request.
    return u"node "_s + QString::number(pending.target);
}

QString ProbeRunner::mailerKey(const PendingCall &pending) const
{
    const quint16 port = m_request.targets[pending.target].endpoints[pending.endpoint].port;
    return u"mailer "_s + pending.ip.toString() + u' ' + QString::number(port);
}

ProbeResult ProbeRunner::resultFor(size_t target, size_t endpoint) const
{
    const ProbeTarget &node = m_request.targets[target];
    ProbeResult result;
    result.address = node.address;
    result.network = node.network;
    // A target with no endpoints gets an empty host and port 0.
    if (endpoint < node.endpoints.size()) {
        result.host = node.endpoints[endpoint].host;
        result.port = node.endpoints[endpoint].port;
    }
    result.testedAt = QDateTime::currentDateTimeUtc();
    return result;
}

void ProbeRunner::place(size_t target, size_t endpoint, ProbeResult result)
{
    m_results.push_back({target, endpoint, std::move(result)});
}

void ProbeRunner::taskDone(size_t target)
{
    // progressed() is emitted once per target, when its last task ends; targets settled in start()
    // are counted without it.
    if (--m_tasksLeft[target] > 0)
        return;
    ++m_targetsDone;
    Q_EMIT progressed(m_targetsDone, int(m_request.targets.size()));
    if (m_targetsDone == int(m_request.targets.size()))
        QMetaObject::invokeMethod(this, &ProbeRunner::finishIfDone, Qt::QueuedConnection);
}

void ProbeRunner::finishIfDone()
{
    // All four conditions are checked again, since the queued call may come after cancel() or
    // while a call is still open.
    if (!m_running || m_targetsDone < int(m_request.targets.size()) || !m_open.isEmpty() || !m_waiting.empty())
        return;
    m_running = false;
    Q_EMIT finished();
}

void ProbeRunner::cancel()
{
    if (!m_running)
        return;
    // The new run number drops lookups still pending. finished() is emitted at once, not queued,
    // and the results placed so far are kept.
    ++m_run;
    m_running = false;
    m_waiting.clear();
    for (BinkpCall *call : std::as_const(m_open)) {
        call->abort();
        call->deleteLater();
    }
    m_open.clear();
    m_busy.clear();
    Q_EMIT finished();
}

std::vector<ProbeResult> ProbeRunner::results() const
{
    std::vector<const Placed *> order;
    for (const Placed &placed : m_results)
        order.push_back(&placed);
    // The sort is stable, so results with the same target, endpoint and family keep the order they
    // were placed in. Family None sorts first, so a host that was not tested or did not resolve
    // comes before its IPv4 and IPv6 results.
    std::stable_sort(order.begin(), order.end(), [](const Placed *a, const Placed *b) {
        return std::tie(a->target, a->endpoint, a->result.family) < std::tie(b->target, b->endpoint, b->result.family);
    });
    std::vector<ProbeResult> results;
    results.reserve(order.size());
    for (const Placed *placed : order)
        results.push_back(placed->result);
    return results;
}

std::vector<ProbeResult> runProbes(const ProbeRequest &request, NetworkTests permission, HostResolver resolver)
{
    ProbeRunner runner(permission);
    runner.setResolver(std::move(resolver));
    QEventLoop loop;
    QObject::connect(&runner, &ProbeRunner::finished, &loop, &QEventLoop::quit);
    runner.start(request);
    // The loop is entered while the run is going; finished(), from the queued finishIfDone() or
    // from cancel(), quits it.
    if (runner.isRunning())
        loop.exec();
    return runner.results();
}
