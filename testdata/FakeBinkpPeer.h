#pragma once

// Remotes that a test of a node meets, in the tests and the benchmarks: a listener on a loopback
// port of their own that behaves in one way, from an answering side that does everything right
// to ones that break the protocol.

#include "probe/BinkpFrames.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <vector>

class FakeBinkpPeer : public QObject
{
public:
    enum class Behaviour {
        Answer,        // M_NUL frames and M_ADR, then M_OK and M_EOB once the caller's M_PWD came
        Silent,        // accepts and never speaks
        OverlongFrame, // an M_NUL frame whose bytes run past the length its header declares
        FloodNul,      // 10 MB of M_NUL frames and never its addresses
        OfferFile,     // answers, then offers a file and sends its data before M_EOB
        SendErr,       // its addresses, then M_ERR when the password comes
        SendBsy,       // M_BSY at once
        CloseAtOnce,   // accepts and closes
    };

    // What the answering peers say of themselves.
    static inline const QByteArray System = "Fake Peer System";
    static inline const QByteArray Sysop = "Fay Kepeer";
    static inline const QByteArray Location = "Loopback Lane";
    static inline const QByteArray Addresses = "2:5020/777@fidonet 21:1/777@fsxnet";
    static inline const QByteArray ErrText = "You are not welcome here";
    static inline const QByteArray FileOffered = "0000ABCD.PKT 20000 1700000000 0";
    static constexpr qsizetype FileSize = 20000;

    explicit FakeBinkpPeer(Behaviour behaviour, const QHostAddress &address = QHostAddress::LocalHost,
                           QObject *parent = nullptr)
        : QObject(parent)
        , m_behaviour(behaviour)
    {
        m_listening = m_server.listen(address, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &FakeBinkpPeer::accept);
    }

    ~FakeBinkpPeer() override
    {
        // The connections go with the listener: what they would say of it on their way is not heard.
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnect(this);
    }

    bool isListening() const { return m_listening; }
    // What it sends as its system name (SYS); System unless set.
    void setSystem(const QByteArray &system) { m_system = system; }
    quint16 port() const { return m_server.serverPort(); }
    // Connections accepted so far, and the most that were open at once.
    int accepted() const { return m_accepted; }
    int mostOpenAtOnce() const { return m_mostOpen; }
    // The frames the callers sent, command frames as their command byte and argument.
    const QList<Binkp::Frame> &framesReceived() const { return m_frames; }
    // The commands the callers sent, in order.
    QList<quint8> commandsReceived() const
    {
        QList<quint8> commands;
        for (const Binkp::Frame &frame : m_frames) {
            if (frame.isCommand)
                commands.append(frame.command);
        }
        return commands;
    }
    // The argument of the first command frame with `command` that a caller sent; empty for none.
    QByteArray argumentOf(Binkp::Command command) const
    {
        for (const Binkp::Frame &frame : m_frames) {
            if (frame.isCommand && frame.command == quint8(command))
                return frame.argument;
        }
        return {};
    }

private:
    struct Peer
    {
        QPointer<QTcpSocket> socket;
        Binkp::FrameReader reader;
        bool sentEob = false;
        bool gotEob = false;
    };

    static QByteArray frame(Binkp::Command command, QByteArrayView argument = {})
    {
        return Binkp::commandFrame(command, argument);
    }

    QByteArray greeting() const
    {
        return frame(Binkp::Command::Nul, QByteArray("SYS ") + m_system)
            + frame(Binkp::Command::Nul, QByteArray("ZYZ ") + Sysop)
            + frame(Binkp::Command::Nul, QByteArray("LOC ") + Location)
            + frame(Binkp::Command::Nul, "VER FakePeer/1.0 binkp/1.0") + frame(Binkp::Command::Adr, Addresses);
    }

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_accepted;
            ++m_open;
            m_mostOpen = std::max(m_mostOpen, m_open);
            m_peers.push_back(std::make_unique<Peer>(Peer{socket, {}}));
            Peer *peer = m_peers.back().get();
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, peer] {
                --m_open;
                std::erase_if(m_peers, [peer](const std::unique_ptr<Peer> &each) { return each.get() == peer; });
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, peer] { read(*peer); });
            greet(*socket);
        }
    }

    void greet(QTcpSocket &socket)
    {
        switch (m_behaviour) {
        case Behaviour::Answer:
        case Behaviour::OfferFile:
        case Behaviour::SendErr:
            socket.write(greeting());
            break;
        case Behaviour::OverlongFrame: {
            // The header declares "SYS Fake" alone; the rest follows as if it belonged to it.
            QByteArray overlong = frame(Binkp::Command::Nul, "SYS Fake");
            overlong.append(" Peer System, and more than the header said");
            socket.write(overlong + frame(Binkp::Command::Adr, Addresses));
            break;
        }
        case Behaviour::FloodNul: {
            const QByteArray one = frame(Binkp::Command::Nul, QByteArray("OPT ") + QByteArray(1000, 'x'));
            socket.write(one.repeated(10'000'000 / one.size()));
            break;
        }
        case Behaviour::SendBsy:
            socket.write(frame(Binkp::Command::Bsy, "Too many sessions"));
            break;
        case Behaviour::CloseAtOnce:
            socket.close();
            break;
        case Behaviour::Silent:
            break;
        }
    }

    void read(Peer &peer)
    {
        QTcpSocket *socket = peer.socket;
        if (!socket)
            return;
        peer.reader.feed(socket->readAll());
        while (const std::optional<Binkp::Frame> received = peer.reader.next()) {
            m_frames.append(*received);
            if (!received->isCommand || socket->state() != QAbstractSocket::ConnectedState)
                continue;
            if (received->command == quint8(Binkp::Command::Pwd)) {
                answerPassword(*socket);
                peer.sentEob = m_behaviour == Behaviour::Answer;
            } else if (received->command == quint8(Binkp::Command::Skip) && m_behaviour == Behaviour::OfferFile) {
                socket->write(frame(Binkp::Command::Eob));
                peer.sentEob = true;
            } else if (received->command == quint8(Binkp::Command::Eob)) {
                peer.gotEob = true;
            }
            // Both batches ended: the session is over, and the answering side closes, as mailers do.
            if (peer.sentEob && peer.gotEob) {
                socket->disconnectFromHost();
                return;
            }
        }
    }

    void answerPassword(QTcpSocket &socket)
    {
        switch (m_behaviour) {
        case Behaviour::Answer:
            socket.write(frame(Binkp::Command::Ok, "non-secure") + frame(Binkp::Command::Eob));
            break;
        case Behaviour::OfferFile: {
            // The file and its data at once, as a sender may before it hears M_SKIP.
            QByteArray offer = frame(Binkp::Command::Ok, "non-secure") + frame(Binkp::Command::File, FileOffered);
            QByteArray data(2, '\0');
            data[0] = char((FileSize >> 8) & 0x7F);
            data[1] = char(FileSize & 0xFF);
            offer += data + QByteArray(FileSize, 'P');
            socket.write(offer);
            break;
        }
        case Behaviour::SendErr:
            socket.write(frame(Binkp::Command::Err, ErrText));
            break;
        default:
            break;
        }
    }

    Behaviour m_behaviour;
    QByteArray m_system = System;
    QTcpServer m_server;
    bool m_listening = false;
    int m_accepted = 0;
    int m_open = 0;
    int m_mostOpen = 0;
    QList<Binkp::Frame> m_frames;
    std::vector<std::unique_ptr<Peer>> m_peers;
};
