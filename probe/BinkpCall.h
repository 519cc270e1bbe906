#pragma once

#include "probe/BinkpFrames.h"
#include "probe/ProbeResult.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <algorithm>
#include <chrono>

class QTcpSocket;
class QTimer;

// Who calls: what the calling side of a session says of itself.
struct BinkpIdentity
{
    QByteArray address; // as M_ADR writes it: "2:5020/9999" or "2:5020/9999@fidonet"
    QString system;     // SYS
    QString sysop;      // ZYZ
    QString location;   // LOC
};

// What a call came to: what of a ProbeResult the session fills in.
struct CallOutcome
{
    Connection connection = Connection::NoAnswer;
    QString reason;
    std::optional<qint64> connectMs;
    std::optional<qint64> addressesMs;
    RemoteSystem remote;
    SessionEnd end = SessionEnd::None;
    QString endText;
};

// The calling side of one binkp/1.0 session to one IP address and port, as a test of a node: it
// connects; sends its M_NUL frames (SYS, ZYZ, LOC, VER naming Velmora and binkp/1.0, TIME) and its
// M_ADR; reads the remote's M_NUL frames and M_ADR; then sends M_PWD "-" (no password: a session
// that is not secure) and reads M_OK, M_ERR or M_BSY. After M_OK it sends M_EOB, refuses every file
// offered with M_SKIP, drops every data frame unread, and ends when the remote, its M_EOB sent,
// closes the connection (or closes it itself two seconds later), at the time limit, or at a fault. It never sends a password, mail or a file, never keeps what it
// receives but the outcome, and never tries again.
//
// What the remote sends is untrusted: each frame is taken at the length its header declares, and a
// data frame before any file is offered (such as the rest of a frame longer than it declares) is a
// fault; at most MostBeforeAddresses bytes may come before its M_ADR, MostAfterAddresses after; the
// connection and every wait for the next frame last at most the time limit, the whole session
// three times that.
class BinkpCall : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MostBeforeAddresses = 64 * 1024;
    static constexpr qsizetype MostAfterAddresses = 1024 * 1024;
    // How long the call waits, once both batches ended, for the remote to close.
    static constexpr std::chrono::milliseconds MostWaitForClose{2000};

    BinkpCall(const QHostAddress &ip, quint16 port, const BinkpIdentity &caller, std::chrono::milliseconds timeLimit,
              QObject *parent = nullptr);
    ~BinkpCall() override;

    // Opens the connection; finished() follows, once.
    void start();
    // Ends the call at once, the outcome left as it stands, without finished().
    void abort();

    const CallOutcome &outcome() const { return m_outcome; }

    // How many connections every call of the process has opened (sockets made): zero while none
    // was ever asked for.
    static qint64 socketsMade();

Q_SIGNALS:
    void finished();

private:
    void sendOwnFrames();
    void readFrames();
    void take(const Binkp::Frame &frame);
    void takeInformation(QByteArrayView argument);
    void takeAddresses(QByteArrayView argument);
    void takeOk(QByteArrayView argument);
    void refuseFile(QByteArrayView argument);
    void send(Binkp::Command command, QByteArrayView argument = {});
    void socketFailed();
    void remoteClosed();
    void waitedTooLong();
    void sessionTooLong();
    // Ends the call: a fault, an error or the time limit close the connection at once.
    void finish(SessionEnd end, const QString &text);
    void finishConnection(Connection connection, const QString &reason);
    void close(bool graceful);
    QString timeLimitText() const;

    QHostAddress m_ip;
    quint16 m_port;
    BinkpIdentity m_caller;
    std::chrono::milliseconds m_timeLimit;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_wait = nullptr;    // each wait for the remote
    QTimer *m_session = nullptr; // the whole session
    QElapsedTimer m_clock;
    Binkp::FrameReader m_reader;
    CallOutcome m_outcome;
    qsizetype m_received = 0; // bytes of whole frames
    qsizetype m_receivedAtAddresses = 0;
    bool m_fileOffered = false;
    bool m_remoteEnded = false; // its M_EOB came
    bool m_done = false;
};
