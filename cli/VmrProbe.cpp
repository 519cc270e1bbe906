/*
 * Runs `vmr probe`: it finds the caller's own address, picks the nodes to test from --net or from
 * the address operands, runs the tests, and writes each result as a tab-separated line or, with
 * --json, as one object a line. The results that were tested are then kept where the history store
 * is. The exit status comes last, from whether anything was tested, whether an operand or net was
 * missing and whether every tested node answered. appendProbeJson writes a result's keys in
 * ProbeResult's order, followed by any others.
 */
#include "cli/VmrProbe.h"

#include "cli/JsonWriter.h"
#include "cli/VmrCommandLine.h"
#include "cli/VmrItems.h"
#include "cli/VmrOutput.h"
#include "cli/VmrStatus.h"
#include "history/HistoryStore.h"
#include "history/NodeTests.h"
#include "probe/BinkpAddress.h"
#include "probe/ProbeRunner.h"
#include "settings/NetworkTestSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Numbers go through toInteger and are written as whole numbers; any other type, null and objects
// among them, is written as null.
void writeJsonValue(JsonWriter &writer, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        writer.boolean(value.toBool());
        break;
    case QJsonValue::Double:
        writer.number(value.toInteger());
        break;
    case QJsonValue::String:
        writer.string(value.toString());
        break;
    case QJsonValue::Array:
        writer.beginArray();
        for (const QJsonValue &element : value.toArray())
            writeJsonValue(writer, element);
        writer.endArray();
        break;
    default:
        writer.stringOrNull(std::nullopt);
        break;
    }
}

// The caller's own address: --as, else the one the viewer keeps; nothing, with why, when there is
// none or it is no address.
std::optional<BinkpAddress> ownAddress(const VmrCommandLine &line, QString &fault)
{
    // --as wins over the address the settings keep, even when it is given empty, which then gives
    // the "needs your own address" message.
    const std::optional<QString> given = line.value(VmrOption::As);
    const QString text = given.value_or(NetworkTestSettings::ownAddressForCommandLine());
    if (text.isEmpty()) {
        fault = u"probe needs your own address: --as ADDRESS (such as 2:5020/9999)"_s;
        return std::nullopt;
    }
    std::optional<BinkpAddress> address = BinkpAddress::fromText(text);
    // The message names where the bad text came from: --as, or the settings.
    if (!address)
        fault = given ? u"--as takes your own address, such as 2:5020/9999, not %1"_s.arg(text)
                      : u"the own address the settings keep, %1, is no address; give --as ADDRESS"_s.arg(text);
    return address;
}

// The nodes to test: at the addresses given, or of the net --net names; nothing, with messages,
// for what the list does not hold.
std::optional<std::vector<ProbeTarget>> targetsOf(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &err,
                                                  bool &missing)
{
    // With --net the address operands are not read.
    if (const std::optional<std::pair<qint32, qint32>> net = line.net()) {
        std::vector<ProbeTarget> targets = probeTargetsOf(tree, itemsOfNet(tree, net->first, net->second));
        const QString name = u"%1:%2"_s.arg(net->first).arg(net->second);
        // No target before filtering means the net has no node at all; an empty vector rather than
        // nothing is returned, so the run goes on with the status Failed.
        if (targets.empty()) {
            writeMessage(err, name, u"No such net"_s);
            missing = true;
        }
        // Every node of the net that names a binkp service; the others are left out of the test.
        std::erase_if(targets, [](const ProbeTarget &target) { return !isTestable(target); });
        // A net that has nodes, none of them with binkp, gets its own message and is not counted
        // as missing.
        if (targets.empty() && !missing)
            writeMessage(err, name, u"No node of the net names a binkp service"_s);
        return targets;
    }
    std::vector<qsizetype> items;
    std::optional<AddressResolver> addresses;
    for (const QString &text : line.operands().mid(1)) {
        // One operand that is not a full address, such as a key "K42", stops everything as a usage
        // error before any test.
        if (!NodeAddress::fromText(text)) {
            writeMessage(err, u"probe takes full addresses such as 2:5020/101, not %1"_s.arg(text));
            return std::nullopt;
        }
        const std::vector<qsizetype> at = itemsOfKey(tree, text, addresses);
        if (at.empty()) {
            writeMessage(err, text, u"No such item"_s);
            missing = true;
        } else {
            // Only the first item at an address is tested, even when the list holds several there.
            items.push_back(at.front());
        }
    }
    return probeTargetsOf(tree, items);
}

QByteArray orDash(const std::optional<QString> &text)
{
    return text ? text->toUtf8() : QByteArray("-");
}

QByteArray msText(std::optional<qint64> ms)
{
    // For example 120 gives "120 ms"; an unknown time gives "-".
    return ms ? QByteArray::number(*ms) + " ms" : QByteArray("-");
}

// Columns: address, family, endpoint, result, connect time, address time, the remote's system,
// sysop, location and mailer, its addresses joined by blanks, then the agreement; "-" stands for
// each one missing.
void writeLine(const ProbeResult &result, VmrOutput &out)
{
    const QByteArray family = result.family == AddressFamily::None ? "-" : familyName(result.family).toLatin1();
    const QString endpoint = result.endpoint();
    const QString agreement = result.agreementText();
    out.value(result.address);
    out << '\t' << QByteArrayView(family) << '\t';
    out.value(endpoint.isEmpty() ? u"-"_s : endpoint);
    out << '\t';
    out.value(result.resultText());
    out << '\t' << QByteArrayView(msText(result.connectMs)) << '\t' << QByteArrayView(msText(result.addressesMs));
    for (const std::optional<QString> *said :
         {&result.remote.system, &result.remote.sysop, &result.remote.location, &result.remote.mailer}) {
        out << '\t';
        out.value(QByteArrayView(orDash(*said)));
    }
    out << '\t';
    const std::optional<QStringList> &addresses = result.remote.addresses;
    out.value(addresses ? addresses->join(u' ') : u"-"_s);
    out << '\t';
    out.value(agreement.isEmpty() ? u"-"_s : agreement);
    out << '\n';
}

// Keeps the tests made where a history store is; a message when that failed.
void keepTests(const std::vector<ProbeResult> &results, const VmrCommandLine &line, VmrOutput &err)
{
    std::vector<NodeTests::KeptTest> tests;
    for (const ProbeResult &result : results) {
        // Only tested results whose address parses as a list address are kept, each with its time
        // and its compact JSON.
        const std::optional<ListAddress> address = ListAddress::parse(result.address.toUtf8());
        if (result.isTested() && address)
            tests.push_back({*address, result.testedAt, QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact)});
    }
    const QString path = line.value(VmrOption::Db).value_or(HistoryStore::defaultPath());
    if (const QString fault = NodeTests::keepWhereStoreIs(path, tests); !fault.isEmpty())
        writeMessage(err, fault);
}

} // namespace

void appendProbeJson(std::string &text, const QJsonObject &result)
{
    JsonWriter writer(text);
    writer.beginObject();
    QStringList keys = result.keys();
    // removeOne drops each known key from the rest, so the second loop writes only the keys that
    // ProbeResult does not list.
    for (const QLatin1StringView key : ProbeResult::jsonKeys()) {
        if (!keys.removeOne(key))
            continue;
        const QByteArray name = QByteArray(key.data(), key.size());
        writer.key(name.constData());
        writeJsonValue(writer, result.value(key));
    }
    for (const QString &key : std::as_const(keys)) {
        const QByteArray name = key.toUtf8();
        writer.key(name.constData());
        writeJsonValue(writer, result.value(key));
    }
    writer.endObject();
}

int runProbe(const NodeStore &tree, const VmrCommandLine &line, VmrOutput &out, VmrOutput &err)
{
    // The own address is checked first, so a usage error comes before anything is probed.
    QString fault;
    const std::optional<BinkpAddress> own = ownAddress(line, fault);
    if (!own) {
        writeMessage(err, fault);
        return VmrStatus::UsageError;
    }
    bool missing = false;
    const std::optional<std::vector<ProbeTarget>> targets = targetsOf(tree, line, err, missing);
    // Nothing here means a malformed operand; a net or address that is simply missing still gives
    // targets.
    if (!targets)
        return VmrStatus::UsageError;

    ProbeRequest request;
    request.targets = *targets;
    request.caller = callerOf(tree, *own);
    // Without a limit on the command line the request keeps its own default.
    request.timeLimit = line.timeLimit().value_or(request.timeLimit);
    request.parallel = line.parallel().value_or(ProbeRunner::MostParallel);
    const std::vector<ProbeResult> results = runProbes(request, NetworkTests::Allowed);

    std::string text;
    for (const ProbeResult &result : results) {
        if (!line.isGiven(VmrOption::Json)) {
            writeLine(result, out);
            continue;
        }
        text.clear();
        appendProbeJson(text, result.toJson());
        out << QByteArrayView(text.data(), qsizetype(text.size())) << '\n';
    }
    // Tests are kept after every result is written, so a failure to keep them only adds a message
    // on err.
    keepTests(results, line, err);

    const bool tested = std::any_of(results.cbegin(), results.cend(), [](const ProbeResult &r) { return r.isTested(); });
    // With no tested result, for an empty target list too, the status is Failed, whatever else
    // happened.
    if (!tested)
        return VmrStatus::Failed;
    const bool allAnswered = std::all_of(results.cbegin(), results.cend(),
                                         [](const ProbeResult &r) { return !r.isTested() || r.answered(); });
    // A missing net or address gives Failed even when every node answered; else, for three tested
    // nodes of which two answered, the status is No.
    if (missing)
        return VmrStatus::Failed;
    return allAnswered ? VmrStatus::Done : VmrStatus::No;
}
