/*
 * Runs the calling side of one binkp session on a QTcpSocket, driven only by Qt signals and
 * timers. The connected handler sends the own frames; readFrames feeds socket bytes to the frame
 * reader and hands each whole frame to take, which dispatches to takeInformation, takeAddresses,
 * takeOk and refuseFile. Each ending, whether a fault, a socket error, the remote's close or a
 * timer, goes through finish or finishConnection into close, and m_done lets only the first one
 * count. Once M_OK has come, most later endings are recorded as Ok with the M_OK text.
 */
#include "probe/BinkpCall.h"

#include "common/AppInfo.h"
#include "common/TextCodec.h"
#include "probe/BinkpAddress.h"

#include <QDateTime>
#include <QLocale>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Shared by every call in the process; it is atomic, so increments and reads from different
// threads do not race.
std::atomic<qint64> socketCount{0};

// A remote's text: UTF-8 when its bytes are, else Windows-1252, as a list's text is read; cut at
// 255 characters, as an entry's texts are.
QString remoteText(QByteArrayView bytes)
{
    constexpr qsizetype MostCharacters = 255;
    const QString text = TextCodec::decode(bytes,
                                           TextCodec::isValidUtf8(bytes) ? TextCodec::Encoding::Utf8
                                                                         : TextCodec::Encoding::Windows1252);
    // A 300-character text becomes its first 254 characters plus "…", 255 in all.
    return text.size() <= MostCharacters ? text : text.first(MostCharacters - 1) + u'…';
}

// The local time as RFC 822 writes it, which binkp's TIME takes: "Mon, 14 Dec 2026 19:01:29 +0100".
QByteArray rfc822Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Whole minutes east of UTC: 3600 s gives 60, written "+0100"; -16200 s gives -270, written
    // "-0430".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                           std::abs(offset) % 60);
    // The C locale keeps day and month names in English whatever the user's locale is.
    return (QLocale::c().toString(now, u"ddd, dd MMM yyyy hh:mm:ss "_s) + zone).toLatin1();
}

} // namespace

BinkpCall::BinkpCall(const QHostAddress &ip, quint16 port, const BinkpIdentity &caller,
                     std::chrono::milliseconds timeLimit, QObject *parent)
    : QObject(parent)
    , m_ip(ip)
    , m_port(port)
    , m_caller(caller)
    , m_timeLimit(timeLimit)
    , m_wait(new QTimer(this))
    , m_session(new QTimer(this))
{
    m_wait->setSingleShot(true);
    m_wait->setTimerType(Qt::PreciseTimer);
    m_session->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, &BinkpCall::waitedTooLong);
    connect(m_session, &QTimer::timeout, this, &BinkpCall::sessionTooLong);
}

BinkpCall::~BinkpCall()
{
    abort();
}

qint64 BinkpCall::socketsMade()
{
    return socketCount;
}

void BinkpCall::start()
{
    // Started before connecting, so connectMs and addressesMs count from the start of the call.
    m_clock.start();
    m_socket = new QTcpSocket(this);
    ++socketCount;
    // What the remote may send before its addresses, and a frame more: Qt reads no further until
    // this much is taken.
    m_socket->setReadBufferSize(MostBeforeAddresses + 0x8000);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_outcome.connection = Connection::Connected;
        m_outcome.connectMs = m_clock.elapsed();
        sendOwnFrames();
        // From here on m_wait bounds the wait for the remote's frames; m_session starts only now,
        // so the connection time is outside the triple limit.
        m_wait->start(m_timeLimit);
        m_session->start(3 * m_timeLimit);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &BinkpCall::readFrames);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &BinkpCall::socketFailed);
    connect(m_socket, &QTcpSocket::disconnected, this, &BinkpCall::remoteClosed);
    // Until connected, m_wait bounds the attempt; waitedTooLong then sees no connection and
    // reports NoAnswer.
    m_wait->start(m_timeLimit);
    m_socket->connectToHost(m_ip, m_port);
}

void BinkpCall::abort()
{
    m_done = true;
    m_wait->stop();
    m_session->stop();
    if (m_socket) {
        // Signals are cut before the abort, so the socket's own reaction reaches no handler and
        // finished is never emitted.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void BinkpCall::sendOwnFrames()
{
    const QByteArray version = QString::fromUtf16(AppInfo::AppVersion).toLatin1();
    send(Binkp::Command::Nul, "SYS " + m_caller.system.toUtf8());
    send(Binkp::Command::Nul, "ZYZ " + m_caller.sysop.toUtf8());
    send(Binkp::Command::Nul, "LOC " + m_caller.location.toUtf8());
    send(Binkp::Command::Nul, "VER Velmora/" + version + " binkp/1.0");
    send(Binkp::Command::Nul, "TIME " + rfc822Now());
    send(Binkp::Command::Adr, m_caller.address);
}

void BinkpCall::send(Binkp::Command command, QByteArrayView argument)
{
    m_socket->write(Binkp::commandFrame(command, argument));
}

void BinkpCall::readFrames()
{
    // Reads 32 KiB at a time and drains every whole frame before reading more; m_done stops both
    // loops as soon as a frame ends the call.
    while (!m_done && m_socket->bytesAvailable() > 0) {
        m_reader.feed(m_socket->read(0x8000));
        while (!m_done) {
            const std::optional<Binkp::Frame> frame = m_reader.next();
            if (!frame) {
                // next gives nothing both for an incomplete frame and after a reader fault; only a
                // fault text tells them apart.
                if (!m_reader.fault().isEmpty())
                    finish(SessionEnd::Fault, QString::fromLatin1(m_reader.fault()));
                break;
            }
            // The 2-byte header plus the command byte and argument, or the data: M_NUL "SYS x"
            // counts 2 + 1 + 5 = 8 bytes.
            m_received += 2 + (frame->isCommand ? 1 + frame->argument.size() : frame->dataSize);
            take(*frame);
        }
    }
}

void BinkpCall::take(const Binkp::Frame &frame)
{
    const bool addressed = m_outcome.remote.addresses.has_value();
    // Counted from the first byte; after M_ADR the budget counts only from m_receivedAtAddresses,
    // so addresses at 500 bytes allow up to 500 + 1 MiB.
    if (!addressed && m_received > MostBeforeAddresses)
        return finish(SessionEnd::Fault, u"the remote sent more than 64 KiB before its addresses"_s);
    if (addressed && m_received - m_receivedAtAddresses > MostAfterAddresses) {
        if (m_outcome.end == SessionEnd::Ok)
            return finish(SessionEnd::Ok, m_outcome.endText);
        return finish(SessionEnd::Fault, u"the remote sent more than 1 MiB after its addresses"_s);
    }
    // Any frame, even a dropped data frame, restarts the wait.
    m_wait->start(m_timeLimit);
    if (!frame.isCommand) {
        // The data of a file offered is dropped unread; data before any file is a frame that ran
        // past the length it declared, or no binkp at all.
        if (!m_fileOffered)
            finish(SessionEnd::Fault, u"a data frame before any file was offered"_s);
        return;
    }
    const bool accepted = m_outcome.end == SessionEnd::Ok;
    switch (Binkp::Command(frame.command)) {
    case Binkp::Command::Nul:
        return takeInformation(frame.argument);
    case Binkp::Command::Adr:
        return takeAddresses(frame.argument);
    case Binkp::Command::Ok:
        return takeOk(frame.argument);
    case Binkp::Command::Err:
        return finish(SessionEnd::Error, remoteText(frame.argument));
    case Binkp::Command::Bsy:
        return finish(SessionEnd::Busy, remoteText(frame.argument));
    case Binkp::Command::File:
        if (!accepted)
            return finish(SessionEnd::Fault, u"M_FILE before M_OK"_s);
        return refuseFile(frame.argument);
    case Binkp::Command::Eob:
        if (!accepted)
            return finish(SessionEnd::Fault, u"M_EOB before M_OK"_s);
        // Both batches ended. The remote closes now, once it has let go of its lock on our
        // address: a test of the node's next family that came sooner would find it busy.
        m_remoteEnded = true;
        // waitedTooLong then ends the call as Ok, since M_OK came before M_EOB could be accepted.
        m_wait->start(std::min(m_timeLimit, MostWaitForClose));
        return;
    default:
        // M_GOT, M_GET and M_SKIP answer files we never send; commands of later versions are
        // ignored, as binkp asks.
        return;
    }
}

void BinkpCall::takeInformation(QByteArrayView argument)
{
    // "SYS My BBS" gives key "SYS" and value "My BBS"; with no blank, the value is empty.
    const qsizetype blank = argument.indexOf(' ');
    const QByteArrayView key = blank < 0 ? argument : argument.first(blank);
    const QString value = remoteText(blank < 0 ? QByteArrayView() : argument.sliced(blank + 1));
    RemoteSystem &remote = m_outcome.remote;
    const std::pair<QByteArrayView, std::optional<QString> *> fields[] = {{"SYS", &remote.system},
                                                                          {"ZYZ", &remote.sysop},
                                                                          {"LOC", &remote.location},
                                                                          {"VER", &remote.mailer},
                                                                          {"NDL", &remote.nodeInfo},
                                                                          {"TIME", &remote.time}};
    for (const auto &[name, field] : fields) {
        // The first of each counts: a remote that says it twice changes nothing.
        if (key == name && !field->has_value())
            *field = value;
    }
}

void BinkpCall::takeAddresses(QByteArrayView argument)
{
    // Only the first M_ADR counts; a repeat sends no second M_PWD.
    if (m_outcome.remote.addresses)
        return;
    QStringList addresses;
    for (const QByteArray &word : addressWords(argument))
        addresses.append(remoteText(word));
    m_outcome.remote.addresses = addresses;
    m_outcome.addressesMs = m_clock.elapsed();
    m_receivedAtAddresses = m_received;
    // No password: the remote answers M_OK "non-secure", or refuses.
    send(Binkp::Command::Pwd, "-");
}

void BinkpCall::takeOk(QByteArrayView argument)
{
    if (!m_outcome.remote.addresses)
        return finish(SessionEnd::Fault, u"M_OK before the remote's addresses"_s);
    // A repeated M_OK keeps the first text and sends no second M_EOB.
    if (m_outcome.end == SessionEnd::Ok)
        return;
    m_outcome.end = SessionEnd::Ok;
    m_outcome.endText = remoteText(argument);
    // Nothing to send: the batch ends at once.
    send(Binkp::Command::Eob);
}

void BinkpCall::refuseFile(QByteArrayView argument)
{
    m_fileOffered = true;
    // M_SKIP names the file as M_FILE did, without the offset: "name size time".
    QByteArrayList words = argument.toByteArray().split(' ');
    // Runs of blanks leave empty words; removing them lets "a.pkt  512 1 0" still give "a.pkt 512
    // 1"; with fewer than three words, mid sends what there is.
    words.removeAll(QByteArray());
    send(Binkp::Command::Skip, words.mid(0, 3).join(' '));
}

void BinkpCall::socketFailed()
{
    if (m_done)
        return;
    if (m_outcome.connection == Connection::Connected) {
        // Routed like the disconnected signal, so either of the two gives one outcome.
        if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
            return remoteClosed();
        if (m_outcome.end == SessionEnd::Ok)
            return finish(SessionEnd::Ok, m_outcome.endText);
        return finish(SessionEnd::ClosedEarly, m_socket->errorString());
    }
    // Only reached before the connection was made.
    switch (m_socket->error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return finishConnection(Connection::Refused, {});
    case QAbstractSocket::SocketTimeoutError:
        return finishConnection(Connection::NoAnswer, u"no answer within "_s + timeLimitText());
    default:
        return finishConnection(Connection::Unreachable, m_socket->errorString());
    }
}

void BinkpCall::remoteClosed()
{
    if (m_done)
        return;
    if (m_outcome.end == SessionEnd::Ok)
        return finish(SessionEnd::Ok, m_outcome.endText);
    finish(SessionEnd::ClosedEarly,
           m_outcome.remote.addresses ? u"the remote closed the connection before M_OK"_s
                                      : u"the remote closed the connection before its addresses"_s);
}

void BinkpCall::waitedTooLong()
{
    if (m_outcome.connection != Connection::Connected)
        return finishConnection(Connection::NoAnswer, u"no answer within "_s + timeLimitText());
    // With M_OK in hand, silence, including the wait for the remote to close, ends the call as Ok.
    if (m_outcome.end == SessionEnd::Ok)
        return finish(SessionEnd::Ok, m_outcome.endText);
    const QString awaited = m_outcome.remote.addresses ? u"M_OK"_s : u"the remote's addresses"_s;
    finish(SessionEnd::Timeout, u"no answer within %1 (waiting for %2)"_s.arg(timeLimitText(), awaited));
}

void BinkpCall::sessionTooLong()
{
    if (m_outcome.end == SessionEnd::Ok)
        return finish(SessionEnd::Ok, m_outcome.endText);
    finish(SessionEnd::Timeout, u"no session within %1"_s.arg(timeLimitText()));
}

QString BinkpCall::timeLimitText() const
{
    const qint64 ms = m_timeLimit.count();
    // 5000 ms reads "5 s", 2500 ms reads "2500 ms".
    return ms % 1000 == 0 ? u"%1 s"_s.arg(ms / 1000) : u"%1 ms"_s.arg(ms);
}

void BinkpCall::finish(SessionEnd end, const QString &text)
{
    // The first ending wins; later signals or timers change nothing.
    if (m_done)
        return;
    m_outcome.end = end;
    m_outcome.endText = text;
    // Both batches ended: the remote closes too, and what it still sends is of no interest.
    close(end == SessionEnd::Ok && m_remoteEnded);
}

void BinkpCall::finishConnection(Connection connection, const QString &reason)
{
    if (m_done)
        return;
    m_outcome.connection = connection;
    m_outcome.reason = reason;
    close(false);
}

void BinkpCall::close(bool graceful)
{
    m_done = true;
    m_wait->stop();
    m_session->stop();
    // Cut first, so that signals raised by closing the socket do not reach socketFailed or
    // remoteClosed.
    m_socket->disconnect(this);
    if (graceful) {
        // Our M_EOB goes out before the call, and its socket, are gone.
        m_socket->flush();
        m_socket->disconnectFromHost();
    } else {
        // Drops whatever is still unsent and closes at once.
        m_socket->abort();
    }
    // Reached only from finish and finishConnection, which both check m_done, so finished comes
    // once per call and never after abort.
    Q_EMIT finished();
}
