#pragma once

// Debian's binkd as the remote of a test or a benchmark: a child process on a free loopback port, with a
// configuration of the test's own in a temporary folder (its address, system name, sysop,
// location and node information, no outbound calls, an inbound folder that is to stay empty),
// started and stopped by the test. This binkd cannot listen on an IPv6 address alone (it takes
// "[::1]" for a name), so a relay of the test's own listens on [::1] at the same port and carries
// each connection to binkd on 127.0.0.1 byte for byte.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>

#include <sys/prctl.h>

class BinkdPeer
{
public:
    // What the configuration says, and so what binkd tells a caller.
    static inline const QByteArray Address = "2:5020/999@fidonet";
    static inline const QByteArray System = "Loopback Test System";
    static inline const QByteArray Sysop = "Tess Tester";
    static inline const QByteArray Location = "Testville, Nowhere";
    static inline const QByteArray NodeInfo = "115200,TCP,BINKP";

    BinkdPeer()
    {
        QObject::connect(&m_relay, &QTcpServer::newConnection, &m_relay, [this] { relayConnections(); });
    }
    BinkdPeer(const BinkdPeer &) = delete;
    BinkdPeer &operator=(const BinkdPeer &) = delete;
    ~BinkdPeer() { stop(); }

    // The binkd program; empty when it is not installed.
    static QString program()
    {
        return QStandardPaths::findExecutable(QStringLiteral("binkd"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                               QStringLiteral("/sbin"), QStringLiteral("/bin")});
    }

    // Starts binkd and the relay; false, with why() set, when it could not.
    [[nodiscard]] bool start()
    {
        if (program().isEmpty()) {
            m_why = QStringLiteral("binkd is not installed (scripts/install-deps.sh installs it)");
            return false;
        }
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (startOnFreePort())
                return true;
            stop();
        }
        return false;
    }

    void stop()
    {
        if (m_binkd.state() != QProcess::NotRunning) {
            m_binkd.terminate();
            if (!m_binkd.waitForFinished(5000)) {
                m_binkd.kill();
                m_binkd.waitForFinished(5000);
            }
        }
        m_relay.close();
    }

    quint16 port() const { return m_port; }
    QString why() const { return m_why; }
    QString inboundFolder() const { return m_folder->filePath(QStringLiteral("inbound")); }
    // The files binkd received: none, if the test refused every file.
    QStringList inbound() const
    {
        return QDir(inboundFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QByteArray log() const
    {
        QFile file(m_folder->filePath(QStringLiteral("binkd.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    bool startOnFreePort()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        if (!m_folder->isValid() || !QDir(m_folder->path()).mkdir(QStringLiteral("inbound"))
            || !QDir(m_folder->path()).mkdir(QStringLiteral("outbound"))) {
            m_why = QStringLiteral("the temporary folder could not be made");
            return false;
        }
        // A port free on [::1], for the relay, and on 127.0.0.1, for binkd.
        if (!m_relay.listen(QHostAddress::LocalHostIPv6, 0)) {
            m_why = QStringLiteral("nothing listens on [::1]: ") + m_relay.errorString();
            return false;
        }
        m_port = m_relay.serverPort();
        const QString folder = m_folder->path();
        const QByteArray configuration = "domain fidonet " + folder.toUtf8() + "/outbound 2\n" + "address " + Address
            + "\n" + "sysname \"" + System + "\"\n" + "sysop \"" + Sysop + "\"\n" + "location \"" + Location + "\"\n"
            + "nodeinfo " + NodeInfo + "\n" + "listen 127.0.0.1:" + QByteArray::number(m_port) + "\n" + "inbound "
            + folder.toUtf8() + "/inbound\n" + "inbound-nonsecure " + folder.toUtf8() + "/inbound\n" + "pid-file "
            + folder.toUtf8() + "/binkd.pid\n" + "log " + folder.toUtf8() + "/binkd.log\n" + "loglevel 4\n";
        const QString configPath = m_folder->filePath(QStringLiteral("binkd.cfg"));
        QFile config(configPath);
        if (!config.open(QIODevice::WriteOnly) || config.write(configuration) != configuration.size()) {
            m_why = QStringLiteral("the configuration could not be written");
            return false;
        }
        config.close();
        // Server only: it answers, and never calls out.
        m_binkd.setStandardOutputFile(QProcess::nullDevice());
        m_binkd.setStandardErrorFile(m_folder->filePath(QStringLiteral("binkd.err")));
        // A test that dies takes its binkd along.
        m_binkd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_binkd.start(program(), {QStringLiteral("-s"), QStringLiteral("-q"), configPath});
        if (!m_binkd.waitForStarted(5000)) {
            m_why = QStringLiteral("binkd did not start: ") + m_binkd.errorString();
            return false;
        }
        // Ready once its log says it listens; a port taken meanwhile ends it.
        const QDeadlineTimer deadline(10'000);
        while (!deadline.hasExpired()) {
            if (log().contains("listen on"))
                return true;
            if (m_binkd.state() == QProcess::NotRunning) {
                m_why = QStringLiteral("binkd ended at once: ") + QString::fromUtf8(log());
                return false;
            }
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        m_why = QStringLiteral("binkd did not listen within 10 seconds");
        return false;
    }

    void relayConnections()
    {
        while (QTcpSocket *caller = m_relay.nextPendingConnection()) {
            auto *binkd = new QTcpSocket(caller);
            QPointer<QTcpSocket> callerSide(caller);
            QObject::connect(caller, &QTcpSocket::readyRead, binkd,
                             [caller, binkd] { binkd->write(caller->readAll()); });
            QObject::connect(binkd, &QTcpSocket::readyRead, caller,
                             [caller, binkd] { caller->write(binkd->readAll()); });
            QObject::connect(binkd, &QTcpSocket::connected, caller,
                             [caller, binkd] { binkd->write(caller->readAll()); });
            QObject::connect(binkd, &QTcpSocket::disconnected, caller, [callerSide] {
                if (callerSide)
                    callerSide->disconnectFromHost();
            });
            QObject::connect(caller, &QTcpSocket::disconnected, caller, [caller, binkd] {
                binkd->disconnectFromHost();
                caller->deleteLater();
            });
            binkd->connectToHost(QHostAddress::LocalHost, m_port);
        }
    }

    std::unique_ptr<QTemporaryDir> m_folder = std::make_unique<QTemporaryDir>();
    QProcess m_binkd;
    QTcpServer m_relay;
    quint16 m_port = 0;
    QString m_why;
};
